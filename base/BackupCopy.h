#pragma once
// The backup copy a save makes of the file it replaces: one name rule and one failure rule for every
// program. A save that cannot make its backup does not replace the file.

#include <filesystem>
#include <string>

namespace kelmo::base {

// The backup name: the extension after the last path separator ("/" or "\") replaced by "BAK", or ".BAK"
// appended when there is none. "VELDAR.MNU" gives "VELDAR.BAK".
std::string BackupFileName(const std::string& fileName);

// Copies an existing regular file to its backup name, replacing an older backup, complete or not at all.
// Does nothing when there is no such file (or the file is its own backup). Throws std::system_error naming
// the backup when the copy cannot be made (a read-only backup included).
void MakeBackupCopy(const std::filesystem::path& file);

} // namespace kelmo::base
