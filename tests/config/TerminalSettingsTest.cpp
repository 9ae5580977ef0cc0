// telsrv.cfg: what the reader makes of each kind of line, and the exact bytes written.

#include "config/TerminalSettings.h"
#include "config/ConfigError.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace kelmo::config;
using kelmo::test::ReadBytes;
using kelmo::test::TempDir;

namespace {

// Builds a line the reader took as a station: the flag set, the network, node and description
// fields, and no verbatim text.
TTerminalLine Station(const std::string& network, const std::string& node, const std::string& description) {
    return TTerminalLine{true, {network, node, description}, {}};
}

// Builds a line kept as it was read: the flag clear, no station, and the whole line text, which
// the writer puts back unchanged.
TTerminalLine Kept(const std::string& line) {
    return TTerminalLine{false, {}, line};
}

// One row of the read table; name becomes the test's name, so it has to be a valid gtest
// identifier.
struct ReadCase {
    const char* name;
    std::string text;
    TTerminalSettings expected;
};

class TerminalSettingsRead : public ::testing::TestWithParam<ReadCase> {};

// The whole settings value is compared, so download, upload, password and every line, in order,
// must all match.
TEST_P(TerminalSettingsRead, Reads) {
    EXPECT_EQ(ParseTerminalSettings(GetParam().text), GetParam().expected);
}

// Traced from the rows: keys match in any case and may have spaces around them; the value is split
// at the first '=' ("x=y" stays whole), keeps its leading space and loses its trailing ones; a
// description is everything after the third comma; lines starting with ';' vanish; unknown keys,
// empty lines and rejected stations such as "XYZ,..." (not hex) or a nine-digit network stay in
// place as Kept lines.
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalSettingsRead,
    ::testing::Values(
        ReadCase{"WrittenFile",
                 "; Konfiguracja Morvane\r\n;\r\ndownload=SYS:D\r\nupload=SYS:U\r\npassword=Tajne\r\n"
                 "00000001,0000000080C8,1,Sekretariat\r\n",
                 {"SYS:D", "SYS:U", "Tajne", {Station("00000001", "0000000080C8", "Sekretariat")}}},
        ReadCase{"KeysAnyCaseSpacesBeforeEqualsValueKeepsLeadingSpace",
                 "  Download  = SYS:D  \nUPLOAD=x=y\npassWORD= Ab\n",
                 {" SYS:D", "x=y", " Ab", {}}},
        ReadCase{"DescriptionKeepsItsCommas",
                 "1,80C8,1,Pokój 5, piętro 2, lewa\n",
                 {"", "", "", {Station("1", "80C8", "Pokój 5, piętro 2, lewa")}}},
        ReadCase{"StationWithoutThirdFieldHasNoDescription",
                 "A,B\nC,D,1\n",
                 {"", "", "", {Station("A", "B", ""), Station("C", "D", "")}}},
        ReadCase{"InvalidLinesAreKeptVerbatimInPlace",
                 "1,2,1,a\r\n\r\nnie stacja\r\nXYZ,0001,1,b\r\n123456789,1,1,c\r\n3,4,1,d\r\n",
                 {"",
                  "",
                  "",
                  {Station("1", "2", "a"), Kept(""), Kept("nie stacja"), Kept("XYZ,0001,1,b"), Kept("123456789,1,1,c"),
                   Station("3", "4", "d")}}},
        ReadCase{"UnknownSettingsAreKeptCommentsDropped", "; uwaga\ntimeout=5\n", {"", "", "", {Kept("timeout=5")}}},
        ReadCase{"EmptyText", "", {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The writer pads the network to 8 and the node to 12 digits, writes 1 as the third field and ends
// every line with CR LF: "1","80C8" becomes "00000001,0000000080C8,1,...", an empty description
// leaves a trailing comma, and a kept line is written unchanged between the stations.
TEST(TerminalSettingsWrite, ExactBytes) {
    TTerminalSettings s{
        "SYS:SYSTEM\\DOWN",
        "SYS:SYSTEM\\UP",
        "Tajne",
        {Station("1", "80C8", "Sekretariat, pok. 2"), Kept("nie stacja"), Station("ABCDEF01", "123456789ABC", "")}};
    TempDir dir;
    WriteTerminalSettingsFile(dir.File("telsrv.cfg"), s);
    EXPECT_EQ(ReadBytes(dir.File("telsrv.cfg")), "; Konfiguracja Morvane\r\n"
                                                 ";\r\n"
                                                 "download=SYS:SYSTEM\\DOWN\r\n"
                                                 "upload=SYS:SYSTEM\\UP\r\n"
                                                 "password=Tajne\r\n"
                                                 "00000001,0000000080C8,1,Sekretariat, pok. 2\r\n"
                                                 "nie stacja\r\n"
                                                 "ABCDEF01,123456789ABC,1,\r\n");
}

// Even empty settings give the two comment lines and the three keys, each with an empty value.
TEST(TerminalSettingsWrite, NoStationsGivesOnlyTheFiveHeaderLines) {
    EXPECT_EQ(FormatTerminalSettings({}), "; Konfiguracja Morvane\r\n;\r\ndownload=\r\nupload=\r\npassword=\r\n");
}

// Each value here would change the file's shape if written: a line break turns one value into two
// lines, "XY" is no hex number, and a 13-digit node is longer than the 12 digits the writer pads
// to.
TEST(TerminalSettingsWrite, ValuesThatWouldBreakTheFileAreRefusedBeforeWriting) {
    TempDir dir;
    const std::string path = dir.File("telsrv.cfg");
    for (const TTerminalSettings& bad :
         {TTerminalSettings{"a\r\nupload=x", "", "", {}}, TTerminalSettings{"", "", "p\n", {}},
          TTerminalSettings{"", "", "", {Station("XY", "1", "")}},
          TTerminalSettings{"", "", "", {Station("1", "1234567890ABC", "")}},
          TTerminalSettings{"", "", "", {Station("1", "2", "a\nb")}},
          TTerminalSettings{"", "", "", {Kept("a\r\nb")}}}) {
        EXPECT_THROW(WriteTerminalSettingsFile(path, bad), EConfigError);
        // The path is checked after every refusal, so validation has to finish before the file is
        // opened or created.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A description holding a comma and an empty kept line must survive a write and a read unchanged.
TEST(TerminalSettingsWrite, ReadingWhatWasWrittenGivesTheSameSettings) {
    const TTerminalSettings s{"D", "U", "P", {Station("0000000A", "00000000000B", "x,y"), Kept("")}};
    EXPECT_EQ(ParseTerminalSettings(FormatTerminalSettings(s)), s);
}

// Address is the first two written fields: the network padded to 8 digits and the node to 12.
TEST(TerminalStation, AddressIsPaddedNetworkAndNode) {
    EXPECT_EQ((TTerminalStation{"1", "80C8", ""}.Address()), "00000001,0000000080C8");
}

} // namespace

namespace {

// SetStations puts the new stations into the places old stations held, in order, and leaves kept
// lines where they were: with one new station the second station's place goes away, giving [3, x,
// y]; with two, the second has no free place and is appended after y.
TEST(TerminalStations, NewStationsTakeTheOldPlacesAndVerbatimLinesStay) {
    TTerminalSettings s{"", "", "", {Station("1", "1", "a"), Kept("x"), Station("2", "2", "b"), Kept("y")}};
    s.SetStations({{"3", "3", "c"}});
    EXPECT_EQ(s.lines, (std::vector<TTerminalLine>{Station("3", "3", "c"), Kept("x"), Kept("y")}));
    s.SetStations({{"4", "4", ""}, {"5", "5", ""}});
    EXPECT_EQ(s.lines,
              (std::vector<TTerminalLine>{Station("4", "4", ""), Kept("x"), Kept("y"), Station("5", "5", "")}));
}

} // namespace
