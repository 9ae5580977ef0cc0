#pragma once
// Where a download's bytes go: a temporary file beside the target, which takes the target's name only once
// every byte has arrived. Until then the target is untouched; a download given up leaves no file behind.
// The name is taken under the suite's one rule for replacing files: a link in the target's place is itself
// replaced, never written through, and a target the user may not write is refused.

#include "base/AtomicFile.h"

#include <QString>
#include <cstdio>
#include <memory>

namespace kelmo::terminal {

class TDownloadTarget {
public:
    // Makes the temporary file; throws std::system_error when it cannot be made.
    explicit TDownloadTarget(const QString& path);
    ~TDownloadTarget();
    TDownloadTarget(const TDownloadTarget&) = delete;
    TDownloadTarget& operator=(const TDownloadTarget&) = delete;

    // False when the bytes could not be written.
    bool Write(const char* bytes, std::size_t size);
    // Forces the bytes to the disk and gives the file the target's name; false (the target unchanged) when that
    // fails.
    bool Commit();

    // Whether anything has the name already: a file, a folder or a link, a link to nothing included.
    static bool NameTaken(const QString& path);

private:
    void Close();

    std::unique_ptr<base::AtomicFile> atomic;
    std::FILE* file = nullptr;
};

} // namespace kelmo::terminal
