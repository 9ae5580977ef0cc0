/*
 * Writes an arriving file through a base::AtomicFile. The constructor opens that object's
 * temporary path for binary writing, and Write appends to the stream. Commit syncs the stream,
 * closes it, and only then asks the AtomicFile to put the file in the target's place.
 */
#include "terminal/session/TIncomingFile.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace kelmo::terminal {

namespace {
// On Windows the path is handed over as wide characters; elsewhere it is handed over as the bytes
// that Qt's file name encoding gives.
std::filesystem::path HostPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
} // namespace

TIncomingFile::TIncomingFile(const QString& path) : atomic(std::make_unique<base::AtomicFile>(HostPath(path))) {
    file = std::fopen(atomic->TempPath().string().c_str(), "wb");
    if (file == nullptr)
        throw std::system_error(errno, std::generic_category(), atomic->TempPath().string());
}

TIncomingFile::~TIncomingFile() {
    Close();
}

void TIncomingFile::Close() {
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

bool TIncomingFile::Write(const char* bytes, std::size_t size) {
    return file != nullptr && std::fwrite(bytes, 1, size, file) == size;
}

bool TIncomingFile::Commit() {
    if (file == nullptr)
        return false;
    try {
        base::SyncFileToDisk(file, atomic->Target());
        // The pointer is cleared whether or not fclose succeeds, so the destructor never closes
        // the stream a second time.
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        if (!closed)
            return false;
        atomic->Commit();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool TIncomingFile::NameTaken(const QString& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(HostPath(path), error);
    // symlink_status does not follow links, so a link to nothing counts as taken. An error while
    // reading the status counts as the name being free.
    return !error && status.type() != std::filesystem::file_type::not_found;
}

} // namespace kelmo::terminal
