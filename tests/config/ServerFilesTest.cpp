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
        {"SUPERVISOR", terminal, true},
        {"SUPERVISOR", shellConfig, true},
        {"JNOWAK", terminal, false},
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
            EXPECT_EQ(HostPathForWriting(c.path), HostPathOf(c.path));
            continue;
        }
        try {
            HostPathForWriting(c.path);
            ADD_FAILURE() << "a path to write was given";
        } catch (const EConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
        }
    }
    // A host path is the caller's own business.
    EXPECT_EQ(HostPathForWriting("/tmp/VELDAR.CFG"), "/tmp/VELDAR.CFG");
}

} // namespace
