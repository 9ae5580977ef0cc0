#include "config/ShellConfig.h"

#include "base/AtomicFile.h"
#include "base/Cp1250Text.h"
#include "config/ConfigError.h"
#include "config/FileBytes.h"

#include <algorithm>

namespace kelmo::config {

namespace {

constexpr std::size_t HeaderSize = 4 + ShellOptionCount + 2;
constexpr std::size_t MaxLineLength = 255;

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

[[noreturn]] void Cut() {
    throw EConfigError("Plik konfiguracji jest uszkodzony");
}

} // namespace

ShellConfigFile ParseShellConfig(std::string_view bytes) {
    ShellConfigFile file;
    if (bytes.size() < 4)
        Cut();
    std::uint32_t signature = 0;
    for (std::size_t i = 0; i < 4; ++i)
        signature |= static_cast<std::uint32_t>(Byte(bytes, i)) << (8 * i);
    if (signature != ShellConfigSignature)
        return file;
    if (bytes.size() < HeaderSize)
        Cut();
    for (std::size_t i = 0; i < ShellOptionCount; ++i)
        file.options[i] = Byte(bytes, 4 + i);
    const std::size_t count = Byte(bytes, 12) | (static_cast<std::size_t>(Byte(bytes, 13)) << 8);
    std::size_t at = HeaderSize;
    for (std::size_t line = 0; line < count; ++line) {
        if (at >= bytes.size())
            Cut();
        const std::size_t length = Byte(bytes, at++);
        if (length > bytes.size() - at)
            Cut();
        file.lines.emplace_back(bytes.substr(at, length));
        at += length;
    }
    return file;
}

std::string FormatShellConfig(const ShellOptions& options, const std::vector<std::string>& lines) {
    const std::size_t count = std::min<std::size_t>(lines.size(), 0xFFFF);
    std::string bytes;
    for (std::size_t i = 0; i < 4; ++i)
        bytes += static_cast<char>((ShellConfigSignature >> (8 * i)) & 0xFF);
    for (const std::uint8_t option : options)
        bytes += static_cast<char>(option);
    bytes += static_cast<char>(count & 0xFF);
    bytes += static_cast<char>(count >> 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = std::string_view(lines[i]).substr(0, MaxLineLength);
        bytes += static_cast<char>(line.size());
        bytes += line;
    }
    return bytes;
}

void ReadShellConfig(const std::string& path, ShellOptions& options, std::vector<std::string>& lines) {
    options = {};
    lines.clear();
    ShellConfigFile file = ParseShellConfig(ReadFileBytes(path));
    options = file.options;
    lines = std::move(file.lines);
}

void WriteShellConfig(const std::string& path, const ShellOptions& options, const std::vector<std::string>& lines) {
    base::WriteFileAtomically(path, FormatShellConfig(options, lines));
}

std::string LineValue(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        const std::string_view name = std::string_view(line).substr(0, equals);
        if (base::SameText(name, key))
            return equals == std::string::npos ? std::string() : line.substr(equals + 1);
    }
    return {};
}

} // namespace kelmo::config
