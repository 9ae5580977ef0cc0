/*
 * Tests directory and volume queries over the emulated network: volume lists and numbers, name
 * spaces, ListDirectories, HasSubdirectories, EntryExists and the raw directory-handle scan. SetUp
 * logs in to FS1 with the account the listings treat as supervisor and to FS2 as an ordinary user.
 * It then builds a small tree under FS1's SYS folder with mixed-case, dot-named, empty and
 * files-only folders. Listing failures arrive as TNWException carrying a NetWare error code.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/NetWareErrors.h"
#include "netware/ScopedHandles.h"
#include "netware/Volumes.h"
#include "netware/emulation/NetworkAdmin.h"

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;

class DirectoriesTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        fs1Ref = loginTo("FS1", "Admin.Acme");
        fs1 = open(fs1Ref);
        fs2 = open(loginTo("FS2", "JNOWAK"));
        sys1 = serverFolder("FS1") / "SYS";
        fs::create_directories(sys1 / "Apps" / "zeta");
        fs::create_directories(sys1 / "Apps" / "Alpha");
        fs::create_directories(sys1 / "Apps" / "beta");
        // Dot-named entries such as this one and .hidden below are reported with the hidden
        // attribute.
        fs::create_directories(sys1 / "Apps" / ".cache");
        fs::create_directories(sys1 / "Empty");
        fs::create_directories(sys1 / "FilesOnly");
        writeFile(sys1 / "Apps" / "readme.txt", "x");
        writeFile(sys1 / "FilesOnly" / "a.txt", "x");
        writeFile(sys1 / "FilesOnly" / ".hidden", "x");
    }

    static std::vector<std::string> names(const std::vector<DirEntry>& list) {
        std::vector<std::string> result;
        for (const auto& entry : list)
            result.push_back(entry.name);
        return result;
    }

    void setModuleLoaded(bool loaded) {
        kelmo::netware::emulation::NetworkAdmin(client->network()).setModuleLoaded("FS1", loaded);
    }

    NWConnRef fs1Ref = 0;
    NWConnHandle fs1 = 0, fs2 = 0;
    fs::path sys1;
};

TEST_F(DirectoriesTest, VolumesAndTheirNameSpaces) {
    kelmo::netware::emulation::NetworkAdmin admin(client->network());
    admin.addVolume("FS1", "VOL1", false);
    admin.addVolume("FS1", "NSS_ADMIN", false);
    EXPECT_EQ(ListVolumes(fs1), (std::vector<std::string>{"SYS", "VOL1", "NSS_ADMIN"}));
    // ShowNSSAdmin is a global switch; it is set back to the value the first check ran with, so
    // later tests are not affected.
    ShowNSSAdmin = false;
    EXPECT_EQ(ListVolumes(fs1), (std::vector<std::string>{"SYS", "VOL1"}));
    ShowNSSAdmin = true;
    // Numbers follow the listing order, with SYS first at 0. A trailing colon and letter case do
    // not matter, and an unknown volume or a bad handle gives NoVolumeNumber.
    EXPECT_EQ(GetVolumeNumber(fs1, "VOL1:"), 1);
    EXPECT_EQ(GetVolumeNumber(fs1, "vol1"), 1);
    EXPECT_EQ(GetVolumeNumber(fs1, "NOVOL"), NoVolumeNumber);
    EXPECT_EQ(GetVolumeNumber(12345, "SYS"), NoVolumeNumber) << "a bad handle does not raise";
    EXPECT_TRUE(VolumeExists(fs1, "SYS:"));
    EXPECT_FALSE(VolumeExists(fs1, "NOVOL:"));
    // Only FS1's SYS carries the long name space here. A path takes the name space of its volume,
    // with or without a leading server name, and FS2's SYS is DOS only.
    EXPECT_TRUE(VolumeSupportsNS(fs1, "SYS:", NW_NS_LONG));
    EXPECT_FALSE(VolumeSupportsNS(fs1, "VOL1:", NW_NS_LONG));
    EXPECT_EQ(NameSpaceOf(fs1, "SYS:APPS"), NW_NS_LONG);
    EXPECT_EQ(NameSpaceOf(fs1, "FS1/SYS:APPS"), NW_NS_LONG);
    EXPECT_EQ(NameSpaceOf(fs1, "VOL1:X"), NW_NS_DOS);
    EXPECT_EQ(NameSpaceOf(fs2, "SYS:LOGIN"), NW_NS_DOS);
}

TEST_F(DirectoriesTest, ListsSubdirectoriesSortedWithoutRegardToCase) {
    const auto list = ListDirectories(fs1, "SYS:APPS");
    // Sorting ignores case, so "Alpha" precedes "beta", and the dot name sorts first. The file
    // readme.txt is left out.
    EXPECT_EQ(names(list), (std::vector<std::string>{".cache", "Alpha", "beta", "zeta"}));
    for (const auto& entry : list)
        EXPECT_NE(entry.attributes & FA_DIRECTORY, 0u) << entry.name;
    EXPECT_NE(list[0].attributes & FA_HIDDEN, 0u) << "hidden folders are listed with their attribute";
    // With the full-path flag each name gets the path as given plus a backslash; a trailing
    // backslash in the input is not doubled.
    EXPECT_EQ(names(ListDirectories(fs1, "SYS:APPS", true)),
              (std::vector<std::string>{"SYS:APPS\\.cache", "SYS:APPS\\Alpha", "SYS:APPS\\beta", "SYS:APPS\\zeta"}));
    EXPECT_EQ(names(ListDirectories(fs1, "SYS:APPS\\", true)).front(), "SYS:APPS\\.cache");
    EXPECT_EQ(names(ListDirectories(fs2, "SYS:")), (std::vector<std::string>{"HOME", "LOGIN", "MAIL", "PUBLIC"}))
        << "a volume without long names lists upper case; a user without File scan on the volume sees the folders "
           "that lead to its rights";
    EXPECT_EQ(
        names(ListDirectories(fs1, "SYS:")),
        (std::vector<std::string>{"Apps", "Empty", "ETC", "FilesOnly", "HOME", "LOGIN", "MAIL", "PUBLIC", "SYSTEM"}))
        << "a supervisor sees every folder";
}

TEST_F(DirectoriesTest, AnEmptyFolderIsNotAFailure) {
    EXPECT_TRUE(ListDirectories(fs1, "SYS:EMPTY").empty());
    EXPECT_TRUE(ListDirectories(fs1, "SYS:FILESONLY").empty());
    // Missing folders, an unknown volume, paths climbing above the volume root and a link leaving
    // the volume all throw when the directory handle is created. None of them yields an empty
    // list.
    const char* unreadable[] = {"SYS:NOWHERE", "NOVOL:X", "SYS:..", "SYS:APPS\\..\\..", "SYS:OUTSIDE"};
    fs::create_symlink(dir, sys1 / "OUTSIDE");
    for (const char* path : unreadable) {
        try {
            ListDirectories(fs1, path);
            ADD_FAILURE() << path << " listed";
        } catch (const TNWException& e) {
            EXPECT_NE(std::string(e.what()).find("Error creating directory handle"), std::string::npos) << path;
            EXPECT_NE(e.ErrorCode, 0) << path;
        }
    }
    // An invalid connection handle also throws.
    EXPECT_THROW(ListDirectories(999, "SYS:APPS"), TNWException);
}

TEST_F(DirectoriesTest, LinksAreNotListed) {
    fs::create_directory_symlink(dir, sys1 / "Apps" / "link-out");
    fs::create_directory_symlink(sys1 / "Empty", sys1 / "Apps" / "link-in");
    // Links to folders are left out of the listing, whether they point outside the volume or to a
    // folder inside it.
    EXPECT_EQ(names(ListDirectories(fs1, "SYS:APPS")), (std::vector<std::string>{".cache", "Alpha", "beta", "zeta"}));
}

TEST_F(DirectoriesTest, SubdirectoriesWithAndWithoutTheModule) {
    for (const bool module : {true, false}) {
        setModuleLoaded(module);
        const struct {
            const char* path;
            bool has;
        } cases[] = {{"SYS:APPS", true}, {"SYS:EMPTY", false}, {"SYS:FILESONLY", false}, {"SYS:", true}};
        for (const auto& c : cases)
            EXPECT_EQ(HasSubdirectories(fs1, c.path), c.has) << c.path << (module ? " with" : " without") << " module";
        EXPECT_THROW(HasSubdirectories(fs1, "SYS:NOWHERE"), TNWException) << (module ? "with" : "without");
    }
}

TEST_F(DirectoriesTest, EntryExistsFindsFilesOnly) {
    const struct {
        const char* directory;
        const char* name;
        bool exists;
    } cases[] = {
        {"SYS:FILESONLY", "A.TXT", true},     {"SYS:FILESONLY", "a.txt", true}, {"SYS:FILESONLY", ".HIDDEN", true},
        {"SYS:FILESONLY", "B.TXT", false},    {"SYS:", "APPS", false},          {"SYS:NOWHERE", "A.TXT", false},
        {"FS1/SYS:FILESONLY", "A.TXT", true},
    };
    // EntryExists takes a connection reference, not a handle. It matches names without regard to
    // case and finds hidden files, but not folders. It accepts a server-qualified directory and
    // returns false for a missing directory or a bad reference; only an empty name throws.
    for (const auto& c : cases)
        EXPECT_EQ(EntryExists(fs1Ref, c.directory, c.name), c.exists) << c.directory << " " << c.name;
    EXPECT_FALSE(EntryExists(999, "SYS:FILESONLY", "A.TXT"));
    EXPECT_THROW(EntryExists(fs1Ref, "SYS:FILESONLY", ""), std::invalid_argument);
}

TEST_F(DirectoriesTest, AHandleScansTheFolderAsItWasAtItsFirstScan) {
    NWDirHandle dh = 0;
    ASSERT_EQ(client->allocateDirHandle(fs1, "SYS:APPS", NW_NS_LONG, dh), 0);
    // -1 starts a scan; each call stores the position back into sequence for the next one.
    std::int32_t sequence = -1;
    DirEntry entry;
    // SA_HIDDEN lets .cache through, and SA_SUBDIR_ONLY leaves readme.txt out.
    ASSERT_EQ(client->scanDirEntries(fs1, dh, NW_NS_LONG, SA_SUBDIR_ONLY | SA_HIDDEN, sequence, "*", entry), 0);
    EXPECT_EQ(entry.name, ".cache");
    // Both changes come after the first step. The handle keeps its first snapshot, so Added never
    // appears and zeta is still returned.
    fs::create_directories(sys1 / "Apps" / "Added");
    fs::remove(sys1 / "Apps" / "zeta");
    std::vector<std::string> rest;
    while (client->scanDirEntries(fs1, dh, NW_NS_LONG, SA_SUBDIR_ONLY | SA_HIDDEN, sequence, "*", entry) == 0)
        rest.push_back(entry.name);
    EXPECT_EQ(rest, (std::vector<std::string>{"Alpha", "beta", "zeta"})) << "no entry skipped or seen twice";
    // Releasing the handle drops its snapshot, so the fresh listing below reads the folder anew.
    EXPECT_EQ(client->releaseDirHandle(fs1, dh), 0);
    EXPECT_EQ(names(ListDirectories(fs1, "SYS:APPS")), (std::vector<std::string>{".cache", "Added", "Alpha", "beta"}))
        << "a new listing sees the change";
}
