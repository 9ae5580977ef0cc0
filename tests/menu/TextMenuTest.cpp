/*
 * Exercises the text form of the menu file: the writer turns a TMenuFile model into CR LF lines in
 * a chosen code page, and Parse feeds such text through an in-memory stream to ReadTextMenu, with
 * an optional syntax-error handler and progress callback. The round-trip tests build RichModel,
 * write it, read it back and compare menu by menu with ExpectSameMenu and ExpectSameItem. Other
 * tests feed hand-written text to check case folding, CP lines, button-bar hot keys, cut strings,
 * error line numbers and the Cancel and Ignore answers. Several tests check that SourceCodePage is
 * Mazovia after a read, even when the text named another code page.
 */
#include "menu/MenuCodePages.h"
#include "menu/MenuOptions.h"
#include "menu/TMenuFile.h"
#include "menu/TextMenuReader.h"
#include "menu/TextMenuWriter.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace kelmo::menu;
using kelmo::menu::test::MakeItem;
using kelmo::menu::test::TempDir;

namespace {

// Windows 1250 forms of the Polish letters used below.
const std::string MenuGlowne = "Menu G\xB3\xF3wne";                // Menu Główne
const std::string Zolw = "\xAF\xF3\xB3w \xB9\xE6\xEA\xF1\x9C\x9F"; // Żółw ąćęńśź

// Clears the program-wide menu values before and after each test, so values one test leaves
// behind, such as the code pages, do not carry into the next.
class TextMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMenuGlobals(); }
    void TearDown() override { ResetMenuGlobals(); }
};

// The model starts from CreateEmpty, so whatever it holds afterwards came from the text or from
// defaults the reader supplies, such as a button bar. Without a handler, a syntax error leaves
// Parse as an ESyntaxError, which the error tests rely on.
std::unique_ptr<TMenuFile> Parse(const std::string& text, const SyntaxErrorHandler& handler = {},
                                 const TProgressProc& progress = {}) {
    auto file = TMenuFile::CreateEmpty();
    ReadTextMenu(*file, std::make_unique<std::istringstream>(text), handler, progress);
    return file;
}

// Splits at each CR LF and drops the terminators. Every line, the last included, must end in CR
// LF, or the bytes after the final pair fail the check. For "a\r\nb\r\n" the loop yields "a" and
// "b", and start ends at 6, the text's size.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the text ends without CR LF";
    return lines;
}

// A model that uses every feature the text format carries.
std::unique_ptr<TMenuFile> RichModel() {
    // The plain constructor gives menu 0 and the button bar as a new file has them, so the default
    // item of menu 0 and the default button stay, with the new ones put around them.
    auto file = std::make_unique<TMenuFile>();
    TDosMenu& main = file->Menu(0);
    main.Title = MenuGlowne;
    main.StartItem->Command.SetText("CALL START.BAT");
    main.StartItem->Label = "ADMIN";
    main.StartItem->Command.Flags = cfSpecial | cfWait;
    auto sub = MakeItem("Programy 'biurowe'", "BIURO", cfSubMenu);
    sub->Label = "BIURO_1";
    // The title is copied before the call because the order in which arguments are evaluated is
    // unspecified, so reading sub->Title inside the call could come after sub was moved.
    std::string subName = sub->Title;
    // Inserted at 0, ahead of the default item, so the edit item added next lands at index 2, the
    // index the later tests read.
    main.Insert(0, std::move(subName), std::move(sub));
    auto edit = MakeItem(Zolw, "EDIT C:\\\xAF\xD3\xA3W.TXT", cfWait | cfNoClrScr | cfButton | cfPDir | cfCmd);
    edit->Command.SetWorkDir("C:\\DANE\\\x8C\x8F");
    // CodePage is set without cfHasCodePage; the writing test checks that writing leaves that bit
    // unset on the model.
    edit->Command.CodePage = cpLatin2;
    edit->HotKey = 0x3B00; // the title names no key: F1
    edit->Label = "EDYCJA";
    main.Add(std::move(edit));
    auto all = MakeItem("Wszystkie opcje", "X", 0x17FE & ~cfPDir);
    all->HotKey = 0x3B00; // BUTTON with a title that names no key
    main.Add(std::move(all));

    // Opened by the submenu item above, whose command text BIURO is this menu's Id.
    auto office = std::make_unique<TDosMenu>();
    office->Id = "BIURO";
    office->Title = "Biuro";
    office->ExitItem->Command.SetText("CALL EXIT.BAT");
    office->ExitItem->Command.Flags = cfSpecial;
    office->ExitItem->Command.CodePage = cpWindows1250;
    office->Add(MakeItem("Kalkulator", "CALC"));
    file->Add(std::move(office));

    auto orphan = std::make_unique<TDosMenu>();
    orphan->Id = "M3";
    orphan->Title = "Nieu\xBFywane"; // nobody opens it; the text format keeps it anyway
    file->Add(std::move(orphan));

    // Appended after the default button of the new file's button bar.
    auto help = MakeItem("@Alt+F1@ Pomoc", "HELP", cfButton | cfNoAudit);
    help->HotKey = 0x6800;
    file->ButtonBar->Add(std::move(help));
    return file;
}

