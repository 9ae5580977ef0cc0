/*
 * Checks the atomic file helpers. BackupFileName turns a name into its .BAK name, and
 * MakeBackupCopy copies the current file over any older backup. AtomicFile and WriteFileAtomically
 * must leave the target untouched until the write completes, keep its permissions, and leave no
 * temporary file behind on success or failure.
 */
#include "menu/AtomicFile.h"
#include "tests/menu/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

using namespace kelmo::menu;
using kelmo::menu::test::ReadBytes;
using kelmo::menu::test::TempDir;
using kelmo::menu::test::WriteBytes;

namespace fs = std::filesystem;

namespace {

// Counts the folder's direct entries, without recursion. The tests use it to prove no temporary
// file is left.
std::size_t FileCount(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

TEST(AtomicFileTest, BackupNames) {
    // Only an extension in the last path component is replaced. For example, "a.b.mnu" gives
    // "a.b.BAK", but the dot in "dir.d" is left alone and "NOEXT" just gains ".BAK". Backslash
    // separators count as path separators too.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"VELDAR.MNU", "VELDAR.BAK"},
        {"menu.txt", "menu.BAK"},
        {"NOEXT", "NOEXT.BAK"},
        {"dir.d/NOEXT", "dir.d/NOEXT.BAK"},
        {"F:\\MENU.D\\PLIK", "F:\\MENU.D\\PLIK.BAK"},
        {"/srv/menu/a.b.mnu", "/srv/menu/a.b.BAK"},
    };
    for (const auto& [name, backup] : cases)
        EXPECT_EQ(BackupFileName(name), backup) << name;
}

TEST(AtomicFileTest, BackupCopyOverwritesAnOlderOneAndIgnoresAMissingFile) {
    TempDir dir;
    const std::string name = dir.File("VELDAR.MNU");
    // With no file to copy there is no backup, and the call reports false.
    EXPECT_FALSE(MakeBackupCopy(name));
    WriteBytes(dir.File("VELDAR.BAK"), "old backup");
    WriteBytes(name, "current");
    EXPECT_TRUE(MakeBackupCopy(name));
    EXPECT_EQ(ReadBytes(dir.File("VELDAR.BAK")), "current");
}

TEST(AtomicFileTest, NothingChangesUntilCommit) {
    TempDir dir;
    const fs::path target = dir.Path() / "target.cfg";
    WriteBytes(target.string(), "old");
    {
        AtomicFile atomic(target);
        // The temporary file lives in the target's own folder.
        EXPECT_EQ(atomic.TempPath().parent_path(), dir.Path());
        WriteBytes(atomic.TempPath().string(), "half written");
        EXPECT_EQ(ReadBytes(target.string()), "old");
    } // abandoned, as when writing failed
    EXPECT_EQ(ReadBytes(target.string()), "old");
    // The abandoned temporary file is gone, so only the target remains.
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, CommitReplacesTheTargetAndKeepsItsPermissions) {
    TempDir dir;
    const fs::path target = dir.Path() / "target.cfg";
    WriteBytes(target.string(), "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(target, "new content");
    EXPECT_EQ(ReadBytes(target.string()), "new content");
    // Masking with perms::all drops the special bits before comparing.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(dir.Path()), 1u);
    // An empty content still creates a new, empty file.
    WriteFileAtomically(dir.Path() / "fresh.cfg", "");
    EXPECT_EQ(ReadBytes((dir.Path() / "fresh.cfg").string()), "");
}

TEST(AtomicFileTest, FailuresRaiseAndLeaveNothingBehind) {
    TempDir dir;
    // A missing parent folder raises a system_error.
    EXPECT_THROW(WriteFileAtomically(dir.Path() / "missing" / "x.cfg", "x"), std::system_error);
    // A folder in the target's place cannot be replaced by a file.
    fs::create_directory(dir.Path() / "taken");
    WriteBytes((dir.Path() / "taken" / "inside").string(), "keep");
    EXPECT_THROW(WriteFileAtomically(dir.Path() / "taken", "x"), std::system_error);
    EXPECT_EQ(ReadBytes((dir.Path() / "taken" / "inside").string()), "keep");
    // The one entry left is the "taken" folder, so no temporary file remains.
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}
