#pragma once
// Whole-file reads of outside files. Only regular files are read: a FIFO, a device or a folder is refused
// without blocking on it, and a file larger than what its format can hold is refused before it fills the
// memory.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace kelmo::base {

enum class FileReadError { NotRegularFile = 1, TooLarge };
const std::error_category& FileReadCategory();
std::error_code make_error_code(FileReadError error);

// The bytes of the regular file at path, at most maxBytes of them. Throws std::system_error naming the
// path: a system error when it cannot be opened or read, FileReadError::NotRegularFile for anything but a
// regular file (a link to one is followed), FileReadError::TooLarge beyond maxBytes.
std::string ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace kelmo::base

template <> struct std::is_error_code_enum<kelmo::base::FileReadError> : std::true_type {};
