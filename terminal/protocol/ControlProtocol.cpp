/*
 * Encodes and decodes the control connection's little-endian command words, reply words and
 * counted strings.
 */
#include "terminal/protocol/ControlProtocol.h"

#include <algorithm>

namespace kelmo::terminal {

namespace {
// Low byte first: 0x0929 becomes the bytes 29 09.
void AppendU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}
} // namespace

// Four bytes, code then argument: cmdScreenPort with 2345 gives 05 00 29 09.
std::string EncodeCommand(std::uint16_t code, std::uint16_t argument) {
    std::string out;
    AppendU16(out, code);
    AppendU16(out, argument);
    return out;
}

std::string EncodeReply(std::int32_t reply) {
    // The unsigned cast writes negative replies in two's complement: -1 becomes FF FF FF FF.
    const auto value = static_cast<std::uint32_t>(reply);
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

std::string EncodeCountedString(std::string_view text) {
    // A 70000-byte text gets the length 65535 and only its first 65535 bytes.
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    std::string out;
    AppendU16(out, static_cast<std::uint16_t>(length));
    out.append(text.substr(0, length));
    return out;
}

// The caller must provide at least two readable bytes.
std::uint16_t ReadU16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int32_t ReadI32(const char* bytes) {
    // Reading through unsigned char keeps high bytes from sign-extending before they are shifted.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const std::uint32_t value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(value);
}

} // namespace kelmo::terminal