// Compares every item field the text carries except the title; where only labels the failure.
// cfHasCodePage is masked out of both flag words, so an item whose code page came back with that
// bit set still matches one that had only a CodePage value.
void ExpectSameItem(const TDosMenuItem& a, const TDosMenuItem& b, const std::string& where) {
    EXPECT_EQ(a.Label, b.Label) << where;
    EXPECT_EQ(a.Command.Text(), b.Command.Text()) << where;
    EXPECT_EQ(a.Command.WorkDir(), b.Command.WorkDir()) << where;
    EXPECT_EQ(a.Command.Flags & ~cfHasCodePage, b.Command.Flags & ~cfHasCodePage) << where;
    EXPECT_EQ(a.Command.CodePage, b.Command.CodePage) << where;
    EXPECT_EQ(a.HotKey, b.HotKey) << where;
}

// a is the written menu and b the one read back. The count check stops the test on a mismatch, so
// the loop never indexes past b.
void ExpectSameMenu(const TDosMenu& a, const TDosMenu& b) {
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Title, b.Title);
    ASSERT_EQ(a.Count(), b.Count()) << a.Id;
    for (std::size_t i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.Strings(i), b.Strings(i));
        EXPECT_EQ(a.Item(i).Title, b.Item(i).Title);
        ExpectSameItem(a.Item(i), b.Item(i), a.Id + "/" + a.Item(i).Title);
    }
    // Special items come back with the titles of a new menu.
    EXPECT_EQ(b.StartItem->Title, NewStartItemTitle());
    EXPECT_EQ(b.ExitItem->Title, ExitItemTitle());
    // x is the written special item and y the read one. Only when x had both a title and a command
    // must its fields come back. Otherwise y's command must be empty. Either way y keeps
    // cfSpecial.
    for (const auto& [x, y] : {std::pair{a.StartItem.get(), b.StartItem.get()}, {a.ExitItem.get(), b.ExitItem.get()}}) {
        if (!x->Title.empty() && !x->Command.Text().empty()) {
            ExpectSameItem(*x, *y, a.Id + " special");
        } else {
            EXPECT_EQ(y->Command.Text(), "");
        }
        EXPECT_TRUE(y->Command.Flags & cfSpecial);
    }
}

} // namespace

// Writes a new model and compares every line: the header comment, the CP line, the default MAIN
// menu and the default button bar. After writing in Mazovia, the source code page is Mazovia and
// the target is Windows 1250.
TEST_F(TextMenuTest, NewFileInMazovia) {
    const TMenuFile file;
    const std::vector<std::string> expected = {
        "{ Text menu - Generated from Tavolo }",
        "{ File version: 2.2                        }",
        "",
        "CP = Mazovia;",
        "",
        "",
        "MENU  MAIN 'Menu G\x88\xA2wne';",
        "   ITEM                   'Koniec pracy'",
        "                          'Logout';",
        "END; {MAIN}",
        "",
        "{ Przyciski }",
        "",
        "MENU  BTTNBAR_ ' PRZYCISKI ';",
        "   ITEM                   '@F10@ Koniec'",
        "                          'Logout' BUTTON;",
        "END; {BTTNBAR_}",
    };
    // Mazovia ł is 92h, ó is A2h: "Główne" is written G, 92h, A2h, "wne".
    std::vector<std::string> lines = Lines(TextMenuText(file, cpMazovia));
    std::vector<std::string> fixed = expected;
    fixed[6] = "MENU  MAIN 'Menu G\x92\xA2wne';";
    EXPECT_EQ(lines, fixed);
    EXPECT_EQ(SourceCodePage(), cpMazovia);
    EXPECT_EQ(TargetCodePage(), cpWindows1250);
}

