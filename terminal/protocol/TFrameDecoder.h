#pragma once
// Reassembles one reply word or one counted string of the control connection from bytes that may arrive in
// any number of pieces. It takes only the bytes of its own value, so whatever follows stays with the caller,
// and it keeps at most MaxCountedString text bytes however long the peer says the string is.

#include "terminal/protocol/ControlProtocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::terminal {

enum class TFrameKind { ReplyWord, CountedString };

class TFrameDecoder {
public:
    explicit TFrameDecoder(TFrameKind frameKind) : kind(frameKind) {}

    // Takes bytes of the value from the front of `bytes` and returns how many it took: all of them unless the
    // value completes first, and never a byte past its end. A complete value takes nothing more.
    std::size_t Feed(std::string_view bytes);
    // Bytes still to come before the value is complete (a lower bound while a string's length is unknown).
    std::size_t Missing() const;
    bool Complete() const { return Missing() == 0; }

    TFrameKind Kind() const { return kind; }
    // Valid once complete.
    std::int32_t Reply() const { return ReadI32(head.data()); }
    // The text kept so far; once complete, the string as received, cut to MaxCountedString bytes.
    const std::string& Text() const { return text; }

private:
    std::size_t HeadSize() const { return kind == TFrameKind::ReplyWord ? 4 : 2; }
    std::size_t FeedHead(std::string_view bytes);
    std::size_t FeedText(std::string_view bytes);

    TFrameKind kind;
    std::array<char, 4> head{};
    std::size_t headSeen = 0;
    std::size_t textLength = 0;   // as announced by the peer
    std::size_t textReceived = 0; // kept or skipped
    std::string text;
};

} // namespace kelmo::terminal
