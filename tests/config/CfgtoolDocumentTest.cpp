// cfgtool's documents: the JSON of VELDAR.CFG comes from the one field table both ways, VELDAR.HEA is saved
// as the program saves it, what a file cannot hold is refused with its limit, and text from files is printed
// with its control characters escaped.

#include "config/ShellFields.h"
#include "config/ShellHeader.h"
#include "config/ShellSettings.h"
#include "config/TerminalSettings.h"
#include "tests/support/TestFiles.h"
#include "tools/cfgtool/ConfigDocument.h"

#include <gtest/gtest.h>

using namespace kelmo::config;
using cfgtool::ConfigDocument;
using kelmo::test::ReadBytes;
using kelmo::test::TempDir;
using kelmo::test::WriteBytes;
using nlohmann::json;

namespace {

// Returns the UsageError message from Apply, or an empty string when the document is accepted.
// JSON parse errors and other exceptions are not caught.
std::string ErrorOf(ConfigDocument& document, const std::string& text) {
    try {
        document.Apply(json::parse(text));
    } catch (const cfgtool::UsageError& error) {
        return error.what();
    }
    return {};
}

TEST(CfgtoolDocument, TheShellConfigurationsJsonNamesEverySettingOnceAndRoundTrips) {
    TempDir dir;
    const std::string path = dir.File("VELDAR.CFG");
    TShellSettings settings;
    // Emulation 3 appears in the JSON with the name Windows 1250, as checked below.
    settings.emulation = 3;
    settings.leftAlt = true;
    settings.loginServer = "FS1";
    settings.switcherDirectory = "SYS:ALC";
    settings.history = true;
    WriteShellSettings(path, settings);
    const std::string written = ReadBytes(path);

    ConfigDocument document = ConfigDocument::Load(path, false);
    const auto out = document.ToJson(false);
    // Every key of the shared field table must appear in the output.
    for (const ShellField& field : ShellFields())
        EXPECT_TRUE(out.contains(std::string(field.key))) << field.key;
    EXPECT_EQ(out["emulation"], 3);
    EXPECT_EQ(out["emulationName"], "Windows 1250");
    EXPECT_EQ(out["switcherDirectory"], "SYS:ALC");

    ConfigDocument again = ConfigDocument::Load(path, false);
    // Applying the dumped JSON and saving must reproduce VELDAR.CFG byte for byte, so reading and
    // writing agree on every field.
    again.Apply(json::parse(out.dump()));
    again.Save();
    EXPECT_EQ(ReadBytes(path), written);
}

// "{}" saves as the program saves: the record's lines, trimmed copies, flags and both counts are derived from
// the header lines again; every byte the program only carries stays as it was.
TEST(CfgtoolDocument, AnEmptyDocumentSavesTheHeaderAsTheProgramDoes) {
    TempDir dir;
    const std::string path = dir.File("VELDAR.HEA");
    TShellHeader header;
    // The blanks around the first line make its trimmed copy differ from the line itself.
    header.SetLines({"  Pierwsza  ", "Druga"});
    auto& record = header.Record();
    record[5] = 7; // counts that disagree with the lines
    record[6] = 0;
    record[8] = 3; // a trimmed copy that is not the line's
    record[8 + 1] = 'X';
    record[1544 + 3] = 0; // a flag
    record[3086 + 4] = 9; // a mark
    record[4000] = 0x5A;  // a byte of the shell's own
    WriteShellHeader(header, path);

    ConfigDocument document = ConfigDocument::Load(path, false);
    document.Apply(json::parse("{}"));
    document.Save();

    // The expected record is the original header with its lines and short header set again through
    // TShellHeader, which derives the record's lines, trimmed copies, flags and counts from them
    // again and keeps the other bytes.
    TShellHeader program = header;
    program.SetLines(program.Lines());
    program.SetShortHeader(program.ShortHeader());
    EXPECT_EQ(ReadShellHeader(path).Record(), program.Record());
    // Both counts come back as 2, the number of lines, in place of 7 and 0.
    EXPECT_EQ(ReadShellHeader(path).Record()[5], 2);
    EXPECT_EQ(ReadShellHeader(path).Record()[6], 2);
    EXPECT_EQ(ReadShellHeader(path).Record()[4000], 0x5A);
}

TEST(CfgtoolDocument, WhatTheFilesCannotHoldIsRefusedWithTheLimit) {
    TempDir dir;
    // 248 characters is one beyond the login server's 247 and exactly fills the switcher folder's
    // 248.
    const std::string longText(248, 'S');
    struct Case {
        const char* what;
        const char* file;
        std::string document;
        std::string error; // empty: accepted
    };
    const Case cases[] = {
        {"an integer that would wrap", "VELDAR.CFG", R"({"emulation": 4294967297})",
         "emulation: expected 0 to 4 or one of the names of the emulation list, not 4294967297"},
        {"a negative integer", "VELDAR.CFG", R"({"emulation": -1})",
         "emulation: expected 0 to 4 or one of the names of the emulation list, not -1"},
        {"beyond 64 bits", "VELDAR.CFG", R"({"emulation": 18446744073709551617})",
         "emulation: expected 0 to 4 or one of the names of the emulation list"},
        {"the last emulation", "VELDAR.CFG", R"({"emulation": 4})", ""},
        {"a login server one beyond its line", "VELDAR.CFG", R"({"loginServer": ")" + longText + R"("})",
         "loginServer: at most 247 characters, not 248"},
        {"a login server that fills its line", "VELDAR.CFG", R"({"loginServer": ")" + longText.substr(1) + R"("})", ""},
        {"a switcher folder that fills its line", "VELDAR.CFG", R"({"switcherDirectory": ")" + longText + R"("})", ""},
        {"a switcher folder beyond its line", "VELDAR.CFG", R"({"switcherDirectory": ")" + longText + R"(A"})",
         "switcherDirectory: at most 248 characters, not 249"},
        {"a header line beyond 255", "VELDAR.HEA", R"({"lines": [")" + std::string(256, 'h') + R"("]})",
         "lines: at most 255 characters, not 256"},
        {"a seventh header line", "VELDAR.HEA", R"({"lines": ["1","2","3","4","5","6","7"]})",
         "lines: expected an array of at most 6 strings"},
        {"a short header beyond 255", "VELDAR.HEA", R"({"shortHeader": ")" + std::string(256, 's') + R"("})",
         "shortHeader: at most 255 characters, not 256"},
        {"a station described with =", "telsrv.cfg",
         R"({"stations": [{"network": "1", "node": "2", "description": "Pokój=12"}]})",
         "stations: Opis stacji nie może zawierać znaku \"=\"."},
        // Texts reach the stations' screens and the server module: no control character gets there.
        {"an ESC in the login server", "VELDAR.CFG", R"({"loginServer": "A\u001b[2JB"})",
         "loginServer: control character 0x1B (ESC) at position 2; the field takes printable characters only (no "
         "0x00 to 0x1F, no 0x7F)"},
        {"a DEL in a folder", "VELDAR.CFG", R"({"batchPath": "SYS:BAT\u007f"})",
         "batchPath: control character 0x7F (DEL) at position 8; the field takes printable characters only (no 0x00 "
         "to 0x1F, no 0x7F)"},
        {"a line break in the history file", "VELDAR.CFG", R"({"historyPath": "H\nAHISTORY=1"})",
         "historyPath: control character 0x0A (LF) at position 2; the field takes printable characters only (no 0x00 "
         "to 0x1F, no 0x7F)"},
        {"Polish letters and a C1 code point", "VELDAR.CFG", R"({"loginServer": "Zażółć\u0081"})", ""},
        {"a tab in a header line", "VELDAR.HEA", R"({"lines": ["ok", "a\tb"]})",
         "lines: control character 0x09 (TAB) at position 2; the field takes printable characters only (no 0x00 to "
         "0x1F, no 0x7F)"},
        {"a bell in the short header", "VELDAR.HEA", R"({"shortHeader": "\u0007"})",
         "shortHeader: control character 0x07 (BEL) at position 1; the field takes printable characters only (no "
         "0x00 to 0x1F, no 0x7F)"},
        {"an ESC in a folder of the module", "telsrv.cfg", R"({"download": "SYS:\u001b"})",
         "download: control character 0x1B (ESC) at position 5; the field takes printable characters only (no 0x00 "
         "to 0x1F, no 0x7F)"},
        {"a NUL in the password", "telsrv.cfg", R"({"password": "x\u0000y"})",
         "password: control character 0x00 (NUL) at position 2; the field takes printable characters only (no 0x00 "
         "to 0x1F, no 0x7F)"},
        {"an ESC in a station's description", "telsrv.cfg",
         R"({"stations": [{"network": "1", "node": "2", "description": "Pokój\u001b[5m"}]})",
         "description: control character 0x1B (ESC) at position 6; the field takes printable characters only (no "
         "0x00 to 0x1F, no 0x7F)"},
    };
    // Only VELDAR.HEA is written beforehand. VELDAR.CFG and telsrv.cfg do not exist in the folder
    // and are loaded with the second argument true.
    TShellHeader header;
    WriteShellHeader(header, dir.File("VELDAR.HEA"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigDocument document = ConfigDocument::Load(dir.File(c.file), true);
        EXPECT_EQ(ErrorOf(document, c.document), c.error);
    }
}

TEST(CfgtoolDocument, TextFromTheFilesIsPrintedWithItsControlCharactersEscaped) {
    TempDir dir;
    TShellHeader header;
    // Raw Windows-1250 bytes, with an ESC sequence ending in BEL and the byte \xEA, which prints
    // as ę in UTF-8.
    header.SetLines({"Firma\x1B]0;przej\xEAta\x07!"});
    header.SetShortHeader("\x1B[2J");
    WriteShellHeader(header, dir.File("VELDAR.HEA"));
    const std::string text = ConfigDocument::Load(dir.File("VELDAR.HEA"), false).ToText(false);
    EXPECT_NE(text.find("  Firma\\u001b]0;przej\xC4\x99ta\\u0007!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Skrót: \\u001b[2J\n"), std::string::npos) << text;
    // No raw ESC remains anywhere in the output.
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
}

} // namespace

namespace {

// The limits --help gives are the ones apply holds to.
TEST(CfgtoolDocument, TheHelpNamesTheLimitOfEveryText) {
    // HelpText is searched for each text field's quoted key, and the line holding it must state
    // that field's maxLength.
    const std::string help = cfgtool::HelpText;
    for (const ShellField& field : ShellFields()) {
        if (field.kind != ShellFieldKind::Text)
            continue;
        const auto line = help.find("\"" + std::string(field.key) + "\"");
        ASSERT_NE(line, std::string::npos) << field.key;
        // The line runs from the key to the next newline.
        const std::string text = help.substr(line, help.find('\n', line) - line);
        EXPECT_NE(text.find("at most " + std::to_string(field.maxLength) + " characters"), std::string::npos) << text;
    }
}

} // namespace
