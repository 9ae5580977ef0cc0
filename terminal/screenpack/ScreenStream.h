#pragma once
// A recorded screen stream (packets back to back as they arrive on the screen connection, ended by the FFFFh
// marker or by the end of the recording) replayed into a screen image, and the image as text.

#include "terminal/screenpack/TScreenImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kelmo::screenpack {

struct TStreamReplay {
    TScreenImage Image;            // starts zeroed, as at the start of a session
    std::size_t Packets = 0;       // packets applied
    bool EndOfSession = false;     // the FFFFh marker was reached
    std::uint8_t CursorColumn = 0; // of the last packet
    std::uint8_t CursorRow = 0;
};

// Throws EMalformedScreenPacket naming the packet and its offset in the stream when a packet is malformed or the
// recording ends inside a packet.
TStreamReplay ReplayScreenStream(std::span<const std::uint8_t> stream);

// The 25 displayed rows as UTF-8 through the code page 852 table, each ended by '\n', trailing blanks removed.
std::string ScreenRowsUtf8(const TScreenImage& image);
// The attribute bytes of the 25 rows as hexadecimal, two upper-case digits a cell, each row ended by '\n'.
std::string ScreenAttributesHex(const TScreenImage& image);

} // namespace kelmo::screenpack
