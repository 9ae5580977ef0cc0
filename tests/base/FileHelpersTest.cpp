/*
 * Tests the file helpers with googletest in throwaway folders: backup naming and copying, commits
 * that keep the replaced file as a backup, atomic writes through a temporary beside the target,
 * bounded reads of regular files, and trimming. The replace tests run twice, once with
 * linksPossible true and once false. On POSIX they compare inodes to tell a file that moved into
 * the backup's name from a copy. Crash safety is checked by forking a child that exits at a chosen
 * ReplaceStep through afterStep; the parent then reads what was left on disk. Errors are compared
 * by the std::error_code of a thrown std::system_error.
 */
#include "base/AtomicFile.h"
#include "base/BackupCopy.h"
#include "base/FileBytes.h"
#include "base/Trim.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace kelmo::base;
using kelmo::test::ReadBytes;
using kelmo::test::TempDir;
using kelmo::test::WriteBytes;

namespace fs = std::filesystem;

namespace {

// Counts the folder's entries without recursing. The tests use it to prove that no temporary or
// extra backup is left behind.
std::size_t FileCount(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// Root ignores permission bits, so tests that rely on a read-only file being refused skip or stop
// early under it. On Windows it is always false.
bool RunningAsRoot() {
#ifndef _WIN32
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Returns the code of a std::system_error thrown by action, or an empty code if action returns.
// Any other exception passes through to the test.
std::error_code CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::system_error& e) {
        return e.code();
    }
    return {};
}

} // namespace

TEST(BackupCopyTest, BackupNames) {
    // Only the last extension of the file name becomes BAK, whatever its case: a.b.mnu keeps a.b,
    // and the dot in the folder dir.d is not taken for an extension. Backslashes count as folder
    // separators too, as the F: case shows.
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

TEST(BackupCopyTest, ReplacesAnOlderBackupAndIgnoresAMissingFile) {
    TempDir dir;
    const fs::path name = dir.Path() / "VELDAR.MNU";
    // No VELDAR.MNU exists yet, so the call must return without throwing and create nothing.
    MakeBackupCopy(name);
    EXPECT_FALSE(fs::exists(dir.Path() / "VELDAR.BAK"));
    WriteBytes(dir.Path() / "VELDAR.BAK", "old backup");
    WriteBytes(name, "current");
    MakeBackupCopy(name);
    EXPECT_EQ(ReadBytes(dir.Path() / "VELDAR.BAK"), "current");
    EXPECT_EQ(FileCount(dir.Path()), 2u);
}

TEST(BackupCopyTest, ABackupThatCannotBeMadeIsReported) {
    if (RunningAsRoot())
        GTEST_SKIP() << "root writes read-only files";
    TempDir dir;
    const fs::path name = dir.Path() / "VELDAR.MNU";
    WriteBytes(name, "current");
    WriteBytes(dir.Path() / "VELDAR.BAK", "old backup");
    // With only owner_read, replacing the old backup fails. The expected code is
    // permission_denied, and the old backup's content stays.
    fs::permissions(dir.Path() / "VELDAR.BAK", fs::perms::owner_read);
    EXPECT_EQ(CodeOf([&] { MakeBackupCopy(name); }), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(dir.Path() / "VELDAR.BAK"), "old backup");
}

// A save over VELDAR.MNU ("old") beside an older backup ("older"): the new content written, then committed.
class ReplaceTest : public ::testing::TestWithParam<bool> {
protected:
    // Each test starts from a file holding old and a backup holding older.
    ReplaceTest() {
        WriteBytes(file, "old");
        WriteBytes(backup, "older");
    }

    // Writes new through an AtomicFile and hands it to CommitKeepingBackup, which makes the backup
    // and replaces the file. The AtomicFile is destroyed on return, whether the commit succeeded
    // or threw.
    void Save(const ReplaceOptions& options) {
        AtomicFile atomic(file);
        atomic.Write("new");
        CommitKeepingBackup(atomic, options);
    }
    ReplaceOptions Options() const {
        ReplaceOptions options;
        // The suite's bool: true expects the old file itself to become the backup, false a copy of
        // it, as TheReplacedFileBecomesTheBackup checks by inode.
        options.linksPossible = GetParam();
        return options;
    }

    // Declared before file and backup, whose initialisers call dir.Path(). Moving it after them
    // would use a TempDir that is not yet constructed.
    TempDir dir;
    fs::path file = dir.Path() / "VELDAR.MNU";
    fs::path backup = dir.Path() / "VELDAR.BAK";
};

#ifndef _WIN32
// Returns 0 when stat fails, so a missing file does not match a real inode.
ino_t InodeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The old file itself becomes the backup where links are possible; else a copy of it does.
TEST_P(ReplaceTest, TheReplacedFileBecomesTheBackup) {
    const ino_t old = InodeOf(file);
    // Unusual permissions on the old file, so the check below proves the new file takes them over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Save(Options());
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(ReadBytes(backup), "old");
    // The backup has the same inode only when links are possible; with copying it is a new file.
    EXPECT_EQ(InodeOf(backup) == old, GetParam());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(dir.Path()), 2u);
    // The next save keeps this file, not the one before.
    const ino_t saved = InodeOf(file);
    // The second save must put the file holding new into the backup's name, replacing the first
    // backup, which held old.
    Save(Options());
    EXPECT_EQ(ReadBytes(backup), "new");
    EXPECT_EQ(InodeOf(backup) == saved, GetParam());
    EXPECT_EQ(FileCount(dir.Path()), 2u);
}

