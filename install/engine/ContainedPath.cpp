/*
 * Resolves a path against allowed roots, then removes files and empty folders by walking down from
 * the root one openat at a time with O_NOFOLLOW. FindBelow gives the root and the relative part.
 * LookBelow opens the holding folder through OpenFolderBelow and stats the final entry without
 * following it. The removal functions then act by name relative to that open folder descriptor, so
 * renaming a folder above it after the walk does not move the target. Outcomes are Removed (the
 * default), Absent, Kept with a reason, or Failed with strerror text.
 */
#include "install/engine/ContainedPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

using Kind = RemovalOutcome::Kind;

// Owns one descriptor and closes it on destruction. It is move-only, and a moved-from Descriptor
// holds -1, so each descriptor is closed once.
class Descriptor {
public:
    explicit Descriptor(int value = -1) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd >= 0)
                ::close(fd);
            fd = other.fd;
            other.fd = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd; }
    bool valid() const { return fd >= 0; }

private:
    int fd;
};

RemovalOutcome Kept(std::string reason) {
    return {Kind::Kept, std::move(reason)};
}

RemovalOutcome Failed(int error) {
    return {Kind::Failed, std::strerror(error)};
}

// Why an entry could not be opened as a folder: a link, something else, or a plain error.
RemovalOutcome ClassifyFolderFailure(int folder, const fs::path& name, int error) {
    struct stat entry {};
    // Once the open has failed, an unfollowed stat of the same name tells a link or a non-folder
    // apart and names that part. Otherwise ENOENT means Absent and any other errno means Failed,
    // even when the stat itself failed.
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(entry.st_mode))
            return Kept("it lies behind a link (" + name.string() + ")");
        if (!S_ISDIR(entry.st_mode))
            return Kept("it lies below something that is not a folder (" + name.string() + ")");
    }
    if (error == ENOENT)
        return {Kind::Absent, {}};
    return Failed(error);
}

// The folder of `parts` below root, each step refusing links; nothing, with the outcome, when it cannot be reached.
std::optional<Descriptor> OpenFolderBelow(const fs::path& root, const fs::path& parts, RemovalOutcome& outcome) {
    // The root is opened following links; only the parts below it are refused as links. A missing
    // root counts as Absent.
    Descriptor current(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid()) {
        outcome = errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : Failed(errno);
        return std::nullopt;
    }
    for (const fs::path& part : parts) {
        // O_NOFOLLOW makes this open fail on a symlink, so each step lands on a real folder or
        // stops here. With no parts, the root descriptor itself is returned.
        Descriptor next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            outcome = ClassifyFolderFailure(current.get(), part, errno);
            return std::nullopt;
        }
        // The move assignment closes the folder just passed, so at most two descriptors are open
        // at once.
        current = std::move(next);
    }
    return current;
}

} // namespace

// lexically_normal keeps a trailing separator as an empty filename ("/opt/app/" stays
// "/opt/app/"), and parent_path drops it. "/" equals its root path and is kept.
fs::path NormalPath(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

bool HoldsDotParts(const fs::path& path) {
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == "." || part == ".."; });
}

std::optional<PathBelowRoot> FindBelow(const fs::path& path, const std::vector<fs::path>& roots) {
    // Paths with dot parts are refused rather than normalized, so "/opt/app/../etc" never matches
    // /opt/app.
    if (!path.is_absolute() || HoldsDotParts(path))
        return std::nullopt;
    const fs::path normal = NormalPath(path);
    // Roots are tried in order and the first one that contains the path wins; empty or relative
    // roots are skipped.
    for (const fs::path& candidate : roots) {
        if (candidate.empty() || !candidate.is_absolute())
            continue;
        const fs::path root = NormalPath(candidate);
        auto part = normal.begin();
        bool below = true;
        // The match goes part by part, so /opt/app contains /opt/app/lib/x.so, giving the relative
        // path lib/x.so, but not /opt/application. The root itself gives an empty relative path.
        for (const fs::path& rootPart : root) {
            if (part == normal.end() || *part != rootPart) {
                below = false;
                break;
            }
            ++part;
        }
        if (!below)
            continue;
        fs::path relative;
        for (; part != normal.end(); ++part)
            relative /= *part;
        return PathBelowRoot{root, relative};
    }
    return std::nullopt;
}

