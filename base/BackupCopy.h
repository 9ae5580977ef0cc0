#pragma once
// The backup a save keeps of the file it replaces: one name rule and one failure rule for every program. A save
// that cannot make its backup does not replace the file.

#include <filesystem>
#include <functional>
#include <string>

namespace kelmo::base {

class AtomicFile;

// The backup name: the extension after the last path separator ("/" or "\") replaced by "BAK", or ".BAK"
// appended when there is none. "VELDAR.MNU" gives "VELDAR.BAK".
std::string BackupFileName(const std::string& fileName);

// Copies an existing regular file to its backup name, replacing an older backup, complete or not at all.
// Does nothing when there is no such file (or the file is its own backup). Throws std::system_error naming
// the backup when the copy cannot be made (a read-only backup included).
void MakeBackupCopy(const std::filesystem::path& file);

// The steps of CommitKeepingBackup, for a test that stops a save between them.
enum class ReplaceStep {
    BackupMade,    // the file's backup stands complete under a temporary name
    BackupInPlace, // the backup has the backup name; the file is still the old one
    Replaced,      // the new file has the name
};

struct ReplaceOptions {
    // False makes the backup a copy, as on a file system without hard links.
    bool linksPossible = true;
    // Called after each step.
    std::function<void(ReplaceStep)> afterStep;
};

// Renames the written temporary file of `atomic` over its target (AtomicFile::Commit) and keeps the regular file
// it replaces as the backup: the old file itself takes the backup name, by a hard link made before the rename, so
// its bytes are neither copied nor flushed again; where links are not possible it is copied as MakeBackupCopy
// does. The backup replaces an older one only when it stands complete, and the target only after that: a crash
// at any point leaves the file (old or new) and a backup (the older or the new one). Throws std::system_error;
// when the backup cannot be made (a read-only backup included) neither the target nor the older backup changes.
void CommitKeepingBackup(AtomicFile& atomic, const ReplaceOptions& options = {});

} // namespace kelmo::base
