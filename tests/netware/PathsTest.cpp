/*
 * Checks the path helpers of NetWarePaths: joining a base and a name, taking the volume prefix,
 * the OEM and ANSI conversions, and turning volume, server-prefixed and drive paths into UNC form
 * and back. The UNC tests need a logged-in network, so their fixture logs into FS1 and FS2 first;
 * the other helpers are plain functions checked against tables.
 */
#include "tests/support/TestNetwork.h"

#include "netware/NetWarePaths.h"
#include "netware/emulation/NetworkAdmin.h"

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

TEST(JoinPathTest, JoinsAsTheDirectoryCallsExpect) {
    const struct {
        const char* base;
        const char* name;
        const char* joined;
    } cases[] = {
        {"SYS:", "\\PUBLIC", "SYS:PUBLIC"},
        {"SYS:", "PUBLIC", "SYS:PUBLIC"},
        {"SYS:PUBLIC", "SUB", "SYS:PUBLIC\\SUB"},
        {"SYS:PUBLIC\\", "\\SUB", "SYS:PUBLIC\\SUB"},
        {"SYS:PUBLIC", "\\SUB", "SYS:PUBLIC\\SUB"},
        {"SYS:PUBLIC", "", "SYS:PUBLIC"},
        {"FS1/", "SYS:X", "FS1/SYS:X"},
        {"", "X", "X"},
        {"", "", ""},
    };
    // JoinPath puts one backslash between base and name, drops a doubled separator from either
    // side, adds none after a volume colon or a slash, and answers the other side when one is
    // empty.
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.base, c.name), c.joined) << c.base << " + " << c.name;
}

TEST(VolumeOfTest, TakesEverythingUpToTheFirstColon) {
    // VolumeOf keeps the colon, leaves later colons in the rest, and gives an empty string when
    // there is no colon.
    EXPECT_EQ(VolumeOf("SYS:PUBLIC\\X"), "SYS:");
    EXPECT_EQ(VolumeOf("FS1/VOL1:A:B"), "FS1/VOL1:");
    EXPECT_EQ(VolumeOf("PUBLIC\\X"), "");
    EXPECT_EQ(OemToAnsi("\xA3\xF3"
                        "d\xBF"),
              "\xA3\xF3"
              "d\xBF")
        << "the API speaks Windows-1250 already";
    // AnsiToOem likewise hands back the same bytes.
    EXPECT_EQ(AnsiToOem("\xA3\xF3"
                        "d\xBF"),
              "\xA3\xF3"
              "d\xBF");
}

class UncPathsTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // loginTo answers a connection reference: FS1 as Admin.Acme and FS2 as JNOWAK.
        fs1 = loginTo("FS1", "Admin.Acme");
        fs2 = loginTo("FS2", "JNOWAK");
    }
    NWConnRef fs1 = 0, fs2 = 0;
};

TEST_F(UncPathsTest, ToUNCNamesTheServerOfTheReference) {
    const struct {
        const char* path;
        const char* unc;
    } cases[] = {
        {"SYS:PUBLIC", "\\\\FS1\\SYS\\PUBLIC"},
        {"SYS:\\PUBLIC", "\\\\FS1\\SYS\\PUBLIC"},
        {"SYS:SYSTEM\\AUTOEXEC.NCF", "\\\\FS1\\SYS\\SYSTEM\\AUTOEXEC.NCF"},
        {"C:\\TEMP", "C:\\TEMP"},
        {"\\\\FS2\\SYS\\LOGIN", "\\\\FS2\\SYS\\LOGIN"},
        {"fs2/SYS:LOGIN", "\\\\FS2\\SYS\\LOGIN"},
        {"FS2/SYS:\\LOGIN", "\\\\FS2\\SYS\\LOGIN"},
        {"FS9/SYS:LOGIN", "FS9/SYS:LOGIN"},
    };
    // Volume paths take the server of fs1; server-prefixed forms become UNC with the server
    // upper-cased; local drive paths and unknown servers come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ToUNC(fs1, c.path), c.unc) << c.path;
    EXPECT_EQ(ToUNC(999, "SYS:PUBLIC"), "SYS:PUBLIC") << "a reference that does not open";
}

TEST_F(UncPathsTest, ToNetWarePathUpperCasesOnlyWithoutLongNames) {
    // Drive 7 is G when A counts as 1; it is mapped to SYS:LOGIN on FS2 for the G: case below.
    ASSERT_EQ(client->mapDrive(7, open(fs2), "SYS:LOGIN"), 0);
    const struct {
        const char* path;
        const char* netWare;
    } cases[] = {
        {"\\\\FS1\\SYS\\Public\\Menu", "SYS:Public\\Menu"},
        {"\\\\fs2\\sys\\login\\Veldar", "SYS:LOGIN\\VELDAR"},
        {"G:\\Sub", "SYS:LOGIN\\SUB"},
        {"\\\\FS9\\SYS\\X", ""},
        {"Q:\\X", ""},
        {"SYS:PUBLIC", ""},
    };
    // FS1 keeps the case of the path while FS2 upper-cases it; an unknown server, an unmapped
    // drive and a text already in NetWare form give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(ToNetWarePath(c.path), c.netWare) << c.path;
}
