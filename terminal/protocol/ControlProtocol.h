#pragma once
// Framing of the control connection to the server module: command words, reply words and
// counted strings, all little-endian.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::terminal {

enum TCommandCode : std::uint16_t {
    cmdGetStationList = 1,
    cmdSelectStation = 2,
    cmdEndSession = 3,
    cmdKey = 4,
    cmdScreenPort = 5,
    cmdGetServerInfo = 6,
    cmdResetStation = 7,
    cmdLockKeyboard = 8,
    cmdRequestControl = 11,
    cmdUploadFile = 20,
    cmdDownloadFile = 21,
    cmdListDirectory = 23,
    cmdPassword = 25,
    cmdStationInfo = 26,
};

inline constexpr std::uint16_t DefaultControlPort = 2000;
inline constexpr std::uint16_t DefaultScreenPort = 2345;
// The receiving side keeps at most this many text bytes of one counted string.
inline constexpr std::size_t MaxCountedString = 1024;
inline constexpr int DefaultBlockingTimeoutMs = 30000;
inline constexpr int BlockingTimeoutError = 10060;
inline constexpr const char* BlockingTimeoutText = "Blocking call timed out";
// A list of counted strings (stations, listing lines) longer than this is not a list the module meant to send.
inline constexpr std::size_t MaxListEntries = 4096;
inline constexpr int ListTooLongError = 10040;
inline constexpr const char* ListTooLongText = "Too many list entries";

// IPX address of a station: 4 bytes network, 6 bytes node, most significant byte first.
using TStationAddress = std::array<std::uint8_t, 10>;

std::string EncodeCommand(std::uint16_t code, std::uint16_t argument);
std::string EncodeReply(std::int32_t reply);
// Texts longer than 65535 bytes cannot be framed and are cut to that length.
std::string EncodeCountedString(std::string_view text);

std::uint16_t ReadU16(const char* bytes);
std::int32_t ReadI32(const char* bytes);

} // namespace kelmo::terminal
