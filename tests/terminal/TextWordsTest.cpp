#include "terminal/protocol/TextWords.h"
#include "terminal/protocol/StationInfo.h"

#include <gtest/gtest.h>

using namespace kelmo::terminal;

TEST(ExtractWord, FindsRunsBetweenDelimiters) {
    struct Case {
        int n;
        const char* text;
        const char* delimiters;
        const char* expected;
    };
    const Case cases[] = {
        {1, "Stacja 1,00000001:0000000080C8", ",", "Stacja 1"},
        {2, "Stacja 1,00000001:0000000080C8", ",", "00000001:0000000080C8"},
        {2, ",,a,,b", ",", "b"}, // leading delimiters skipped, runs count as one
        {3, "a,b", ",", ""},     // fewer words
        {1, "", ",", ""},
        {2, "a  b\tc", " \t", "b"}, // any character of the set separates
        {3, "a  b\tc", " \t", "c"},
        {1, ",,,", ",", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractWord(c.n, c.text, c.delimiters), c.expected) << c.text << " #" << c.n;
}

TEST(HexToBytes, TakesNibblesHighFirstAndZeroForOtherCharacters) {
    std::uint8_t bytes[3] = {0xEE, 0xEE, 0xEE};
    HexToBytes("1aF", bytes);
    EXPECT_EQ(bytes[0], 0x1A);
    EXPECT_EQ(bytes[1], 0xF0);
    EXPECT_EQ(bytes[2], 0xEE); // untouched
    HexToBytes("zz12345678", bytes);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0x34); // digits beyond the destination are ignored
}

TEST(StationAddress, BuiltFromTheListEntry) {
    const TStationAddress full = StationAddressFromEntry("Księgowość,00000001:0000000080C8");
    EXPECT_EQ(full, (TStationAddress{0, 0, 0, 1, 0, 0, 0, 0, 0x80, 0xC8}));
    // Short numbers are padded on the left; lower case counts as hexadecimal.
    const TStationAddress padded = StationAddressFromEntry("x,beef:1b2c3d4e");
    EXPECT_EQ(padded, (TStationAddress{0, 0, 0xBE, 0xEF, 0, 0, 0x1B, 0x2C, 0x3D, 0x4E}));
    // An entry without a comma has no address part.
    EXPECT_EQ(StationAddressFromEntry("Bez adresu"), TStationAddress{});
    // An overlong network number does not spill into the node.
    EXPECT_EQ(StationAddressFromEntry("x,1234567890:1"), (TStationAddress{0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0, 1}));
}

TEST(StationInfo, FieldsByPositionWithNobodyLoggedIn) {
    const TStationInfo logged = ParseStationInfo("JKOWALSKI,VELDAR.EXE,540,6.22,0,80486");
    EXPECT_EQ(logged.user, "JKOWALSKI");
    EXPECT_EQ(logged.program, "VELDAR.EXE");
    EXPECT_EQ(logged.memory, "540 KB");
    EXPECT_EQ(logged.dosVersion, "6.22");
    EXPECT_FALSE(logged.launcherLoaded);
    EXPECT_EQ(logged.cpu, "80486");
    const TStationInfo nobody = ParseStationInfo(",VELDAR.EXE,573,7.10,1,PENTIUM");
    EXPECT_EQ(nobody.user, "NIE-ZALOGOWANY");
    EXPECT_EQ(nobody.program, "VELDAR.EXE");
    EXPECT_TRUE(nobody.launcherLoaded);
}
