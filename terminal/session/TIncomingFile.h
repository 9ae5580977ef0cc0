#pragma once
// A file written as its bytes arrive (a download, a recording): the bytes go to a temporary file beside the
// target, which takes the target's name only once all of them are there. Until then the target is untouched;
// a file given up leaves nothing behind, and memory holds no more than one piece at a time. The name is taken
// under the suite's one rule for replacing files: a link in the target's place is itself replaced, never
// written through, and a target the user may not write is refused.

#include "base/AtomicFile.h"

#include <QString>
#include <cstdio>
#include <memory>

namespace kelmo::terminal {

class TIncomingFile {
public:
    // Makes the temporary file; throws std::system_error when it cannot be made.
    explicit TIncomingFile(const QString& path);
    ~TIncomingFile();
    TIncomingFile(const TIncomingFile&) = delete;
    TIncomingFile& operator=(const TIncomingFile&) = delete;

    // False when the bytes could not be written.
    bool Write(const char* bytes, std::size_t size);
    // Forces the bytes to the disk and gives the file the target's name; false (the target unchanged) when that
    // fails.
    bool Commit();

    // The temporary file the bytes go to until the commit.
    const std::filesystem::path& TempPath() const { return atomic->TempPath(); }

    // Whether anything has the name already: a file, a folder or a link, a link to nothing included.
    static bool NameTaken(const QString& path);

private:
    void Close();

    std::unique_ptr<base::AtomicFile> atomic;
    std::FILE* file = nullptr;
};

} // namespace kelmo::terminal