// A process that dies between two steps leaves the file, old or new, and a backup, older or old; never neither.
TEST_P(ReplaceTest, ACrashBetweenStepsLeavesAFileAndABackup) {
    struct Case {
        ReplaceStep step;
        const char* file;
        const char* backup;
    };
    // Each case names the step at which the child dies and what must then be on disk. After
    // BackupMade the backup has not yet taken its name, after BackupInPlace it holds old, and
    // after Replaced the file holds new.
    for (const Case& c : {Case{ReplaceStep::BackupMade, "old", "older"}, Case{ReplaceStep::BackupInPlace, "old", "old"},
                          Case{ReplaceStep::Replaced, "new", "old"}}) {
        // Files of their own: after a crash the two names may stand for one file.
        fs::remove(file);
        fs::remove(backup);
        WriteBytes(file, "old");
        WriteBytes(backup, "older");
        // Forking lets _exit end a process mid-save without running destructors, as a real crash
        // would. The child never returns to gtest.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplaceOptions options = Options();
            // The hook is called after each step. _exit(0) at the chosen step skips the AtomicFile
            // destructor and any cleanup.
            options.afterStep = [&c](ReplaceStep step) {
                if (step == c.step)
                    ::_exit(0);
            };
            try {
                Save(options);
            } catch (...) {
            }
            ::_exit(1); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit 0 proves the step was reached; 1 means Save finished or threw before reaching it.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(c.step);
        EXPECT_EQ(ReadBytes(file), c.file) << static_cast<int>(c.step);
        EXPECT_EQ(ReadBytes(backup), c.backup) << static_cast<int>(c.step);
    }
}
#endif

