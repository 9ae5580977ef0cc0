#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/ConfigFile.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/ServerState.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
using kelmo::netware::testing::TestPassword;
namespace fs = std::filesystem;
using kelmo::netware::emulation::EmulatedNetWare;
using kelmo::netware::emulation::NetworkAdmin;

class FileRightsTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        NetworkAdmin admin(client->network());
        admin.addUser("FS2", "MWISNIEWSKA", false);
        admin.setPassword("FS2", "MWISNIEWSKA", TestPassword);
        fs2 = loginTo("FS2", "SUPERVISOR");
        NWConnHandle handle = open(fs2);
        NWObjectId id = 0;
        ASSERT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), 0);
        char name[16];
        std::snprintf(name, sizeof name, "%X", id);
        mailbox = std::string("\\\\FS2\\SYS\\MAIL\\") + name;
        mailboxFolder = std::string("SYS:MAIL\\") + name;
        ASSERT_EQ(client->createDirectory(handle, 0, mailboxFolder, 0xFF), 0);
        client->closeConnection(handle);
        ASSERT_EQ(client->writeFile(mailbox + "\\MSG1", "Subject: x\r\n"), 0);
        ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "mount all\r\n"), 0);
        ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", "x"), 0);
    }

    // Logs the workstation's FS2 connection in as the user; an empty name logs it out.
    void actAs(const std::string& user) {
        if (user.empty())
            ASSERT_EQ(client->logout(fs2), 0);
        else
            ASSERT_EQ(client->login(fs2, user, TestPassword), 0);
    }

    NWConnRef fs2 = 0;
    std::string mailbox;       // UNC
    std::string mailboxFolder; // NetWare path
};

TEST_F(FileRightsTest, WhoReadsAndWritesWhat) {
    const struct {
        const char* user;
        std::string path;
        NWCCode read;
        NWCCode write;
    } cases[] = {
        {"JNOWAK", mailbox + "\\MSG1", NW_OK, NW_OK},
        {"MWISNIEWSKA", mailbox + "\\MSG1", ACCESS_DENIED, NO_OPEN_PRIVILEGE},
        {"SUPERVISOR", mailbox + "\\MSG1", NW_OK, NW_OK},
        {"JNOWAK", "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", NW_OK, NO_OPEN_PRIVILEGE},
        {"SUPERVISOR", "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", NW_OK, NW_OK},
        {"JNOWAK", "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", NW_OK, NW_OK},
        {"", "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", NW_OK, NO_OPEN_PRIVILEGE},
        {"", mailbox + "\\MSG1", ACCESS_DENIED, NO_OPEN_PRIVILEGE},
        {"JNOWAK", "\\\\FS2\\SYS\\LOGIN\\MISSING", INVALID_PATH, NW_OK},
    };
    for (const auto& c : cases) {
        actAs(c.user);
        std::string content;
        EXPECT_EQ(client->readFile(c.path, content), c.read) << c.user << " reads " << c.path;
        EXPECT_EQ(client->writeFile(c.path, "changed"), c.write) << c.user << " writes " << c.path;
        std::string host;
        EXPECT_EQ(client->localPath(c.path, host), c.read == INVALID_PATH ? NW_OK : c.read) << c.user << " " << c.path;
        // A program that writes the host file itself (configuration tools, the uninstaller) asks for a path to
        // write: the same refusals as writeFile, also after a logout.
        EXPECT_EQ(client->localPathForWriting(c.path, host), c.write) << c.user << " " << c.path;
    }
}

TEST_F(FileRightsTest, OthersCannotListOrCreateInAMailbox) {
    actAs("MWISNIEWSKA");
    NWConnHandle handle = open(fs2);
    NWDirHandle dh = 0;
    EXPECT_EQ(client->allocateDirHandle(handle, mailboxFolder, NW_NS_DOS, dh), ACCESS_DENIED);
    EXPECT_EQ(client->createDirectory(handle, 0, "SYS:MAIL\\1\\X", 0xFF), NO_OPEN_PRIVILEGE);
    EXPECT_EQ(client->allocateDirHandle(handle, "SYS:MAIL", NW_NS_DOS, dh), NW_OK) << "the mail folder itself is open";
    client->closeConnection(handle);
}

TEST_F(FileRightsTest, StartUpFileNeedsConsoleRights) {
    actAs("JNOWAK");
    std::string failure;
    EXPECT_FALSE(UpdateConfigFile(fs2, "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "Set Time Zone", false, "CET", failure));
    EXPECT_NE(failure.find("sufficient rights"), std::string::npos) << failure;
    std::string content;
    ASSERT_EQ(client->readFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", content), 0);
    EXPECT_EQ(content, "mount all\r\n");
    actAs("SUPERVISOR");
    EXPECT_TRUE(UpdateConfigFile(fs2, "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "Set Time Zone", false, "CET", failure))
        << failure;
}

TEST_F(FileRightsTest, AFileLockedByOneProgramIsRefusedToAnother) {
    EmulatedNetWare other(dir / "network", dir / "workstation.json");
    const std::string file = "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG";
    ASSERT_EQ(client->lockFile(file), 0);
    EXPECT_EQ(client->lockFile("\\\\fs2\\sys\\login\\veldar.cfg"), 0) << "locking again is no fault";
    std::string content;
    EXPECT_EQ(other.readFile(file, content), FILE_LOCKED);
    EXPECT_EQ(other.writeFile(file, "theirs"), FILE_LOCKED);
    EXPECT_EQ(other.lockFile(file), FILE_LOCKED);
    EXPECT_EQ(client->writeFile(file, "mine"), 0) << "the holder works on";
    EXPECT_EQ(other.readFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", content), 0) << "other files stay open";
    EXPECT_EQ(other.unlockFile(file), INVALID_PARAMETER);
    ASSERT_EQ(client->unlockFile(file), 0);
    EXPECT_EQ(other.readFile(file, content), 0);
    EXPECT_EQ(content, "mine");
    EXPECT_EQ(other.lockFile(file), 0);
    EXPECT_EQ(client->writeFile(file, "x"), FILE_LOCKED);
}

TEST_F(FileRightsTest, DamagedOrHandEditedStateIsReportedWithItsFile) {
    // A JSON state file put into the server's folder is imported on the next use; a bad one is refused.
    const fs::path state = serverFolder("FS1") / "server.json";
    std::string text;
    client->network().read("FS1", [&](const emulation::ServerState& s) { text = s.toJson().dump(2); });
    const auto at = text.find("\"name\": \"SYS\"");
    ASSERT_NE(at, std::string::npos);
    const struct {
        std::string content;
        const char* what;
    } cases[] = {
        {std::string(text).replace(at, 13, "\"name\": \"..\""), "invalid volume name"},
        {std::string(text).replace(at, 13, "\"name\": \"A/B\""), "invalid volume name"},
        {"{ not json", "not valid JSON"},
        {"{}", ""},
    };
    NetworkAdmin admin(client->network());
    const NWConnHandle fs1 = open(loginTo("FS1", "Admin.Acme"));
    for (const auto& c : cases) {
        writeFile(state, c.content);
        try {
            admin.addVolume("FS1", "VOL2", false);
            ADD_FAILURE() << c.what;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(state.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
        int number = 0;
        EXPECT_NE(client->volumeNumber(fs1, "SYS", number), NW_OK);
    }
    writeFile(dir / "workstation.json", "[1, 2]");
    try {
        client->workstation().read();
        ADD_FAILURE() << "a damaged workstation file read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "workstation.json").string()), std::string::npos) << e.what();
    }
}
