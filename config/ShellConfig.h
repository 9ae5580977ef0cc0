#pragma once
// VELDAR.CFG, the DOS shell's configuration file: a signature, eight option bytes and a counted list of
// "NAME=value" setting lines, each one length byte and its characters. Little-endian.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::config {

inline constexpr std::uint32_t ShellConfigSignature = 0x12345677;
inline constexpr std::size_t ShellOptionCount = 8;
// A setting line is one length byte and its characters.
inline constexpr std::size_t ShellLineLimit = 255;

using ShellOptions = std::array<std::uint8_t, ShellOptionCount>;

// Meaning of each option byte.
enum ShellOption : std::size_t {
    soEmulationOn = 0,
    soShowLoginScript = 1,
    soGraphicFrames = 2,
    soNoMasterEnvironment = 3,
    soFullVersion = 4,
    soLoadResponder = 5,
    soLeftAlt = 6,
    soEmulationCodePage = 7,
};

struct ShellConfigFile {
    ShellOptions options{};
    std::vector<std::string> lines;
};

// Parses the bytes of a file. A file whose first four bytes are not the signature yields all options 0
// and no lines. Throws EConfigError when the count or a line runs past the end of the data.
ShellConfigFile ParseShellConfig(std::string_view bytes);
// The bytes of a file; lines are cut to 255 characters.
std::string FormatShellConfig(const ShellOptions& options, const std::vector<std::string>& lines);

// Reads a file by its host path; throws EFileUnreadable when it cannot be read, else EConfigError naming the
// file and what is damaged.
void ReadShellConfig(const std::string& path, ShellOptions& options, std::vector<std::string>& lines);
// Writes a file complete or not at all; throws std::system_error.
void WriteShellConfig(const std::string& path, const ShellOptions& options, const std::vector<std::string>& lines);

// The value of the first "NAME=value" line whose name equals key without regard to case; "" when none.
std::string LineValue(const std::vector<std::string>& lines, std::string_view key);

} // namespace kelmo::config