// Checks the layout of item lines. The label stands in a column after the keyword, single quotes
// are doubled inside strings, and a third line holds the work directory, the code-page number and
// the option names joined by " | ".
TEST_F(TextMenuTest, ItemLinesCarryPrefixQuotingAndCommandTail) {
    TMenuFile file;
    TDosMenu& main = file.Menu(0);
    // Empties menu 0, so its item lines follow the MENU line at index 6 directly.
    main.Clear();
    auto item = MakeItem("It's", "RUN 'A'", cfWait | cfLeave | cfPDir | cfHasCodePage);
    item->Label = "LABEL";
    item->Command.SetWorkDir("C:\\WORK");
    item->Command.CodePage = 3;
    main.Add(std::move(item));
    // The SUBMENU line carries the title and target on one line, with no option tail although
    // cfWait is set.
    main.Add(MakeItem("Sub", "NEXT", cfSubMenu | cfWait));
    // With no command and a new-menu title, the start item gives no line, so indexes 7 to 11 hold
    // only the two items and END.
    main.StartItem->Command.SetText("");
    main.StartItem->Title = NewStartItemTitle();
    const auto lines = Lines(TextMenuText(file, cpWindows1250));
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[6], "MENU  MAIN 'Menu G\xB3\xF3wne';");
    EXPECT_EQ(lines[7], "   ITEM             LABEL 'It''s'");
    EXPECT_EQ(lines[8], "                          'RUN ''A'''");
    EXPECT_EQ(lines[9], "                          'C:\\WORK' 3 WAIT | LEAVE;");
    EXPECT_EQ(lines[10], "   SUBMENU                'Sub' NEXT;");
    EXPECT_EQ(lines[11], "END; {MAIN}");
}

// Writing must not change the model. The button bar keeps its "@" Id, the edit item stays without
// cfHasCodePage, and a second write gives the same text.
TEST_F(TextMenuTest, WritingLeavesTheModelAsItWas) {
    const auto file = RichModel();
    const std::string first = TextMenuText(*file, cpLatin2);
    EXPECT_EQ(file->ButtonBar->Id, "@");
    EXPECT_EQ(file->Menu(0).Item(2).Command.Flags & cfHasCodePage, 0);
    EXPECT_EQ(TextMenuText(*file, cpLatin2), first);

    // A binary save afterwards still stores the button bar as such.
    auto stream = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    file->Save(stream, SaveOptions{});
    auto read = TEncStream::FromBytes(stream.Bytes(), MenuRandomLimit, MenuPlainLimit);
    const auto loaded = TMenuFile::Load(read);
    ASSERT_TRUE(loaded->ButtonBar);
    EXPECT_EQ(loaded->ButtonBar->Count(), file->ButtonBar->Count());
}

// The model's strings are in Windows 1250. Equal titles after each round trip show that the
// reader, led by the CP line the writer puts first, undoes each writer's conversion.
TEST_F(TextMenuTest, RoundTripInEveryCodePage) {
    const auto written = RichModel();
    for (const int codePage : {cpMazovia, cpLatin2, cpWindows1250, cpIsoLatin2}) {
        SCOPED_TRACE(codePage);
        const auto read = Parse(TextMenuText(*written, codePage));
        ASSERT_EQ(read->Count(), written->Count());
        for (std::size_t i = 0; i < read->Count(); ++i) {
            EXPECT_EQ(read->Strings(i), written->Strings(i));
            ExpectSameMenu(written->Menu(i), read->Menu(i));
        }
        ASSERT_TRUE(read->ButtonBar);
        ExpectSameMenu(*written->ButtonBar, *read->ButtonBar);
        // Locks and the header are not carried by the text, so a read file has no locks and a
        // plain header.
        EXPECT_EQ(read->UserLocks->Count(), 0u);
        EXPECT_EQ(read->GroupLocks->Count(), 0u);
        EXPECT_EQ(read->Header, TMenuFileHeader::Make(hmPlain));
        EXPECT_EQ(SourceCodePage(), cpMazovia);
    }
}