TEST_P(ReplaceTest, WithoutAnOldFileNoBackupIsMade) {
    fs::remove(file);
    fs::remove(backup);
    Save(Options());
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

// A backup that cannot be made stops the save: the file and the older backup stay as they were.
TEST_P(ReplaceTest, ABackupThatCannotBeMadeChangesNothing) {
    // A non-empty folder in the backup's name cannot be replaced by a file, so making the backup
    // fails.
    fs::remove(backup);
    fs::create_directory(backup);
    WriteBytes(backup / "inside", "keep");
    try {
        Save(Options());
        ADD_FAILURE() << "saved without a backup";
    } catch (const std::system_error& e) {
        // The error message must name the backup's path.
        EXPECT_NE(std::string(e.what()).find(backup.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(ReadBytes(backup / "inside"), "keep");
    // Two entries, the file and the backup folder, so no temporary was left.
    EXPECT_EQ(FileCount(dir.Path()), 2u);
    if (RunningAsRoot())
        return; // root writes read-only files
    fs::remove_all(backup);
    WriteBytes(backup, "older");
    // The second failure comes from a read-only old backup and is expected to report
    // permission_denied.
    fs::permissions(backup, fs::perms::owner_read);
    EXPECT_EQ(CodeOf([&] { Save(Options()); }), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(ReadBytes(backup), "older");
    EXPECT_EQ(FileCount(dir.Path()), 2u);
}

// Runs every ReplaceTest twice, named Link for true and Copy for false.
INSTANTIATE_TEST_SUITE_P(LinkOrCopy, ReplaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Link" : "Copy"; });

TEST(AtomicFileTest, NothingChangesUntilCommit) {
    TempDir dir;
    const fs::path target = dir.Path() / "target.cfg";
    WriteBytes(target, "old");
    {
        AtomicFile atomic(target);
        // The temporary lives in the target's folder, so the commit is a rename within one folder.
        EXPECT_EQ(atomic.TempPath().parent_path(), dir.Path());
        atomic.Write("half written");
        EXPECT_EQ(ReadBytes(target), "old");
    } // abandoned, as when writing failed
    EXPECT_EQ(ReadBytes(target), "old");
    // One entry: the destructor removed the abandoned temporary.
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, CommitReplacesTheTargetAndKeepsItsPermissions) {
    TempDir dir;
    const fs::path target = dir.Path() / "target.cfg";
    WriteBytes(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(target, "new content");
    EXPECT_EQ(ReadBytes(target), "new content");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(dir.Path()), 1u);
    // An empty body still creates the file.
    WriteFileAtomically(dir.Path() / "fresh.cfg", "");
    EXPECT_EQ(ReadBytes(dir.Path() / "fresh.cfg"), "");
}

TEST(AtomicFileTest, FailuresRaiseAndLeaveNothingBehind) {
    TempDir dir;
    EXPECT_THROW(WriteFileAtomically(dir.Path() / "missing" / "x.cfg", "x"), std::system_error);
    // A folder in the target's place cannot be replaced by a file.
    fs::create_directory(dir.Path() / "taken");
    WriteBytes(dir.Path() / "taken" / "inside", "keep");
    EXPECT_THROW(WriteFileAtomically(dir.Path() / "taken", "x"), std::system_error);
    EXPECT_EQ(ReadBytes(dir.Path() / "taken" / "inside"), "keep");
    // Only taken remains: neither failure left a temporary.
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, AReadOnlyTargetIsRefusedAndKept) {
    if (RunningAsRoot())
        GTEST_SKIP() << "root writes read-only files";
    TempDir dir;
    const fs::path target = dir.Path() / "VELDAR.CFG";
    WriteBytes(target, "old");
    fs::permissions(target, fs::perms::owner_read);
    // The read-only permission is honoured: the commit is refused with permission_denied instead
    // of renaming over the target.
    EXPECT_EQ(CodeOf([&] { WriteFileAtomically(target, "new"); }), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

#ifndef _WIN32
TEST(AtomicFileTest, ALinkInTheTargetsPlaceIsReplacedNotFollowed) {
    TempDir dir;
    const fs::path outside = dir.Path() / "outside";
    WriteBytes(outside, "keep");
    const fs::path target = dir.Path() / "target.cfg";
    // target is a symbolic link to outside. The commit must put a regular file in its place and
    // leave outside untouched.
    fs::create_symlink(outside, target);
    WriteFileAtomically(target, "new");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(outside), "keep");
}

TEST(AtomicFileTest, CommitAsNewNeverReplacesAndRemovesStaleTemporaries) {
    TempDir dir;
    WriteBytes(dir.Path() / "00000001", "taken");
    const fs::path stale = dir.Path() / ".delivery.abcdefgh.tmp";
    WriteBytes(stale, "left by a killed writer");
    // The two-hours-old temporary counts as left by a dead writer and is removed. The one just
    // written is kept.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
    const fs::path fresh = dir.Path() / ".delivery.12345678.tmp";
    WriteBytes(fresh, "another writer at work");

    AtomicFile message(dir.Path() / "delivery");
    message.Write("body");
    // CommitAsNew returns false instead of replacing an existing name, so a caller can try the
    // next one.
    EXPECT_FALSE(message.CommitAsNew(dir.Path() / "00000001"));
    EXPECT_TRUE(message.CommitAsNew(dir.Path() / "00000002"));
    EXPECT_EQ(ReadBytes(dir.Path() / "00000001"), "taken");
    EXPECT_EQ(ReadBytes(dir.Path() / "00000002"), "body");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    // Three entries remain: 00000001, 00000002 and the fresh temporary. The message's own
    // temporary and the stale one are gone.
    EXPECT_EQ(FileCount(dir.Path()), 3u);
}

TEST(FileBytesTest, OnlyRegularFilesWithinTheLimitAreRead) {
    TempDir dir;
    const fs::path file = dir.Path() / "file";
    WriteBytes(file, "12345");
    // The limit is inclusive: five bytes pass with a limit of 5, and the same file fails with 4.
    EXPECT_EQ(ReadFileBytes(file, 5), "12345");
    fs::create_symlink(file, dir.Path() / "link");
    // A link to a regular file is followed and read.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "link", 5), "12345");

    EXPECT_EQ(CodeOf([&] { ReadFileBytes(file, 4); }), FileReadError::TooLarge);
    EXPECT_EQ(CodeOf([&] { ReadFileBytes(dir.Path() / "missing", 10); }), std::errc::no_such_file_or_directory);
    // A folder is refused as NotRegularFile rather than opened.
    EXPECT_EQ(CodeOf([&] { ReadFileBytes(dir.Path(), 10); }), FileReadError::NotRegularFile);
    // Neither blocks: a FIFO without a writer, an endless device.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(CodeOf([&] { ReadFileBytes(dir.Path() / "fifo", 10); }), FileReadError::NotRegularFile);
    // An endless device is refused rather than read up to the limit.
    EXPECT_EQ(CodeOf([&] { ReadFileBytes("/dev/zero", 10); }), FileReadError::NotRegularFile);
    try {
        ReadFileBytes(dir.Path() / "fifo", 10);
    } catch (const std::system_error& e) {
        // The error message names the path.
        EXPECT_NE(std::string(e.what()).find((dir.Path() / "fifo").string()), std::string::npos) << e.what();
    }
}
#endif

TEST(TrimTest, ControlsOrBlanksGoFromBothEnds) {
    // TrimControls strips control bytes and spaces, such as \x01, CR, LF and \x1A, from both ends
    // and keeps the inner tab. TrimBlanks strips only spaces and tabs, so the trailing CR stays.
    EXPECT_EQ(TrimControls("\t \x01 tekst z\t spacjami \r\n\x1A"), "tekst z\t spacjami");
    EXPECT_EQ(TrimControls(" \r\n "), "");
    EXPECT_EQ(TrimBlanks("\t  F:\\BAT \r"), "F:\\BAT \r");
    EXPECT_EQ(TrimBlanks("   "), "");
}
