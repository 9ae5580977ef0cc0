/*
 * Reads and writes VELDAR.CFG. ParseShellConfig checks the signature, takes the option bytes and
 * walks the counted length-prefixed lines, and FormatShellConfig lays out the same bytes, cutting
 * the count and each line to what their fields hold. ReadShellConfig and WriteShellConfig wrap
 * these with whole-file reading and atomic writing, and LineValue looks a setting up in the parsed
 * lines.
 */
#include "config/ShellConfig.h"

#include "base/AtomicFile.h"
#include "base/Cp1250Text.h"
#include "config/ConfigError.h"
#include "config/FileBytes.h"

#include <algorithm>

namespace kelmo::config {

namespace {

// Signature, option bytes and the two-byte line count: 4 + 8 + 2 = 14.
constexpr std::size_t HeaderSize = 4 + ShellOptionCount + 2;

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

[[noreturn]] void Damaged(const std::string& why) {
    throw EConfigError(std::string(DamagedShellConfigText) + ": " + why);
}

} // namespace

ShellConfigFile ParseShellConfig(std::string_view bytes) {
    ShellConfigFile file;
    if (bytes.size() < 4)
        Damaged("krótszy niż sygnatura");
    std::uint32_t signature = 0;
    for (std::size_t i = 0; i < 4; ++i)
        signature |= static_cast<std::uint32_t>(Byte(bytes, i)) << (8 * i);
    if (signature != ShellConfigSignature)
        return file;
    if (bytes.size() < HeaderSize)
        Damaged("brak opcji lub liczby wierszy");
    for (std::size_t i = 0; i < ShellOptionCount; ++i)
        file.options[i] = Byte(bytes, 4 + i);
    // The count is bytes 12 and 13, low byte first: 0x03 0x01 gives 259 lines.
    const std::size_t count = Byte(bytes, 12) | (static_cast<std::size_t>(Byte(bytes, 13)) << 8);
    std::size_t at = HeaderSize;
    for (std::size_t line = 0; line < count; ++line) {
        // Checks the length byte against what follows it: with 20 bytes and the length byte at 14,
        // 5 bytes remain after it, so a length up to 5 is accepted and 6 is damage.
        if (at >= bytes.size() || Byte(bytes, at) > bytes.size() - at - 1)
            Damaged("wiersz " + std::to_string(line + 1) + " z " + std::to_string(count) +
                    " wykracza poza koniec pliku");
        const std::size_t length = Byte(bytes, at++);
        file.lines.emplace_back(bytes.substr(at, length));
        at += length;
    }
    return file;
}

std::string FormatShellConfig(const ShellOptions& options, const std::vector<std::string>& lines) {
    // The count field has two bytes, so lines past 65,535 are not written.
    const std::size_t count = std::min<std::size_t>(lines.size(), 0xFFFF);
    std::string bytes;
    for (std::size_t i = 0; i < 4; ++i)
        bytes += static_cast<char>((ShellConfigSignature >> (8 * i)) & 0xFF);
    for (const std::uint8_t option : options)
        bytes += static_cast<char>(option);
    bytes += static_cast<char>(count & 0xFF);
    bytes += static_cast<char>(count >> 8);
    for (std::size_t i = 0; i < count; ++i) {
        // Cut to 255 so the length fits its one byte.
        const std::string_view line = std::string_view(lines[i]).substr(0, ShellLineLimit);
        bytes += static_cast<char>(line.size());
        bytes += line;
    }
    return bytes;
}

void ReadShellConfig(const std::string& path, ShellOptions& options, std::vector<std::string>& lines) {
    // Cleared first, so after a throw the caller holds no options and no lines rather than stale
    // ones.
    options = {};
    lines.clear();
    const std::string bytes = ReadFileBytes(path);
    ShellConfigFile file;
    try {
        file = ParseShellConfig(bytes);
    } catch (const EConfigError& e) {
        throw EConfigError(path + ": " + e.what());
    }
    options = file.options;
    lines = std::move(file.lines);
}

void WriteShellConfig(const std::string& path, const ShellOptions& options, const std::vector<std::string>& lines) {
    base::WriteFileAtomically(path, FormatShellConfig(options, lines));
}

std::string LineValue(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        // A line without '=' is compared whole as its name; if it matches, its value is "".
        const std::string_view name = std::string_view(line).substr(0, equals);
        if (base::SameText(name, key))
            return equals == std::string::npos ? std::string() : line.substr(equals + 1);
    }
    return {};
}

} // namespace kelmo::config
