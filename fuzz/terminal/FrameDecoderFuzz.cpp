// Decodes a stream of reply words and counted strings twice, whole and cut into pieces at the points the
// input chooses, and checks both against a plain reading of the framing. Every piece is copied into an
// allocation of its own exact size, so that a read past a piece is caught by the address sanitizer.
//
// Input: one byte choosing the kinds of the values (bit i for value i, repeating: 1 a counted string), one byte
// giving the number of piece sizes, that many piece sizes of one byte each, then the stream. The stream is
// cut into pieces of those sizes in turn; what is left over is the last piece.

#include "terminal/protocol/TFrameDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace kelmo::terminal;

namespace {
using Value = std::variant<std::int32_t, std::string>;

struct Decoded {
    std::vector<Value> values;
    std::size_t pendingMissing = 0; // what the last, unfinished value still needs
    bool operator==(const Decoded&) const = default;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

TFrameKind KindOf(std::uint8_t pattern, std::size_t index) {
    return (pattern >> (index % 8)) & 1 ? TFrameKind::CountedString : TFrameKind::ReplyWord;
}

std::uint32_t Byte(std::string_view stream, std::size_t at) {
    return static_cast<unsigned char>(stream[at]);
}

// The framing read as written down, with indices checked at every step.
Decoded ReadPlainly(std::uint8_t pattern, std::string_view stream) {
    Decoded out;
    std::size_t at = 0;
    for (std::size_t index = 0;; ++index) {
        const std::size_t left = stream.size() - at;
        if (KindOf(pattern, index) == TFrameKind::ReplyWord) {
            if (left < 4) {
                out.pendingMissing = 4 - left;
                return out;
            }
            const std::uint32_t word =
                Byte(stream, at) | Byte(stream, at + 1) << 8 | Byte(stream, at + 2) << 16 | Byte(stream, at + 3) << 24;
            out.values.emplace_back(static_cast<std::int32_t>(word));
            at += 4;
        } else {
            if (left < 2) {
                out.pendingMissing = 2 - left;
                return out;
            }
            const std::size_t length = Byte(stream, at) | Byte(stream, at + 1) << 8;
            if (left - 2 < length) {
                out.pendingMissing = length - (left - 2);
                return out;
            }
            out.values.emplace_back(std::string(stream.substr(at + 2, std::min(length, MaxCountedString))));
            at += 2 + length;
        }
    }
}

class PieceDecoder {
public:
    explicit PieceDecoder(std::uint8_t kinds) : pattern(kinds), decoder(KindOf(kinds, 0)) {}

    void Feed(const char* bytes, std::size_t size) {
        std::string_view piece(bytes, size);
        // A piece may end exactly where a value does: the next value starts on the next piece.
        while (!piece.empty()) {
            const std::size_t missing = decoder.Missing();
            Check(missing > 0);
            const std::size_t taken = decoder.Feed(piece);
            Check(taken >= std::min(piece.size(), missing) && taken <= piece.size());
            Check(taken == piece.size() || decoder.Complete());
            Check(decoder.Text().size() <= MaxCountedString);
            piece.remove_prefix(taken);
            if (decoder.Complete())
                Finish();
        }
    }

    Decoded Result() const {
        Decoded copy = out;
        copy.pendingMissing = decoder.Missing();
        return copy;
    }

private:
    void Finish() {
        Check(decoder.Feed("x") == 0);
        if (decoder.Kind() == TFrameKind::ReplyWord)
            out.values.emplace_back(decoder.Reply());
        else
            out.values.emplace_back(decoder.Text());
        decoder = TFrameDecoder(KindOf(pattern, out.values.size()));
    }

    std::uint8_t pattern;
    TFrameDecoder decoder;
    Decoded out;
};

void FeedCopy(PieceDecoder& decoder, std::string_view piece) {
    const auto copy = std::make_unique<char[]>(piece.size());
    std::copy(piece.begin(), piece.end(), copy.get());
    decoder.Feed(copy.get(), piece.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t pattern = data[0];
    const std::size_t cutCount = std::min<std::size_t>(data[1], size - 2);
    const std::uint8_t* cuts = data + 2;
    const std::string_view stream(reinterpret_cast<const char*>(cuts + cutCount), size - 2 - cutCount);
    const Decoded expected = ReadPlainly(pattern, stream);

    PieceDecoder whole(pattern);
    FeedCopy(whole, stream);
    Check(whole.Result() == expected);

    PieceDecoder pieces(pattern);
    std::string_view rest = stream;
    for (std::size_t i = 0; i < cutCount; ++i) {
        const std::size_t cut = std::min<std::size_t>(cuts[i], rest.size());
        FeedCopy(pieces, rest.substr(0, cut));
        rest.remove_prefix(cut);
    }
    FeedCopy(pieces, rest);
    Check(pieces.Result() == expected);
    return 0;
}
