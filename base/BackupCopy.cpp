#include "base/BackupCopy.h"

#include "base/AtomicFile.h"

#include <cstdio>
#include <system_error>

namespace kelmo::base {

namespace fs = std::filesystem;

std::string BackupFileName(const std::string& fileName) {
    const std::size_t separator = fileName.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return fileName + ".BAK";
    return fileName.substr(0, dot + 1) + "BAK";
}

void MakeBackupCopy(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return;
    const fs::path backup = BackupFileName(file.string());
    if (fs::equivalent(file, backup, error))
        return;
    AtomicFile atomic(backup);
    if (!fs::copy_file(file, atomic.TempPath(), fs::copy_options::overwrite_existing, error) || error)
        throw std::system_error(error ? error : std::make_error_code(std::errc::io_error), backup.string());
    // The copy reaches the disk before it replaces the older backup.
    std::FILE* copy = std::fopen(atomic.TempPath().string().c_str(), "rb+");
    if (copy == nullptr)
        throw std::system_error(std::make_error_code(std::errc::io_error), backup.string());
    try {
        SyncFileToDisk(copy, backup);
    } catch (...) {
        std::fclose(copy);
        throw;
    }
    std::fclose(copy);
    atomic.Commit();
}

} // namespace kelmo::base
