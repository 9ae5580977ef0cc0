// VELDAR.CFG: the exact bytes written for the controls' values, and what the controls show of a file.

#include "config/ConfigError.h"
#include "config/ShellSettings.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace kelmo::config;
using kelmo::test::ReadBytes;
using kelmo::test::TempDir;
using kelmo::test::WriteBytes;

namespace {

// Every well-formed VELDAR.CFG starts with these four bytes. The read cases show that any other
// four give all-zero options and no lines.
const std::string Signature("\x77\x56\x34\x12", 4);

// Turns each int into one byte. Every call here passes eight values, so the signature, the options
// and the count together make the 14-byte head that CutsLongLinesTo255Characters counts on.
std::string Options(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes)
        text += static_cast<char>(b);
    return text;
}

// One length byte and then the text, so a line holds at most 255 characters. The writer cuts
// longer lines to that length.
std::string Line(const std::string& text) {
    return static_cast<char>(text.size()) + text;
}

// Two bytes with the low byte first: Count(6) gives 06 00 and Count(258) gives 02 01.
std::string Count(int n) {
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
}

// The default settings write an NDS=1 line (see EveryLine). Turning bindery login on and clearing
// the default directory leaves nothing to write as a line, so this baseline writes a count of
// zero.
TShellSettings Empty() {
    TShellSettings s;
    s.binderyLogin = true;
    s.defaultDirectory.clear();
    return s;
}

// The name becomes the test's suffix, and bytes is the whole file expected for settings.
struct WriteCase {
    const char* name;
    TShellSettings settings;
    std::string bytes;
};

class ShellConfigWrite : public ::testing::TestWithParam<WriteCase> {};

// Both checks run on every case, so each case must be lossless: what is written must read back as
// equal settings.
TEST_P(ShellConfigWrite, WritesExactlyTheseBytesAndReadsThemBack) {
    const WriteCase& c = GetParam();
    TempDir dir;
    WriteShellSettings(dir.File("VELDAR.CFG"), c.settings);
    EXPECT_EQ(ReadBytes(dir.File("VELDAR.CFG")), c.bytes);
    EXPECT_EQ(ReadShellSettings(dir.File("VELDAR.CFG")), c.settings);
}

WriteCase BinderyAndEmptyTexts() {
    return {"BinderyLoginEmptyTexts", Empty(), Signature + Options({1, 0, 1, 1, 1, 1, 0, 2}) + Count(0)};
}

// Emulation 0 puts zero in both the first and the last option byte. EmulationOffWinsOverCodePage
// shows that a zero first byte alone is enough on reading.
WriteCase NoEmulation() {
    TShellSettings s = Empty();
    s.emulation = 0;
    s.minimalVersion = true;
    s.loadResponder = false;
    s.showLoginScript = true;
    s.leftAlt = true;
    return {"NoEmulation", s, Signature + Options({0, 1, 1, 1, 0, 0, 1, 0}) + Count(0)};
}

// Every text is filled, so all six lines are written in this fixed order. The last option byte
// carries the emulation number 4. The switcher directory gains the /D- prefix, and history with a
// path writes the path.
WriteCase EveryLine() {
    TShellSettings s;
    s.emulation = 4;
    s.graphicFrames = false;
    s.noMasterEnvironment = false;
    s.loginServer = "FS1";
    s.batchPath = "SYS:PUBLIC\\BAT";
    s.defaultDirectory = "U:";
    s.switcherDirectory = "H:\\ALC";
    s.history = true;
    s.historyPath = "SYS:LOG\\HIST.LOG";
    return {"EveryLineInOrder", s,
            Signature + Options({1, 0, 0, 0, 1, 1, 0, 4}) + Count(6) + Line("NDS=1") + Line("DSERVER=FS1") +
                Line("BPATH=SYS:PUBLIC\\BAT") + Line("DEFDIR=U:") + Line("ALC=/D-H:\\ALC") +
                Line("AHISTORY=SYS:LOG\\HIST.LOG")};
}

// History that is on but has an empty path writes AHISTORY=1 and not an empty value.
// HistoryOneIsOnWithEmptyPath reads that back as on with an empty path.
WriteCase HistoryWithoutPath() {
    TShellSettings s = Empty();
    s.history = true;
    return {"HistoryOnEmptyPath", s, Signature + Options({1, 0, 1, 1, 1, 1, 0, 2}) + Count(1) + Line("AHISTORY=1")};
}