TEST_F(TextMenuTest, RoundTripThroughFiles) {
    TempDir dir;
    const auto written = RichModel();
    WriteTextMenu(*written, dir.File("menu.txt"), cpLatin2);
    const auto read = LoadTextMenu(dir.File("menu.txt"));
    // MAIN, BIURO and the unused M3; the button bar is not counted among the menus.
    ASSERT_EQ(read->Count(), 3u);
    EXPECT_EQ(read->Menu(0).Item(2).Title, Zolw);
    EXPECT_EQ(read->Menu(0).Item(2).Command.WorkDir(), "C:\\DANE\\\x8C\x8F");
    // Writing into a folder that does not exist and loading a missing file both surface as
    // std::system_error.
    EXPECT_THROW(WriteTextMenu(*written, dir.File("no/such/dir/menu.txt"), cpLatin2), std::system_error);
    EXPECT_THROW(LoadTextMenu(dir.File("missing.txt")), std::system_error);
    EXPECT_EQ(SourceCodePage(), cpMazovia);
}

TEST_F(TextMenuTest, LabelsAndIdsBeginningWithADigitReadBack) {
    // Such names are valid in the editor and are written as they are; the reader must take them back.
    for (const std::string name : {"1ST", "2024", "7_A", "1E5", "1E5X", "12EX", "3B"}) {
        SCOPED_TRACE(name);
        TMenuFile written;
        TDosMenu& main = written.Menu(0);
        // The same name goes on the default item's label, the start item's label, a new submenu
        // item's label and target, and the Id of menu 1.
        main.Item(0).Label = name;
        main.StartItem->Label = name;
        main.StartItem->Command.SetText("CLS");
        auto sub = MakeItem("Sub", name, cfSubMenu);
        sub->Label = name;
        main.Add(std::move(sub));
        auto menu = std::make_unique<TDosMenu>();
        menu->Id = name;
        menu->Title = "Inne";
        written.Add(std::move(menu));

        const auto read = Parse(TextMenuText(written, cpMazovia));
        ASSERT_EQ(read->Count(), 2u);
        EXPECT_EQ(read->Menu(0).Item(0).Label, name);
        EXPECT_EQ(read->Menu(0).StartItem->Label, name);
        EXPECT_EQ(read->Menu(0).StartItem->Command.Text(), "CLS");
        EXPECT_EQ(read->Menu(0).Item(1).Label, name);
        EXPECT_EQ(read->Menu(0).Item(1).Command.Text(), name);
        EXPECT_EQ(read->Menu(1).Id, name);
        // The target name must resolve to menu 1, so the submenu item still opens it after
        // reading.
        EXPECT_EQ(read->FindMenu(name), &read->Menu(1));
    }
    // Small letters come back in capitals, as identifiers do; a name cut by a blank is still an error.
    const auto file = Parse("MENU 1main 'M'; ITEM 2lab 'T' 'C'; SUBMENU 'S' 3sub; END;");
    EXPECT_EQ(file->Menu(0).Id, "1MAIN");
    EXPECT_EQ(file->Menu(0).Item(0).Label, "2LAB");
    EXPECT_EQ(file->Menu(0).Item(1).Command.Text(), "3SUB");
    EXPECT_THROW(Parse("MENU MAIN 'M'; ITEM 2 lab 'T' 'C'; END;"), ESyntaxError);
}

// Keywords, option names and identifiers match in any case, and identifiers are stored in
// capitals. A SUBMENU line sets only cfSubMenu and stores its target as the command text.
TEST_F(TextMenuTest, KeywordsAndIdsInAnyCase) {
    const auto file = Parse("cp = latin2;\r\n"
                            "menu main 'T';\r\n"
                            "  submenu lab 'S' other;\r\n"
                            "  Item 'I' 'cmd' Wait | noClrScr;\r\n"
                            "end;\r\n"
                            "Menu Other 'O'; End;\r\n");
    ASSERT_EQ(file->Count(), 2u);
    EXPECT_EQ(file->Menu(0).Id, "MAIN");
    EXPECT_EQ(file->Menu(0).Item(0).Command.Text(), "OTHER");
    EXPECT_EQ(file->Menu(0).Item(0).Label, "LAB");
    EXPECT_EQ(file->Menu(0).Item(0).Command.Flags, cfSubMenu);
    EXPECT_EQ(file->Menu(0).Item(1).Command.Flags, cfWait | cfNoClrScr);
    EXPECT_EQ(file->Menu(1).Id, "OTHER");
    ASSERT_TRUE(file->ButtonBar); // none in the text: the default one
    EXPECT_EQ(file->ButtonBar->Item(0).Title, "@F10@ Koniec");
}

