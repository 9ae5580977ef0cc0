#include "base/BackupCopy.h"

#include "base/AtomicFile.h"

#include <cstdio>
#include <optional>
#include <system_error>

namespace kelmo::base {

namespace fs = std::filesystem;

namespace {

// The backup name of an existing regular file that is not its own backup.
std::optional<fs::path> BackupOf(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    fs::path backup = BackupFileName(file.string());
    if (fs::equivalent(file, backup, error))
        return std::nullopt;
    return backup;
}

// Copies file into the temporary file of `copy` and flushes it to the disk.
void CopyInto(const fs::path& file, const AtomicFile& copy) {
    const fs::path& backup = copy.Target();
    std::error_code error;
    if (!fs::copy_file(file, copy.TempPath(), fs::copy_options::overwrite_existing, error) || error)
        throw std::system_error(error ? error : std::make_error_code(std::errc::io_error), backup.string());
    // The copy reaches the disk before it replaces the older backup.
    std::FILE* written = std::fopen(copy.TempPath().string().c_str(), "rb+");
    if (written == nullptr)
        throw std::system_error(std::make_error_code(std::errc::io_error), backup.string());
    try {
        SyncFileToDisk(written, backup);
    } catch (...) {
        std::fclose(written);
        throw;
    }
    std::fclose(written);
}

void Report(const ReplaceOptions& options, ReplaceStep step) {
    if (options.afterStep)
        options.afterStep(step);
}

// Gives the backup name to a link of the file; false when the file system cannot link them.
bool LinkAsBackup(const fs::path& file, const fs::path& backup, const ReplaceOptions& options) {
    const fs::path link = options.linksPossible ? LinkNextTo(file, backup) : fs::path();
    if (link.empty())
        return false;
    Report(options, ReplaceStep::BackupMade);
    std::error_code error;
    fs::rename(link, backup, error);
    if (error) {
        std::error_code ignored;
        fs::remove(link, ignored);
        throw std::system_error(error, backup.string());
    }
    return true;
}

void CopyAsBackup(const fs::path& file, const fs::path& backup, const ReplaceOptions& options) {
    AtomicFile copy(backup);
    CopyInto(file, copy);
    Report(options, ReplaceStep::BackupMade);
    copy.Commit();
}

} // namespace

std::string BackupFileName(const std::string& fileName) {
    const std::size_t separator = fileName.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return fileName + ".BAK";
    return fileName.substr(0, dot + 1) + "BAK";
}

void MakeBackupCopy(const fs::path& file) {
    if (const auto backup = BackupOf(file))
        CopyAsBackup(file, *backup, {});
}

void CommitKeepingBackup(AtomicFile& atomic, const ReplaceOptions& options) {
    const fs::path& file = atomic.Target();
    CheckWritable(file);
    if (const auto backup = BackupOf(file)) {
        CheckWritable(*backup);
        if (!LinkAsBackup(file, *backup, options))
            CopyAsBackup(file, *backup, options);
        Report(options, ReplaceStep::BackupInPlace);
    }
    atomic.Commit();
    Report(options, ReplaceStep::Replaced);
}

} // namespace kelmo::base
