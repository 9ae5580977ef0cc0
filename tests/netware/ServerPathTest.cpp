/*
 * Checks ServerPath, which reads UNC, server-prefixed and bare volume paths into one normalised
 * place and refuses any text that is not a path on a server volume. The tables compare the Unc
 * form of each parsed text, the keys and forms of one path, containment and joining, plus the
 * helpers for drive paths, components and names. Parse takes a default server for texts that name
 * only a volume.
 */
#include "netware/ServerPath.h"

#include <gtest/gtest.h>

using namespace kelmo::netware;

TEST(ServerPath, EveryFormReadsAsOnePlace) {
    const struct {
        const char* text;
        const char* unc; // nullptr: refused
    } cases[] = {
        {"\\\\FS1\\SYS\\PUBLIC\\MENU", "\\\\FS1\\SYS\\PUBLIC\\MENU"},
        {"//FS1/sys/Public", "\\\\FS1\\SYS\\Public"},
        {"\\\\FS1/SYS\\\\PUBLIC//MENU\\", "\\\\FS1\\SYS\\PUBLIC\\MENU"},
        {"\\\\FS2\\SYS:\\MAIL\\1A\\MSG1", "\\\\FS2\\SYS\\MAIL\\1A\\MSG1"}, // the colon of a volume is dropped
        {"\\\\FS2\\sys:", "\\\\FS2\\SYS"},
        {"FS1/SYS:PUBLIC\\MENU", "\\\\FS1\\SYS\\PUBLIC\\MENU"},
        {"FS1/SYS:\\PUBLIC/MENU", "\\\\FS1\\SYS\\PUBLIC\\MENU"},
        {"SYS:PUBLIC", "\\\\DEF\\SYS\\PUBLIC"},
        {"vol1:", "\\\\DEF\\VOL1"},
        {"\\\\FS1\\SYS\\PUBLIC\\.\\X\\..\\MENU", "\\\\FS1\\SYS\\PUBLIC\\MENU"},
        {"\\\\FS1\\SYS\\PUBLIC\\x/../../LOGIN/VELDAR.HEA", "\\\\FS1\\SYS\\LOGIN\\VELDAR.HEA"},
        {"\\\\FS1\\SYS\\..\\ETC", nullptr},
        {"\\\\FS1\\SYS\\PUBLIC/../../x", nullptr},
        {"SYS:..\\ETC", nullptr},
        {"\\\\FS1\\SYS:PUBLIC\\X", nullptr}, // a colon inside the volume's place
        {"\\\\FS1\\SYS\\A:B", nullptr},
        {"\\\\FS1\\SYS\\...", nullptr},
        {"\\\\FS1", nullptr},
        {"\\\\\\SYS\\X", nullptr},
        {"\\\\FS 1\\SYS", nullptr},
        {"\\\\FS1\\S.Y\\X", nullptr},
        {"F:\\PUBLIC", nullptr}, // a drive of the workstation, not a server path
        {"PUBLIC\\MENU", nullptr},
        {"/SYS:PUBLIC", nullptr},
        {"", nullptr},
    };
    // Both slash kinds and doubled separators read alike; the volume is upper-cased and loses its
    // colon while the rest keeps its case; "." and ".." are resolved, and ".." above the volume
    // root is refused. Colons anywhere but right after the volume, drive letters, and texts
    // without server and volume are refused.
    for (const auto& c : cases) {
        // "DEF" stands in as the server only for texts that name just a volume.
        const auto path = ServerPath::Parse(c.text, "DEF");
        if (!c.unc) {
            EXPECT_FALSE(path) << c.text;
            continue;
        }
        ASSERT_TRUE(path) << c.text;
        EXPECT_EQ(path->Unc(), c.unc) << c.text;
    }
}

