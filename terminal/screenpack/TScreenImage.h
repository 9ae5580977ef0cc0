#pragma once
// The terminal's copy of the station's text screen. Packets of the screen stream are applied to it in order, and
// the packed and delta packets are differences against it, so sender and terminal must start from the same image.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelmo::screenpack {

inline constexpr std::size_t kImageCells = 3073; // cell indices 0 to 3072
inline constexpr std::size_t kScreenColumns = 80;
inline constexpr std::size_t kScreenRows = 25;
inline constexpr std::size_t kScreenCells = kScreenColumns * kScreenRows; // the cells that are displayed
inline constexpr std::size_t kUnpackBufferBytes = 4097;

// The work area a packed screen unpacks into: bytes 0-1999 characters of cells 0-1999, 2000-3999 their attributes.
using TUnpackBuffer = std::array<std::uint8_t, kUnpackBufferBytes>;

// A cell word holds the character code in its low byte and the PC text attribute in its high byte.
inline constexpr std::uint16_t MakeCell(std::uint8_t character, std::uint8_t attribute) {
    return static_cast<std::uint16_t>(character | (attribute << 8));
}
inline constexpr std::uint8_t CellCharacter(std::uint16_t cell) {
    return static_cast<std::uint8_t>(cell & 0xFF);
}
inline constexpr std::uint8_t CellAttribute(std::uint16_t cell) {
    return static_cast<std::uint8_t>(cell >> 8);
}

struct TScreenImage {
    std::array<std::uint16_t, kImageCells> Cells{};
    // Set from header bit 13 by every packet applied, of every type: true = Mazovia, false = Latin 2 (CP852).
    bool StationCodePageFlag = false;
    // Kept from one packed screen to the next, as the station's sender expects: a packed stream that unpacks to fewer
    // than 4000 bytes XORs the previous packed screen's remaining bytes in again.
    TUnpackBuffer UnpackBuffer{};

    // Zeroes every cell, the flag and the work area, as at the start of a session.
    void Clear();

    // Row-major, both counted from 0; only rows 0..24 and columns 0..79 are displayed.
    static constexpr std::size_t CellIndex(std::size_t column, std::size_t row) {
        return row * kScreenColumns + column;
    }
    std::uint16_t& At(std::size_t column, std::size_t row) { return Cells[CellIndex(column, row)]; }
    std::uint16_t At(std::size_t column, std::size_t row) const { return Cells[CellIndex(column, row)]; }

    // The screen and its code page; the work area is decoder state, not part of what is shown.
    bool operator==(const TScreenImage& other) const {
        return Cells == other.Cells && StationCodePageFlag == other.StationCodePageFlag;
    }
};

} // namespace kelmo::screenpack
