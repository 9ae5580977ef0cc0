// The bindery context: the context list, and applying it on the emulated network.

#include "config/server/BinderyContext.h"
#include "base/AtomicFile.h"
#include "tests/support/TestNetwork.h"

#include <fstream>
#include <sstream>

using namespace kelmo::config;
using namespace kelmo::netware;

namespace {

// Empty entries from leading or repeated semicolons are dropped. Joining puts a semicolon after
// every entry, so an empty list joins to an empty string.
TEST(ContextList, SplitsAtSemicolonsAndJoinsWithATrailingOne) {
    EXPECT_EQ(SplitContextList("Sales.Acme;Acme;"), (std::vector<std::string>{"Sales.Acme", "Acme"}));
    EXPECT_EQ(SplitContextList(";;A"), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(SplitContextList("").empty());
    EXPECT_EQ(JoinContextList({"Sales.Acme", "Acme"}), "Sales.Acme;Acme;");
    EXPECT_EQ(JoinContextList({}), "");
}

// Built on the emulated network fixture, which supplies loginTo, writeFile and serverFolder.
class BinderyContextTest : public kelmo::netware::testing::TestNetwork {
protected:
    std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path Autoexec(const std::string& server) {
        // The start-up file is SYS/SYSTEM/AUTOEXEC.NCF under the emulated server's folder.
        return serverFolder(server) / "SYS" / "SYSTEM" / "AUTOEXEC.NCF";
    }
};

TEST_F(BinderyContextTest, ApplyReachesTheRunningServerTheStartupFileAndItsBackup) {
    const NWConnRef ref = loginTo("FS1", "Admin.Acme");
    const std::string old = "file server name FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n";
    writeFile(Autoexec("FS1"), old);
    TSetCmdList parameters;
    // Returns the running server's value as written, here without a trailing semicolon, and fills
    // parameters, which ApplyBinderyContext is then given.
    EXPECT_EQ(LoadBinderyContext(ref, parameters), "Sales.Acme;Acme");

    // The server takes the new value, and the start-up file's Set Bindery Context line is
    // rewritten while the other lines and the CR LF endings stay. The previous file is kept as
    // AUTOEXEC.BAK.
    const ContextApplyResult result = ApplyBinderyContext(ref, parameters, "Acme;");
    EXPECT_TRUE(result.parameterFound);
    EXPECT_EQ(result.setError, "");
    EXPECT_EQ(result.fileError, "");
    TSetCmdList reread;
    EXPECT_EQ(LoadBinderyContext(ref, reread), "Acme;");
    EXPECT_EQ(Read(Autoexec("FS1")), "file server name FS1\r\nSet Bindery Context = Acme;\r\nmount all\r\n");
    EXPECT_EQ(Read(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), old);
}

TEST_F(BinderyContextTest, AMissingStartupFileIsReportedAfterTheServerTookTheValue) {
    const NWConnRef ref = loginTo("FS1", "Admin.Acme");
    TSetCmdList parameters;
    LoadBinderyContext(ref, parameters);
    // With no AUTOEXEC.NCF the server still takes the value and only fileError is set, so the two
    // errors are reported separately.
    const ContextApplyResult result = ApplyBinderyContext(ref, parameters, "Acme;");
    EXPECT_EQ(result.setError, "");
    EXPECT_NE(result.fileError, "");
    TSetCmdList reread;
    EXPECT_EQ(LoadBinderyContext(ref, reread), "Acme;");
}

// A list the parameter cannot hold is refused with the limit before the server or the start-up file is touched.
TEST_F(BinderyContextTest, AContextTheParameterCannotHoldIsRefusedWithTheLimit) {
    const NWConnRef ref = loginTo("FS1", "Admin.Acme");
    const std::string old = "Set Bindery Context = Sales.Acme;Acme\r\n";
    writeFile(Autoexec("FS1"), old);
    // 256 characters is one over the 255 limit. The ESC is reported in hex at position 12, counted
    // from 1.
    const struct {
        std::string value;
        const char* said;
    } cases[] = {
        {std::string(256, 'A'), "at most 255 characters, not 256"},
        {"Sales.Acme;\x1B[2J", "0x1B at position 12"},
    };
    for (const auto& c : cases) {
        TSetCmdList parameters;
        LoadBinderyContext(ref, parameters);
        const ContextApplyResult result = ApplyBinderyContext(ref, parameters, c.value);
        EXPECT_NE(result.setError.find(c.said), std::string::npos) << result.setError;
        TSetCmdList reread;
        // Neither the server's value nor the start-up file changed.
        EXPECT_EQ(LoadBinderyContext(ref, reread), "Sales.Acme;Acme");
        EXPECT_EQ(Read(Autoexec("FS1")), old);
    }
}

TEST_F(BinderyContextTest, AServerWithoutTheParameterIsLeftAlone) {
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    writeFile(Autoexec("FS2"), "mount all\r\n");
    TSetCmdList parameters;
    // FS2 offers no Bindery Context parameter: Load gives no value, and Apply writes neither the
    // file nor a backup.
    EXPECT_FALSE(LoadBinderyContext(ref, parameters).has_value());
    EXPECT_FALSE(ApplyBinderyContext(ref, parameters, "Acme;").parameterFound);
    EXPECT_EQ(Read(Autoexec("FS2")), "mount all\r\n");
    EXPECT_FALSE(std::filesystem::exists(serverFolder("FS2") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"));
}

TEST_F(BinderyContextTest, TypelessNames) {
    loginTo("FS1", "Admin.Acme");
    // Type prefixes such as OU= and O= are dropped; a name without them is unchanged.
    EXPECT_EQ(TypelessName("OU=Sales.O=Acme"), "Sales.Acme");
    EXPECT_EQ(TypelessName("Sales.Acme"), "Sales.Acme");
}

} // namespace
