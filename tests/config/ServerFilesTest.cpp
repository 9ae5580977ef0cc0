// Where the configuration programs read and write a server's files: a write goes only where the
// workstation's connection may write.

#include "config/server/ServerFiles.h"
#include "config/ConfigError.h"
#include "tests/support/TestNetwork.h"

using namespace kelmo::config;
using namespace kelmo::netware;

namespace {

class ServerFilesTest : public kelmo::netware::testing::TestNetwork {};

TEST_F(ServerFilesTest, AServerFileIsWrittenOnlyWhereTheConnectionMayWrite) {
    const std::string shellConfig = LoginFileUnc("FS2", ShellConfigFileName);
    const std::string terminal = "\\\\FS2\\SYS\\SYSTEM\\telsrv.cfg";
    writeFile(serverFolder("FS2") / "SYS" / "LOGIN" / ShellConfigFileName, "[Settings]\r\n");
    struct Case {
        const char* user; // empty: attached, not logged in
        std::string path;
        bool writable;
    };
    const Case cases[] = {
        {"SUPERVISOR", terminal, true}, {"SUPERVISOR", shellConfig, true}, {"JNOWAK", terminal, false},
        {"JNOWAK", shellConfig, false}, // everyone reads SYS:LOGIN; only a supervisor writes there
        {"", shellConfig, false},
    };
    const NWConnRef fs2 = attachTo("FS2");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.path);
        if (*c.user)
            ASSERT_EQ(client->login(fs2, c.user, kelmo::netware::testing::TestPassword), 0);
        else
            ASSERT_EQ(client->logout(fs2), 0);
        if (c.writable) {
            EXPECT_EQ(HostPathForWriting(c.path).str(), HostPathOf(c.path));
            continue;
        }
        try {
            HostPathForWriting(c.path);
            ADD_FAILURE() << "a path to write was given";
        } catch (const EConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
        }
    }
    // A path on this machine is no server file: it is written as it is, never through this.
    EXPECT_THROW(HostPathForWriting("/tmp/VELDAR.CFG"), EConfigError);
    EXPECT_EQ(HostPathOf("/tmp/VELDAR.CFG"), "/tmp/VELDAR.CFG");
}

TEST_F(ServerFilesTest, ADriveLetterLeadsThroughTheWorkstationsMappings) {
    const NWConnRef fs2 = loginTo("FS2", "SUPERVISOR");
    const NWConnHandle handle = open(fs2);
    ASSERT_EQ(client->mapDrive(6, handle, "SYS:"), 0);
    client->closeConnection(handle);
    EXPECT_TRUE(IsServerPath("F:\\SYSTEM\\telsrv.cfg"));
    WriteServerFile("F:\\SYSTEM\\telsrv.cfg", "password=\r\n");
    EXPECT_TRUE(std::filesystem::exists(serverFolder("FS2") / "SYS" / "SYSTEM" / "telsrv.cfg"));
    try {
        HostPathOf("G:\\SYSTEM\\telsrv.cfg");
        ADD_FAILURE() << "a drive that maps nothing was taken for a file";
    } catch (const EConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("G:"), std::string::npos) << error.what();
    }
}

} // namespace