TEST_F(TextMenuTest, CodePageLineChoosesTheConversion) {
    struct Case {
        std::string cpLine;
        std::string title; // "ł" in the text's code page
    };
    const std::vector<Case> cases = {
        {"", "\x92"},             // no CP line: Mazovia
        {"CP = latin2;", "\x88"}, // small letters
        {"CP = WINDOWS1250;", "\xB3"},
        {"CP = IsoLatin2;", "\xB3"},
        {"CP = Unknown;", "\x92"}, // unknown name: unchanged
        {"CP = ASCII;", "\x92"},   // no letters: the byte stays
    };
    for (const auto& c : cases) {
        const auto file = Parse(c.cpLine + "\r\nMENU A '" + c.title + "'; END;");
        const std::string expected = c.cpLine == "CP = ASCII;" ? "\x92" : "\xB3";
        EXPECT_EQ(file->Menu(0).Title, expected) << c.cpLine;
        EXPECT_EQ(SourceCodePage(), cpMazovia);
    }
}

// A block named BTTNBAR_ becomes the button bar with Id "@" and is left out of the menu count.
// Each BUTTON item's HotKey is worked out from its title.
TEST_F(TextMenuTest, ButtonBarBlockAndHotKeysFromTitles) {
    const auto file = Parse("MENU MAIN 'M'; END;\r\n"
                            "MENU BTTNBAR_ 'B';\r\n"
                            "  ITEM '@F11@ Za daleko' 'X' BUTTON;\r\n"
                            "  ITEM '@Ctrl+F5@ Druk' 'P' WAIT | BUTTON;\r\n"
                            "  ITEM 'F7' 'Q' BUTTON;\r\n"
                            "  ITEM '@@' 'R' BUTTON;\r\n"
                            "  ITEM '@f2@ small' 'S' BUTTON;\r\n"
                            "END;\r\n");
    ASSERT_TRUE(file->ButtonBar);
    EXPECT_EQ(file->ButtonBar->Id, "@");
    EXPECT_EQ(file->Count(), 1u);
    const TDosMenu& bar = *file->ButtonBar;
    ASSERT_EQ(bar.Count(), 5u);
    EXPECT_EQ(bar.Item(0).HotKey, 0x3B00); // F11 is not among the 30: F1
    EXPECT_EQ(bar.Item(1).HotKey, 0x6200);
    EXPECT_EQ(bar.Item(2).HotKey, 0x4100);
    EXPECT_EQ(bar.Item(3).HotKey, 0);      // only "@" signs: nothing changes
    EXPECT_EQ(bar.Item(4).HotKey, 0x3B00); // names compare exactly
}

// Brace comments may stand before a statement, between its tokens or on lines of their own. An
// option list that ends in a stray | keeps the options before it.
TEST_F(TextMenuTest, CommentsBlankLinesAndOptionListEndingInBar) {
    const auto file = Parse("{ head }\r\nMENU MAIN { between }\r\n{ on its own line }\r\n 'M';\r\n"
                            "  ITEM 'I' 'C' WAIT | ;\r\nEND;");
    ASSERT_EQ(file->Menu(0).Count(), 1u);
    EXPECT_EQ(file->Menu(0).Item(0).Command.Flags, cfWait);
}

// Strings over 128 characters are cut to their first 128, titles and commands alike. No error is
// raised, since no handler is given and Parse would otherwise throw.
TEST_F(TextMenuTest, LongStringsKeepTheirFirst128Characters) {
    const std::string longTitle(300, 'x');
    const auto file = Parse("MENU MAIN '" + longTitle + "'; ITEM 'i' '" + longTitle + "'; END;");
    EXPECT_EQ(file->Menu(0).Title, std::string(128, 'x'));
    EXPECT_EQ(file->Menu(0).Item(0).Command.Text(), std::string(128, 'x'));
}

