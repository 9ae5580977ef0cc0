#pragma once
// The bytes of a DOS batch file and the text the editor shows. Every byte maps to one character (the
// file's own code page bytes are kept as they are), and the file's line ends come back as they were, so
// a file opened and saved without an edit is byte-identical.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelmo::editor {

struct BatchText {
    std::string text; // lines ended by '\n'
    bool crlf = true; // the file ends its lines with CR LF
};

BatchText DecodeBatch(std::string_view bytes);
std::string EncodeBatch(const BatchText& batch);

// The editor's text holds at most 32767 characters a line; no batch file worth editing comes near this.
inline constexpr std::size_t MaxBatchFileBytes = 16 * 1024 * 1024;

// Reads a whole regular file; throws std::system_error.
std::string ReadBatchFile(const std::filesystem::path& hostPath);
// Keeps the previous version as "<name>.BAK", then writes the file complete or not at all; throws
// std::system_error, also when the backup cannot be made (the file is then unchanged).
void SaveBatchFile(const std::filesystem::path& hostPath, std::string_view bytes);

} // namespace kelmo::editor