TEST(ServerPath, KeysAndFormsOfOnePath) {
    // Server keeps the case it was given; Key is upper-cased NetWare form for comparing, while
    // NetWarePath keeps the case. A volume root has no parent, and without a default server a
    // volume-only text has an empty server.
    const auto path = ServerPath::Parse("\\\\fs1\\sys\\Public\\Menu.txt");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->Server(), "fs1");
    EXPECT_EQ(path->Volume(), "SYS");
    EXPECT_EQ(path->Key(), "SYS:PUBLIC\\MENU.TXT");
    EXPECT_EQ(path->NetWarePath(), "SYS:Public\\Menu.txt");
    EXPECT_EQ(path->Name(), "Menu.txt");
    EXPECT_EQ(path->Parent()->NetWarePath(), "SYS:Public");
    EXPECT_FALSE(ServerPath::Parse("SYS:")->Parent());
    EXPECT_EQ(ServerPath::Parse("SYS:")->Server(), "");
}

TEST(ServerPath, ContainmentIgnoresCaseButNotPrefixesOfNames) {
    const auto kelmo = *ServerPath::Parse("\\\\FS1\\SYS\\PUBLIC\\KELMO");
    const struct {
        const char* text;
        bool within;
    } cases[] = {
        {"\\\\fs1\\sys\\public\\kelmo\\VELDAR.MNU", true},
        {"\\\\FS1\\SYS\\PUBLIC\\KELMO", true},
        {"\\\\FS1\\SYS\\PUBLIC\\KELMO2\\X", false},
        {"\\\\FS1\\SYS\\PUBLIC", false},
        {"\\\\FS2\\SYS\\PUBLIC\\KELMO\\X", false},
        {"\\\\FS1\\VOL1\\PUBLIC\\KELMO\\X", false},
        {"\\\\FS1\\SYS\\PUBLIC\\KELMO\\x/../../../LOGIN/VELDAR.HEA", false},
    };
    // IsWithin ignores case and counts the path itself, but compares whole components, so KELMO2
    // is not within KELMO; ".." is resolved before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(ServerPath::Parse(c.text)->IsWithin(kelmo), c.within) << c.text;
    EXPECT_TRUE(ServerPath::Parse("\\\\fs1\\SYS\\public\\KELMO")->SameAs(kelmo));
}

TEST(ServerPath, JoiningStaysInsideTheVolume) {
    // Joined resolves a name against the base as Parse would: a leading backslash still joins
    // below the base, ".." reaches the volume root, and stepping above the root or a colon gives
    // no path.
    const auto base = *ServerPath::Parse("FS1/SYS:PUBLIC");
    EXPECT_EQ(base.Joined("MENU\\A.MNU")->Key(), "SYS:PUBLIC\\MENU\\A.MNU");
    EXPECT_EQ(base.Joined("\\MENU")->Key(), "SYS:PUBLIC\\MENU");
    EXPECT_EQ(base.Joined("..")->Key(), "SYS:");
    EXPECT_FALSE(base.Joined("../.."));
    EXPECT_FALSE(base.Joined("a:b"));
}

TEST(ServerPath, DriveLettersAndComponents) {
    // Drive letters count from 1 for A, so f is 6, and ".." is resolved within the drive;
    // SplitPathComponents splits on both separators and drops empty parts.
    const auto drive = ParseDrivePath("f:\\PUBLIC/../SYSTEM\\x.ncf");
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->drive, 6);
    EXPECT_EQ(drive->components, (std::vector<std::string>{"SYSTEM", "x.ncf"}));
    EXPECT_FALSE(ParseDrivePath("F:\\.."));
    EXPECT_FALSE(ParseDrivePath("\\\\FS1\\SYS"));
    EXPECT_EQ(SplitPathComponents("\\\\FS1\\SYS/PUBLIC\\\\X"), (std::vector<std::string>{"FS1", "SYS", "PUBLIC", "X"}));
    EXPECT_TRUE(ValidVolumeName("DOSFAT_C"));
    EXPECT_FALSE(ValidVolumeName("SYS:"));
    EXPECT_FALSE(ValidServerName(".."));
    EXPECT_FALSE(ValidServerName(std::string("FS\x1b", 3)));
}
