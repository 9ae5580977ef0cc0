/*
 * Accumulates one reply word or counted string across partial reads: the head first, then the text
 * it announces.
 */
#include "terminal/protocol/TFrameDecoder.h"

#include <algorithm>

namespace kelmo::terminal {

std::size_t TFrameDecoder::Feed(std::string_view bytes) {
    std::size_t taken = 0;
    if (headSeen < HeadSize())
        taken = FeedHead(bytes);
    // One call can finish the head and go on into the text: feeding 05 00 h e l l o x takes 7
    // bytes and leaves the x to the caller.
    if (kind == TFrameKind::CountedString && headSeen == HeadSize())
        taken += FeedText(bytes.substr(taken));
    return taken;
}

std::size_t TFrameDecoder::Missing() const {
    if (headSeen < HeadSize())
        return HeadSize() - headSeen;
    // A reply word needs nothing more once its four head bytes are in.
    return kind == TFrameKind::CountedString ? textLength - textReceived : 0;
}

std::size_t TFrameDecoder::FeedHead(std::string_view bytes) {
    const std::size_t count = std::min(bytes.size(), HeadSize() - headSeen);
    std::copy_n(bytes.begin(), count, head.begin() + static_cast<std::ptrdiff_t>(headSeen));
    headSeen += count;
    // The length is read only once both head bytes have arrived.
    if (kind == TFrameKind::CountedString && headSeen == HeadSize()) {
        textLength = ReadU16(head.data());
        // Sized by what is kept, never by what the peer announces.
        text.reserve(std::min(textLength, MaxCountedString));
    }
    return count;
}

std::size_t TFrameDecoder::FeedText(std::string_view bytes) {
    const std::size_t count = std::min(bytes.size(), textLength - textReceived);
    // Once MaxCountedString bytes are kept, room is 0: further bytes still count as received but
    // are dropped, so Missing still reaches zero.
    const std::size_t room = MaxCountedString - std::min(text.size(), MaxCountedString);
    text.append(bytes.substr(0, std::min(count, room)));
    textReceived += count;
    return count;
}

} // namespace kelmo::terminal
