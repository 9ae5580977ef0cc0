/*
 * Turns paths and names into the forms a transfer uses: the last part of a local path, a folder
 * text ready to have a name appended, and a test that a received name stays inside one folder. The
 * three functions share no state and may be called in any order.
 */
#include "terminal/protocol/TransferNames.h"

#include <algorithm>

namespace kelmo::terminal {

namespace {
constexpr std::size_t MaxExtractedName = 64;
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
} // namespace

std::string ExtractName(std::string_view path) {
    // Either character counts, so "C:\dir\f.txt" cuts at the last backslash and gives "f.txt", and
    // "A:f" gives "f".
    const std::size_t cut = path.find_last_of(":\\");
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return std::string(name.substr(0, MaxExtractedName));
}

std::string AddBackslash(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result.back() != ':' && result.back() != '\\')
        result += '\\';
    return result;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast keeps bytes 80h and above out of the control range, so they pass as part of a
        // name.
        return c == '/' || c == '\\' || c == ':' || byte < FirstPrintable || byte == Delete;
    });
}

} // namespace kelmo::terminal
