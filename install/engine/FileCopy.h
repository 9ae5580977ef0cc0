#pragma once
// Copying the suite's files into a new file of the installation. A failure is the system's own error
// (a full disk is "no space", never a general input-output error), so the installer can say what happened.

#include <filesystem>

namespace kelmo::install {

// Copies the regular file source into target (created, or emptied), with the source's permission bits,
// and forces it to the disk. Throws std::system_error carrying the failing call's errno.
void CopyFileContents(const std::filesystem::path& source, const std::filesystem::path& target);

// As CopyFileContents, for a program or library: an ELF file loses its debugging information on the way
// (strip --strip-debug), so that an installation from a build tree is as small as one from the package.
// Other files, and every file where strip is not installed or fails, are copied as they are.
void CopyProgramFile(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace kelmo::install
