/*
 * Converts the 12-byte menu file header to and from its struct: an 8-byte signature, a
 * little-endian 16-bit header size, a version byte and a mode byte.
 */
#include "menu/TMenuFileHeader.h"

#include <algorithm>

namespace kelmo::menu {

TMenuFileHeader TMenuFileHeader::Make(std::uint8_t mode) {
    TMenuFileHeader header;
    header.Mode = mode;
    return header;
}

bool TMenuFileHeader::HasSignature(const std::uint8_t* bytes, std::size_t count) {
    // The count is checked first, so std::equal never reads past a short buffer.
    return count >= SignatureSize && std::equal(SignatureBytes.begin(), SignatureBytes.end(), bytes);
}

// No field is validated here; the signature is copied as read.
TMenuFileHeader TMenuFileHeader::FromBytes(const std::array<std::uint8_t, ByteSize>& bytes) {
    TMenuFileHeader header;
    std::copy_n(bytes.begin(), SignatureSize, header.Signature.begin());
    // Little-endian: bytes 0x0C and 0x00 give 12.
    header.HeaderSize = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    header.Version = bytes[10];
    header.Mode = bytes[11];
    return header;
}

std::array<std::uint8_t, TMenuFileHeader::ByteSize> TMenuFileHeader::ToBytes() const {
    std::array<std::uint8_t, ByteSize> bytes{};
    std::copy(Signature.begin(), Signature.end(), bytes.begin());
    bytes[8] = static_cast<std::uint8_t>(HeaderSize);
    bytes[9] = static_cast<std::uint8_t>(HeaderSize >> 8);
    bytes[10] = Version;
    bytes[11] = Mode;
    return bytes;
}

} // namespace kelmo::menu