// Each instance is named from the case's name field.
INSTANTIATE_TEST_SUITE_P(Table, ShellConfigWrite,
                         ::testing::Values(BinderyAndEmptyTexts(), NoEmulation(), EveryLine(), HistoryWithoutPath()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Bindery login is on, so the only line is DSERVER=SSS…, 308 characters. It is cut to 255 as a
// whole, leaving 247 of the name. Its length byte sits at index 14, right after the head.
TEST(ShellConfigWrite, CutsLongLinesTo255Characters) {
    TShellSettings s = Empty();
    s.loginServer = std::string(300, 'S');
    const ShellConfigFile file = FileFromSettings(s);
    const std::string bytes = FormatShellConfig(file.options, file.lines);
    ASSERT_EQ(bytes.size(), 14u + 1 + 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[14]), 255);
}

// check receives the settings decoded from bytes and makes its own expectations.
struct ReadCase {
    const char* name;
    std::string bytes;
    void (*check)(const TShellSettings&);
};

class ShellConfigRead : public ::testing::TestWithParam<ReadCase> {};

// Goes from bytes to settings in memory, with no file involved.
TEST_P(ShellConfigRead, ShowsTheFileInTheControls) {
    const ReadCase& c = GetParam();
    const TShellSettings s = SettingsFromFile(ParseShellConfig(c.bytes));
    c.check(s);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellConfigRead,
    ::testing::Values(ReadCase{"EmulationOffWinsOverCodePage", Signature + Options({0, 0, 0, 0, 1, 0, 0, 3}) + Count(0),
                               [](const TShellSettings& s) { EXPECT_EQ(s.emulation, 0); }},
                      ReadCase{"AlcPrefixRemoved",
                               Signature + Options({1, 0, 0, 0, 1, 0, 0, 1}) + Count(1) + Line("ALC=/D-H:\\SW"),
                               [](const TShellSettings& s) { EXPECT_EQ(s.switcherDirectory, "H:\\SW"); }},
                      ReadCase{"AlcWithoutPrefixUnchanged",
                               Signature + Options({1, 0, 0, 0, 1, 0, 0, 1}) + Count(1) + Line("alc=H:\\SW"),
                               [](const TShellSettings& s) {
                                   // The lower-case key is matched, and a value without the /D-
                                   // prefix is taken as it stands.
                                   EXPECT_EQ(s.switcherDirectory, "H:\\SW");
                                   // Turning the settings back into lines adds the prefix, so a
                                   // round trip changes such a file.
                                   const ShellConfigFile again = FileFromSettings(s);
                                   EXPECT_EQ(LineValue(again.lines, "ALC"), "/D-H:\\SW");
                               }},
                      ReadCase{"HistoryOneIsOnWithEmptyPath",
                               Signature + Options({1, 0, 0, 0, 1, 0, 0, 1}) + Count(1) + Line("AHISTORY=1"),
                               [](const TShellSettings& s) {
                                   // AHISTORY=1 means on, not a path of "1".
                                   EXPECT_TRUE(s.history);
                                   EXPECT_EQ(s.historyPath, "");
                               }},
                      ReadCase{"FirstOfTwoLinesWinsAnyCase",
                               Signature + Options({1, 0, 0, 0, 1, 0, 0, 1}) + Count(3) + Line("NDS=1") +
                                   Line("dserver=FS2") + Line("DSERVER=FS9"),
                               [](const TShellSettings& s) {
                                   // The NDS=1 line turns bindery login off. Of the two DSERVER
                                   // lines, the first wins whatever the case of its key. With no
                                   // DEFDIR line, the default directory is empty.
                                   EXPECT_FALSE(s.binderyLogin);
                                   EXPECT_EQ(s.loginServer, "FS2");
                                   EXPECT_EQ(s.defaultDirectory, "");
                               }},
                      ReadCase{"BadSignatureAllZero",
                               std::string("XXXX") + Options({1, 1, 1, 1, 1, 1, 1, 2}) + Count(1) + Line("NDS=1"),
                               [](const TShellSettings& s) {
                                   // With the signature wrong, the NDS=1 line is dropped along
                                   // with the options, so bindery login stays on.
                                   EXPECT_EQ(s.emulation, 0);
                                   EXPECT_TRUE(s.binderyLogin);
                                   EXPECT_TRUE(s.minimalVersion);
                                   // All-zero options give minimal version on and every one of
                                   // these flags off.
                                   EXPECT_FALSE(s.graphicFrames || s.loadResponder || s.leftAlt || s.showLoginScript ||
                                                s.noMasterEnvironment || s.history);
                               }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The file stops after the options with no count, and this is still no failure: a wrong signature
// ends parsing before the count is needed.
TEST(ShellConfigRead, BadSignatureGivesZeroOptionsAndNoLines) {
    const ShellConfigFile file =
        ParseShellConfig(std::string("\x78\x56\x34\x12", 4) + Options({1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(file.options, ShellOptions{});
    EXPECT_TRUE(file.lines.empty());
}

// In order: too short for a signature, no count, a count of one with no line, a count of two with
// one line, a length of 9 over three bytes, and a last option byte of 9, which the settings do not
// accept.
TEST(ShellConfigRead, ShortOrOutOfRangeFilesAreReadFailures) {
    const std::string good = Signature + Options({1, 0, 0, 0, 1, 0, 0, 1});
    for (const std::string& bytes :
         {std::string("\x77\x56"), good, good + Count(1), good + Count(2) + Line("NDS=1"), good + Count(1) + "\x09NDS",
          Signature + Options({1, 0, 0, 0, 1, 0, 0, 9}) + Count(0)}) {
        // EXPECT_THROW covers both calls, so either one may report the fault. The size identifies
        // the failing case.
        EXPECT_THROW(SettingsFromFile(ParseShellConfig(bytes)), EConfigError) << bytes.size();
    }
}

// Reading a missing file fails with EConfigError. A write into a folder that does not exist fails
// with std::system_error, and the empty directory shows that neither a temporary file nor the
// folder was left.
TEST(ShellConfigRead, MissingFileFailsAndWritingDoesNotLeaveATemporaryFile) {
    TempDir dir;
    EXPECT_THROW(ReadShellSettings(dir.File("VELDAR.CFG")), EConfigError);
    EXPECT_THROW(WriteShellSettings(dir.File("missing/VELDAR.CFG"), TShellSettings{}), std::system_error);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

} // namespace
