// The bindery context: the start-up file's line, the context list, and applying on the emulated network.

#include "config/BinderyContext.h"
#include "TestNetwork.h"
#include "menu/AtomicFile.h"

#include <fstream>
#include <sstream>

using namespace kelmo::config;
using namespace kelmo::netware;

namespace {

struct LineCase {
    const char* name;
    std::string before;
    std::string after;
};

class ReplaceSetLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReplaceSetLineTable, Rewrites) {
    EXPECT_EQ(ReplaceSetLine(GetParam().before, "Set Bindery Context", "Sales.Acme;Acme;"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceSetLineTable,
    ::testing::Values(
        LineCase{"AppendedWhenMissing", "file server name FS1\r\nmount all\r\n",
                 "file server name FS1\r\nmount all\r\nSet Bindery Context = Sales.Acme;Acme;\r\n"},
        LineCase{"EveryMatchReplacedAnySpacingOrCase",
                 "set bindery context=Old\r\nload X\nSETBINDERY  CONTEXT =  Older\r\n",
                 "Set Bindery Context = Sales.Acme;Acme;\r\nload X\r\nSet Bindery Context = Sales.Acme;Acme;\r\n"},
        LineCase{
            "CommentsNeverMatch", "# Set Bindery Context = A\r\n; set bindery context = B\r\n",
            "# Set Bindery Context = A\r\n; set bindery context = B\r\nSet Bindery Context = Sales.Acme;Acme;\r\n"},
        LineCase{"EmptyFile", "", "Set Bindery Context = Sales.Acme;Acme;\r\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ContextList, SplitsAtSemicolonsAndJoinsWithATrailingOne) {
    EXPECT_EQ(SplitContextList("Sales.Acme;Acme;"), (std::vector<std::string>{"Sales.Acme", "Acme"}));
    EXPECT_EQ(SplitContextList(";;A"), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(SplitContextList("").empty());
    EXPECT_EQ(JoinContextList({"Sales.Acme", "Acme"}), "Sales.Acme;Acme;");
    EXPECT_EQ(JoinContextList({}), "");
}

class BinderyContextTest : public kelmo::netware::testing::TestNetwork {
protected:
    std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path Autoexec(const std::string& server) {
        return serverFolder(server) / "SYS" / "SYSTEM" / "AUTOEXEC.NCF";
    }
};

TEST_F(BinderyContextTest, ApplyReachesTheRunningServerTheStartupFileAndItsBackup) {
    const NWConnRef ref = loginTo("FS1", "Admin.Acme");
    const std::string old = "file server name FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n";
    writeFile(Autoexec("FS1"), old);
    EXPECT_EQ(ReadSetParameterText(ref, BinderyContextParameter), "Sales.Acme;Acme");

    const ContextApplyResult result = ApplyBinderyContext(ref, "Acme;");
    EXPECT_TRUE(result.parameterFound);
    EXPECT_EQ(result.setError, "");
    EXPECT_EQ(result.fileError, "");
    EXPECT_EQ(ReadSetParameterText(ref, BinderyContextParameter), "Acme;");
    EXPECT_EQ(Read(Autoexec("FS1")), "file server name FS1\r\nSet Bindery Context = Acme;\r\nmount all\r\n");
    EXPECT_EQ(Read(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), old);
}

TEST_F(BinderyContextTest, AMissingStartupFileIsReportedAfterTheServerTookTheValue) {
    const NWConnRef ref = loginTo("FS1", "Admin.Acme");
    const ContextApplyResult result = ApplyBinderyContext(ref, "Acme;");
    EXPECT_EQ(result.setError, "");
    EXPECT_NE(result.fileError.find("Unable to update file"), std::string::npos);
    EXPECT_EQ(ReadSetParameterText(ref, BinderyContextParameter), "Acme;");
}

TEST_F(BinderyContextTest, AServerWithoutTheParameterIsLeftAlone) {
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    writeFile(Autoexec("FS2"), "mount all\r\n");
    EXPECT_FALSE(ReadSetParameterText(ref, BinderyContextParameter).has_value());
    EXPECT_FALSE(ApplyBinderyContext(ref, "Acme;").parameterFound);
    EXPECT_EQ(Read(Autoexec("FS2")), "mount all\r\n");
    EXPECT_FALSE(std::filesystem::exists(serverFolder("FS2") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"));
}

TEST_F(BinderyContextTest, TypelessNames) {
    loginTo("FS1", "Admin.Acme");
    EXPECT_EQ(TypelessName("OU=Sales.O=Acme"), "Sales.Acme");
    EXPECT_EQ(TypelessName("Sales.Acme"), "Sales.Acme");
}

} // namespace
