#pragma once
// Word extraction and hexadecimal helpers for the texts the server module sends.

#include "terminal/protocol/ControlProtocol.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelmo::terminal {

// The n-th (from 1) maximal run of characters not in `delimiters`; empty when there are fewer words.
std::string ExtractWord(int n, std::string_view text, std::string_view delimiters);

// Each character gives one nibble ("0".."9", "A".."F", anything else 0), high nibble first.
// Digits beyond the destination are ignored.
void HexToBytes(std::string_view digits, std::span<std::uint8_t> destination);

// A station list entry "label,network:node" turned into the address that selects the station.
TStationAddress StationAddressFromEntry(std::string_view entry);

} // namespace kelmo::terminal