TEST_F(TextMenuTest, SyntaxErrorsNameTheLineAndTheError) {
    struct Case {
        std::string text;
        int line;
        int number;
    };
    const std::vector<Case> cases = {
        {"MENU MAIN 'M';\r\n\r\n  ITEM 'a' 'b';\r\n  ITEM 'c' 'd';\r\n  ITEM 'e' 'f' WAIT NOCLRSCR;\r\nEND;", 5, 1009},
        {"MENU MAIN 'M'\r\n  ITEM 'a' 'b';\r\nEND;", 2, 1003},
        {"MENUS MAIN 'M'; END;", 1, 1001},
        {"MENU 'M'; END;", 1, 1005},
        {"MENU MAIN M; END;", 1, 1002},
        {"MENU MAIN 'M';\r\n ITEM 'a' 'b' FAST;\r\nEND;", 2, 1007},
        {"MENU MAIN 'M';\r\n ITEM 'a' 'b';\r\n", 3, 1006},
        {"MENU MAIN 'M';\r\n FOO 'a';\r\nEND;", 2, 1004},
        {"MENU MAIN 'M';\r\n ITEM 'a' 'open\r\nEND;", 2, 1},
        {"MENU MAIN 'M';\r\n ITEM 'a' 'b' 3 ,;\r\nEND;", 2, 1009},
        {"CP Latin2;\r\nMENU MAIN 'M'; END;", 1, 1010},
        {"MENU MAIN 'M'; END\r\n\r\nMENU X 'M'; END;", 3, 1003},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "no error in " << c.text;
        } catch (const ESyntaxError& e) {
            EXPECT_STREQ(e.what(), "Błąd składniowy");
            EXPECT_EQ(e.Report.Line, c.line) << c.text;
            EXPECT_EQ(e.Report.Number, c.number) << c.text;
            // rfind at position 0 succeeds only when the message starts with "Linia", the line
            // number and a blank.
            EXPECT_EQ(e.Report.Message.rfind("Linia " + std::to_string(c.line) + " ", 0), 0u) << e.Report.Message;
        }
        EXPECT_EQ(SourceCodePage(), cpMazovia);
    }
}

// The handler's answer decides what an error does. Cancel ends reading with ESyntaxError after one
// question. Ignore skips the unknown option FAST and reads on, so both items are made and the
// first keeps WAIT.
TEST_F(TextMenuTest, CancelFailsAndIgnoreGoesOn) {
    const std::string text = "CP = Latin2;\r\nMENU MAIN 'M';\r\n ITEM 'a' 'b' FAST | WAIT;\r\n ITEM 'c' 'd';\r\nEND;";
    std::vector<std::string> asked;
    const auto cancel = [&](const SyntaxErrorReport& r) {
        asked.push_back(r.Message);
        return SyntaxErrorAnswer::Cancel;
    };
    EXPECT_THROW(Parse(text, cancel), ESyntaxError);
    ASSERT_EQ(asked.size(), 1u);
    // The message holds the line as read up to the error, FAST and a blank included, then a
    // carriage return and the error text.
    EXPECT_EQ(asked[0], "Linia 3  ITEM 'a' 'b' FAST \rNieznana opcja");
    EXPECT_EQ(SourceCodePage(), cpMazovia);

    const auto file = Parse(text, [](const SyntaxErrorReport&) { return SyntaxErrorAnswer::Ignore; });
    ASSERT_EQ(file->Menu(0).Count(), 2u);
    EXPECT_EQ(file->Menu(0).Item(0).Command.Flags, cfWait);
}

// Even for empty text or text that is nothing but errors, answering Ignore each time must let the
// reader reach the end of input. At least one error must be reported, and the result still has a
// button bar.
TEST_F(TextMenuTest, IgnoringEveryErrorStillComesToAnEnd) {
    for (const std::string text : {"", "MENU", "MENU MAIN 'x' ITEM", "#$%^ ITEM 'a' 'b' WAIT |", "END; END; 'x' 12"}) {
        int errors = 0;
        const auto file = Parse(text, [&](const SyntaxErrorReport&) {
            ++errors;
            return SyntaxErrorAnswer::Ignore;
        });
        EXPECT_GT(errors, 0) << text;
        EXPECT_TRUE(file->ButtonBar);
    }
}

// Only the first and last reports are pinned to 0 and 100, with at least one between; the text
// argument is not checked.
TEST_F(TextMenuTest, ReportsProgressFromZeroToHundred) {
    std::vector<int> seen;
    Parse("MENU MAIN 'M'; END;\r\nMENU B 'B'; END;", {},
          [&](int percent, std::optional<std::string_view>) { seen.push_back(percent); });
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
}
