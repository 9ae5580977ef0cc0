/*
 * Checks volumes and paths through the client API: FS1 through an administrator connection and FS2
 * through an ordinary user's. The tests cover volume numbers and name spaces, directory handles,
 * and scans filtered by attributes and patterns. They also cover resolving UNC and server paths to
 * host files, refusing paths that leave their volume, and what an unauthenticated connection may
 * reach. Parsing, directory creation, trustees, and the mapping of Windows-1250 names to UTF-8
 * host names are covered too. SetUp gives SYS on FS1 a mixed-case Docs folder, so DOS upper-casing
 * and long-name case can be seen.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"

#include <algorithm>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;

class VolumesTest : public TestNetwork {
protected:
    // Docs gets two subfolders and three files, one of them starting with a dot; the scans below
    // count exactly these.
    void SetUp() override {
        TestNetwork::SetUp();
        fs1 = open(loginTo("FS1", "Admin.Acme"));
        fs2 = open(loginTo("FS2", "JNOWAK"));
        const fs::path sys = serverFolder("FS1") / "SYS";
        fs::create_directories(sys / "Docs" / "Menu");
        fs::create_directories(sys / "Docs" / "Apps");
        writeFile(sys / "Docs" / "readme.txt", "x");
        writeFile(sys / "Docs" / "NOEXT", "x");
        writeFile(sys / "Docs" / ".hidden", "x");
    }

    // Names that a scan of SYS:DOCS answers, and the code it ends with.
    std::vector<std::string> scan(std::uint8_t nameSpace, std::uint32_t attributes, const std::string& pattern,
                                  NWCCode& last) {
        // Starts the scan from sequence -1 and calls scanDirEntries, which moves the sequence on,
        // until it returns a non-zero code. That code is left in last, and the directory handle is
        // always released.
        NWDirHandle dh = 0;
        EXPECT_EQ(client->allocateDirHandle(fs1, "SYS:DOCS", nameSpace, dh), 0);
        std::vector<std::string> names;
        std::int32_t sequence = -1;
        DirEntry entry;
        while ((last = client->scanDirEntries(fs1, dh, nameSpace, attributes, sequence, pattern, entry)) == 0)
            names.push_back(entry.name);
        EXPECT_EQ(client->releaseDirHandle(fs1, dh), 0);
        return names;
    }

    // Handles to the administrator's FS1 connection and the ordinary user's FS2 connection.
    NWConnHandle fs1 = 0, fs2 = 0;
};

TEST_F(VolumesTest, VolumesByNumberAndName) {
    int number = -1;
    // Lower case and a trailing colon are accepted.
    EXPECT_EQ(client->volumeNumber(fs1, "sys:", number), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(client->volumeNumber(fs1, "VOL9", number), VOLUME_NOT_EXIST);
    std::string name;
    EXPECT_EQ(client->volumeName(fs1, 0, name), 0);
    EXPECT_EQ(name, "SYS");
    // An unused volume number answers success with an empty name rather than an error.
    EXPECT_EQ(client->volumeName(fs1, 7, name), 0);
    EXPECT_EQ(name, "");
    std::vector<std::uint8_t> spaces;
    EXPECT_EQ(client->volumeNameSpaces(fs1, "SYS", spaces), 0);
    // FS1's SYS reports two name spaces and FS2's only 0, which is why the next test's long-name
    // handle on FS2 is refused.
    EXPECT_EQ(spaces, (std::vector<std::uint8_t>{0, 4}));
    EXPECT_EQ(client->volumeNameSpaces(fs2, "SYS:", spaces), 0);
    EXPECT_EQ(spaces, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(client->serverName(fs2, name), 0);
    EXPECT_EQ(name, "FS2");
}

TEST_F(VolumesTest, LongNameSpaceOnlyWhereLoaded) {
    NWDirHandle dh = 0;
    EXPECT_EQ(client->allocateDirHandle(fs2, "SYS:LOGIN", NW_NS_LONG, dh), INVALID_NAME_SPACE);
    EXPECT_EQ(client->allocateDirHandle(fs2, "SYS:LOGIN", NW_NS_DOS, dh), 0);
    EXPECT_EQ(client->releaseDirHandle(fs2, dh), 0);
    // A released handle is gone, so releasing it again fails.
    EXPECT_EQ(client->releaseDirHandle(fs2, dh), INVALID_DIR_HANDLE);
    EXPECT_EQ(client->allocateDirHandle(fs1, "SYS:NOWHERE", NW_NS_DOS, dh), INVALID_PATH);
}

TEST_F(VolumesTest, ScansEndWithNoMoreEntries) {
    NWCCode last = 0;
    // The long name space keeps the host's case, while the DOS scans below give upper-case names.
    EXPECT_EQ(scan(NW_NS_LONG, SA_SUBDIR_ONLY | SA_HIDDEN | SA_SYSTEM, "*", last),
              (std::vector<std::string>{"Apps", "Menu"}));
    EXPECT_EQ(last, NO_MORE_ENTRIES);
    EXPECT_EQ(scan(NW_NS_DOS, SA_SUBDIR_ONLY, "*", last), (std::vector<std::string>{"APPS", "MENU"}));
    EXPECT_EQ(scan(NW_NS_DOS, 0, "*", last), (std::vector<std::string>{"NOEXT", "README.TXT"}));
    // The dot-named file shows only when SA_HIDDEN is asked for.
    EXPECT_EQ(scan(NW_NS_DOS, SA_HIDDEN, "*", last), (std::vector<std::string>{".HIDDEN", "NOEXT", "README.TXT"}));
    // "*." matches only names without an extension.
    EXPECT_EQ(scan(NW_NS_DOS, 0, "*.", last), (std::vector<std::string>{"NOEXT"}));
    EXPECT_EQ(scan(NW_NS_DOS, 0, "readme.txt", last), (std::vector<std::string>{"README.TXT"}));
    // Folders and visible files together: two folders plus two files make 4, and the hidden file
    // is left out.
    EXPECT_EQ(scan(NW_NS_LONG, SA_SUBDIR_FILES, "*", last).size(), 4u);
    EXPECT_EQ(last, NO_MORE_ENTRIES);
}

TEST_F(VolumesTest, ResolvesUncAndServerPathsWithoutRegardToCase) {
    const std::string expected = (serverFolder("FS1") / "SYS" / "Docs" / "readme.txt").string();
    // Backslash UNC, any case, forward slashes, the server/volume: form, and paths with .. and .
    // segments all reach the same host file.
    const char* paths[] = {"\\\\FS1\\SYS\\DOCS\\README.TXT",
                           "\\\\fs1\\sys\\docs\\ReadMe.Txt",
                           "//Fs1/Sys/Docs/readme.txt",
                           "FS1/SYS:DOCS\\README.TXT",
                           "\\\\FS1\\SYS\\DOCS\\MENU\\..\\README.TXT",
                           "\\\\FS1\\SYS\\.\\DOCS\\.\\README.TXT"};
    for (const char* path : paths) {
        std::string host;
        EXPECT_EQ(client->localPath(path, host), 0) << path;
        EXPECT_EQ(host, expected) << path;
    }
    std::string host;
    EXPECT_EQ(client->localPath("\\\\FS1\\SYS\\DOCS\\NEWFILE.TXT", host), 0) << "a file yet to be written";
    // The existing folder is matched to its host case (Docs), while the new file's name stays as
    // typed.
    EXPECT_EQ(host, (serverFolder("FS1") / "SYS" / "Docs" / "NEWFILE.TXT").string());
}

TEST_F(VolumesTest, RefusesPathsThatLeaveTheirVolume) {
    // OUT is a symbolic link on the volume pointing outside it; a path through it is refused like
    // a .. escape.
    fs::create_symlink(dir, serverFolder("FS1") / "SYS" / "OUT");
    const char* paths[] = {"\\\\FS1\\SYS\\..\\server.json", "\\\\FS1\\SYS\\DOCS\\..\\..\\VOL1",
                           "FS1/SYS:..\\..\\..\\etc", "\\\\FS1\\SYS\\OUT\\workstation.json", "\\\\FS1\\SYS\\...\\X"};
    for (const char* path : paths) {
        std::string host;
        EXPECT_EQ(client->localPath(path, host), INVALID_PATH) << path;
    }
    NWDirHandle dh = 0;
    EXPECT_EQ(client->allocateDirHandle(fs1, "SYS:..", NW_NS_DOS, dh), INVALID_PATH);
    EXPECT_EQ(client->createDirectory(fs1, 0, "SYS:..\\ESCAPE", 0xFF), INVALID_PATH);
    // The refused creation made nothing on the host outside the volume.
    EXPECT_FALSE(fs::exists(serverFolder("FS1") / "ESCAPE"));
}

TEST_F(VolumesTest, UnauthenticatedConnectionsReachOnlyLogin) {
    // Logs out the FS2 connection, leaving it unauthenticated.
    client->logout(loginTo("FS2", "JNOWAK"));
    std::string host;
    EXPECT_EQ(client->localPath("\\\\FS2\\SYS\\LOGIN", host), 0);
    // A folder needs search rights and a file needs open rights, so the two paths fail with
    // different codes.
    EXPECT_EQ(client->localPath("\\\\FS2\\SYS\\SYSTEM", host), NO_SEARCH_PRIVILEGE) << "a folder is scanned";
    EXPECT_EQ(client->localPath("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", host), NO_OPEN_PRIVILEGE);
    EXPECT_EQ(client->localPath("\\\\FS9\\SYS\\LOGIN", host), UNKNOWN_SERVER);
}

TEST_F(VolumesTest, ParsesServerAndClientPaths) {
    std::string server, volume, directory;
    NWConnHandle handle = 0;
    // parseServerPath opens a connection to the server it finds; the handle is closed below.
    ASSERT_EQ(client->parseServerPath("fs1/SYS:PUBLIC\\MENU", server, handle, volume, directory), 0);
    EXPECT_EQ(server, "FS1");
    EXPECT_EQ(volume, "SYS");
    EXPECT_EQ(directory, "PUBLIC\\MENU");
    client->closeConnection(handle);
    EXPECT_EQ(client->parseServerPath("FS9/SYS:X", server, handle, volume, directory), UNKNOWN_SERVER);

    std::string netWarePath;
    ASSERT_EQ(client->parseClientPath("\\\\FS1\\SYS\\DOCS\\MENU", handle, netWarePath), 0);
    EXPECT_EQ(netWarePath, "SYS:DOCS\\MENU");
    client->closeConnection(handle);
    // A volume path with no server part is not a client path.
    EXPECT_EQ(client->parseClientPath("SYS:DOCS", handle, netWarePath), INVALID_PATH);
}

TEST_F(VolumesTest, CreatesDirectoriesAndGrantsTrustees) {
    EXPECT_EQ(client->createDirectory(fs1, 0, "SYS:MAIL\\1000006", 0xFB), 0);
    EXPECT_TRUE(fs::is_directory(serverFolder("FS1") / "SYS" / "MAIL" / "1000006"));
    EXPECT_EQ(client->createDirectory(fs1, 0, "SYS:MAIL\\1000006", 0xFB), FILE_EXISTS);
    EXPECT_EQ(client->createDirectory(fs1, 0, "SYS:NOPE\\X", 0xFB), INVALID_PATH);

    NWObjectId id = 0;
    ASSERT_EQ(client->objectId(fs1, "JKOWALSKI", OT_USER, id), 0);
    EXPECT_EQ(client->addTrustee(fs1, 0, "SYS:MAIL\\1000006", id, 0xDF), 0);
    // Lower case names the same folder, and a second addTrustee for the same object replaces its
    // rights, so the list still holds one entry with 0xDB.
    EXPECT_EQ(client->addTrustee(fs1, 0, "sys:mail\\1000006", id, 0xDB), 0) << "replaces the rights";
    std::vector<TrusteeEntry> list;
    ASSERT_EQ(client->trustees(fs1, "SYS:MAIL\\1000006", list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].objectId, id);
    EXPECT_EQ(list[0].rights, 0xDB);
    // Runs on the ordinary user's FS2 connection.
    EXPECT_EQ(client->addTrustee(fs2, 0, "SYS:MAIL", 1, TR_CREATE), NO_MODIFY_PRIVILEGE)
        << "JNOWAK has no Access control right there";
}

TEST_F(VolumesTest, PolishDirectoryNamesCrossBetweenHostAndClient) {
    // The host keeps UTF-8 names; the client speaks Windows-1250 ("KSIĘGOWOŚĆ", "Raport.txt").
    fs::create_directories(serverFolder("FS1") / "SYS" / "Docs" / "Księgowość");
    writeFile(serverFolder("FS1") / "SYS" / "Docs" / "Księgowość" / "Raport.txt", "x");
    NWCCode last = 0;
    // The DOS scan gives the Windows-1250 name in upper case, while the long scan keeps the host's
    // case.
    EXPECT_EQ(scan(NW_NS_DOS, SA_SUBDIR_ONLY, "*", last),
              (std::vector<std::string>{"APPS", "KSI\xCAGOWO\x8C\xC6", "MENU"}));
    EXPECT_EQ(scan(NW_NS_LONG, SA_SUBDIR_ONLY, "K*", last), (std::vector<std::string>{"Ksi\xEAgowo\x9C\xE6"}));
    std::string host;
    ASSERT_EQ(client->localPath("\\\\FS1\\SYS\\DOCS\\KSI\xCAGOWO\x8C\xC6\\RAPORT.TXT", host), 0);
    EXPECT_EQ(host, (serverFolder("FS1") / "SYS" / "Docs" / "Księgowość" / "Raport.txt").string());
    // The client sends the name in Windows-1250, and the host folder is created under its UTF-8
    // form.
    EXPECT_EQ(client->createDirectory(fs1, 0,
                                      "SYS:DOCS\\\xA3\xD3"
                                      "D\xAF",
                                      0xFF),
              0); // ŁÓDŻ
    EXPECT_TRUE(fs::is_directory(serverFolder("FS1") / "SYS" / "Docs" / "ŁÓDŻ"));
}