// An entry below the root as it is, not followed if it is a link, with the folder that holds it open.
struct EntryBelow {
    Descriptor folder;
    fs::path name;
    struct stat entry {};
};

std::optional<EntryBelow> LookBelow(const PathBelowRoot& place, RemovalOutcome& outcome) {
    std::optional<Descriptor> folder = OpenFolderBelow(place.root, place.relative.parent_path(), outcome);
    if (!folder)
        return std::nullopt;
    EntryBelow found{std::move(*folder), place.relative.filename()};
    // An entry that is itself a symlink is seen as a link and kept, never followed; a missing
    // entry is Absent.
    if (::fstatat(found.folder.get(), found.name.c_str(), &found.entry, AT_SYMLINK_NOFOLLOW) != 0) {
        outcome = errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : Failed(errno);
        return std::nullopt;
    }
    if (S_ISLNK(found.entry.st_mode)) {
        outcome = Kept("it is a link");
        return std::nullopt;
    }
    return found;
}

RemovalOutcome RemoveFileBelow(const PathBelowRoot& place, const FileFacts& expected) {
    if (place.relative.empty())
        return Kept("it is the folder itself, not a file in it");
    RemovalOutcome outcome;
    const std::optional<EntryBelow> found = LookBelow(place, outcome);
    if (!found)
        return outcome;
    const int folder = found->folder.get();
    const fs::path& name = found->name;
    const struct stat& entry = found->entry;
    if (!S_ISREG(entry.st_mode))
        return Kept("it is not a regular file");
    // A file with no recorded size and digest is never removed, whatever its contents.
    if (!expected.known())
        return Kept("no size and digest were recorded for it");
    // The file is opened again and its device and inode compared with the earlier stat, so a file
    // swapped in between is kept unchecked. O_NONBLOCK keeps the open from waiting on a FIFO put
    // in its place.
    const Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        return Failed(errno);
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return Failed(errno);
    if (opened.st_dev != entry.st_dev || opened.st_ino != entry.st_ino || !S_ISREG(opened.st_mode))
        return Kept("it was replaced while being checked");
    FileFacts facts;
    try {
        // Read errors from FactsOfDescriptor arrive as system_error and become Failed with their
        // code.
        facts = FactsOfDescriptor(file.get());
    } catch (const std::system_error& error) {
        return Failed(error.code().value());
    }
    if (facts != expected)
        return Kept("it changed since it was installed");
    if (::unlinkat(folder, name.c_str(), 0) != 0)
        return Failed(errno);
    return {};
}

RemovalOutcome RemoveEmptyFolderBelow(const PathBelowRoot& place) {
    if (place.relative.empty()) {
        // The root itself is removed by its path with lstat and rmdir. A root that is a link is
        // not a folder to lstat, so it is kept.
        struct stat entry {};
        if (::lstat(place.root.c_str(), &entry) != 0)
            return errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : Failed(errno);
        if (!S_ISDIR(entry.st_mode))
            return Kept("it is not a folder");
        if (::rmdir(place.root.c_str()) != 0)
            return errno == ENOTEMPTY || errno == EEXIST ? Kept("it is not empty") : Failed(errno);
        return {};
    }
    RemovalOutcome outcome;
    const std::optional<EntryBelow> found = LookBelow(place, outcome);
    if (!found)
        return outcome;
    if (!S_ISDIR(found->entry.st_mode))
        return Kept("it is not a folder");
    // AT_REMOVEDIR makes unlinkat act as rmdir on the entry inside the held folder.
    if (::unlinkat(found->folder.get(), found->name.c_str(), AT_REMOVEDIR) != 0)
        return errno == ENOTEMPTY || errno == EEXIST ? Kept("it is not empty") : Failed(errno);
    return {};
}

} // namespace kelmo::install
