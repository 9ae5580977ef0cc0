#include "Cp1250Codec.h"

#include <array>
#include <mutex>

#include <iconv.h>

namespace kelmo::gui {

namespace {

// Windows-1250 is a single-byte code page, so one table each way is exact and needs no state.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::array<unsigned char, 65536> fromUnicode{};
};

const Tables& tables() {
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.fromUnicode.fill('?');
        iconv_t cd = iconv_open("UTF-16LE", "CP1250");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[4] = {};
            char* inPtr = &in;
            char* outPtr = out;
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            char16_t u = 0xFFFD;
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == 2)
                    u = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                              (static_cast<unsigned char>(out[1]) << 8));
            } else if (b < 128) {
                u = static_cast<char16_t>(b);
            }
            t.toUnicode[static_cast<size_t>(b)] = u;
            if (u != 0xFFFD)
                t.fromUnicode[u] = static_cast<unsigned char>(b);
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    });
    return t;
}

} // namespace

QString fromCp1250(std::string_view bytes) {
    const Tables& t = tables();
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes)
        result.append(QChar(t.toUnicode[static_cast<unsigned char>(c)]));
    return result;
}

std::string toCp1250(const QString& text) {
    const Tables& t = tables();
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        result.push_back(static_cast<char>(t.fromUnicode[c.unicode()]));
    return result;
}

} // namespace kelmo::gui
