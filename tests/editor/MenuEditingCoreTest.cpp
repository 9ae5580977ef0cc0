// The editor's model rules without widgets: item options, structural edits, command states and the
// batch file lookup.

#include "editor/core/BatchFile.h"
#include "editor/core/BatchFileLocator.h"
#include "editor/core/CommandStates.h"
#include "editor/core/EditorState.h"
#include "editor/core/ItemOptions.h"
#include "editor/core/MenuEditing.h"

#include "base/BackupCopy.h"
#include "base/Cp1250Text.h"
#include "menu/HotKeys.h"
#include "menu/TMenuFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace kelmo::editor {
namespace {

using namespace kelmo::base;
using namespace kelmo::menu;

// Positions of the option boxes in BoxStates and OptionBoxes; only these positions are checked
// here.
constexpr std::size_t Wait = 0, Leave = 2, ClearScreen = 3, KeyboardLock = 5, Audit = 7;

// ---------------------------------------------------------------------------------------------------------
// Item options

TEST(ItemOptions, BoxesShowTheirBitsAndCommitBackExactly) {
    // A flag word, one box position, and the state that box must show for it.
    struct Case {
        std::uint16_t flags;
        std::size_t box;
        BoxState shown;
    };
    // Some boxes follow their flag directly (cfWait checks Wait). Others are inverted: cfNoClrScr
    // unchecks ClearScreen, and its absence checks it.
    for (const Case& c :
         {Case{cfWait, Wait, BoxState::Checked}, Case{0, Wait, BoxState::Unchecked},
          Case{cfNoClrScr, ClearScreen, BoxState::Unchecked}, Case{0, ClearScreen, BoxState::Checked},
          Case{cfNoScrSav | cfNoLock, KeyboardLock, BoxState::Unchecked}, Case{0, KeyboardLock, BoxState::Checked},
          Case{cfNoAudit, Audit, BoxState::Unchecked}, Case{cfLeave, Leave, BoxState::Checked}}) {
        // The message names the box by its position in OptionBoxes.
        EXPECT_EQ(BoxesOfFlags(c.flags)[c.box], c.shown) << OptionBoxes[c.box].name;
        // What a box shows commits back to the same bits, with cfPDir added.
        EXPECT_EQ(CommittedFlags(c.flags, BoxesOfFlags(c.flags), false), c.flags | cfPDir) << OptionBoxes[c.box].name;
    }
    // Unchecking the keyboard-and-screen box sets both bits; the start/exit mark stays, cfCmd and cfSubMenu go.
    BoxStates boxes = BoxesOfFlags(0);
    boxes[KeyboardLock] = BoxState::Unchecked;
    // With the keyboard box unchecked, both cfNoScrSav and cfNoLock are set, and cfPDir is added.
    // cfSpecial stays, cfCmd and cfSubMenu are dropped, and a true third argument adds cfButton,
    // which the false calls above never produce.
    EXPECT_EQ(CommittedFlags(cfSpecial | cfCmd | cfSubMenu, boxes, true),
              cfSpecial | cfPDir | cfNoScrSav | cfNoLock | cfButton);
    // Going from cfCmd to cfPDir is not reported as a change of the menu, but adding cfWait is.
    EXPECT_FALSE(FlagsChangeMenu(cfCmd, cfPDir));
    EXPECT_TRUE(FlagsChangeMenu(0, cfWait));
}

// The two masks disagree on cfWait, so Wait is Mixed. Both carry cfNoScrSav, so the keyboard box
// is Unchecked. Neither carries cfNoClrScr, so ClearScreen is Checked.
TEST(ItemOptions, MenuWideViewShowsDisagreementAsMixedAndLeavesItAlone) {
    SeenMasks seen;
    seen.Add(cfWait | cfNoScrSav);
    seen.Add(cfNoScrSav);
    const BoxStates boxes = BoxesOfMasks(seen);
    EXPECT_EQ(boxes[Wait], BoxState::Mixed);
    EXPECT_EQ(boxes[KeyboardLock], BoxState::Unchecked);
    EXPECT_EQ(boxes[ClearScreen], BoxState::Checked);
    // Unchanged boxes give back what was seen, minus the mixed bit.
    const SeenMasks change = ChangeOfBoxes(boxes);
    EXPECT_FALSE(change.set & cfWait);
    EXPECT_FALSE(change.clear & cfWait);
    EXPECT_EQ(change.set & cfNoScrSav, cfNoScrSav);
    // Menu-wide, the keyboard box touches cfNoScrSav only; an item keeps its mixed bit and its cfNoLock.
    TDosMenuItem item;
    item.Command.Flags = cfWait | cfNoLock;
    BoxStates edited = boxes;
    edited[KeyboardLock] = BoxState::Unchecked;
    // The change, a folder and list index 1, which is Mazovia, are applied to one item. cfWait
    // survives because its box was Mixed, cfNoLock survives because this box touches only
    // cfNoScrSav menu-wide, and cfPDir is added.
    ApplyMenuWide(item, {ChangeOfBoxes(edited), "F:\\APPS", CodePageOfListIndex(1)});
    EXPECT_EQ(item.Command.Flags, cfWait | cfNoLock | cfNoScrSav | cfPDir);
    EXPECT_EQ(item.Command.WorkDir(), "F:\\APPS");
    EXPECT_EQ(item.Command.CodePage, cpMazovia);
}

// A leading "@key@" prefix is replaced, and otherwise the new prefix goes in front with no space;
// a lone "@" or an "@" inside the title is not taken as a prefix.
TEST(ItemOptions, HotKeyPrefixKeepsTheTitle) {
    struct Case {
        const char* title;
        const char* key;
        const char* expected;
    };
    for (const Case& c :
         {Case{"@F1@ Edytor", "Alt+F3", "@Alt+F3@ Edytor"}, Case{"Edytor", "Alt+F3", "@Alt+F3@Edytor"},
          Case{"Poczta @ dom", "F2", "@F2@Poczta @ dom"}, Case{"@", "F5", "@F5@@"}, Case{"@Ctrl+F1@", "F1", "@F1@"}}) {
        EXPECT_EQ(WithHotKeyPrefix(c.title, c.key), c.expected) << c.title;
    }
}

TEST(ItemOptions, CommitOfASingleItem) {
    TDosMenuItem item;
    item.Title = "Edytor";
    item.Command.SetText("EDIT.COM");
    item.Command.Flags = cfLocal;
    // Values equal to what the item holds, used both to check the no-change commit and as the
    // starting point for each case below.
    ItemValues same{"Edytor", "EDIT.COM", "", BoxesOfFlags(cfLocal), std::nullopt, true, 0};
    // Unchanged except for cfPDir: no change of the menu.
    EXPECT_FALSE(CommitItem(item, same));
    EXPECT_EQ(item.Command.Flags, cfLocal | cfPDir);
    EXPECT_EQ(item.Command.CodePage, cpDefault);
    // An item read with its code page shown and left as it was: the file's code-page mark is no change.
    TDosMenuItem read;
    read.Title = "S\xB3ownik";
    read.Command.SetText("SLOWNIK PL-EN");
    read.Command.Flags = cfWait | cfHasCodePage;
    read.Command.CodePage = cpLatin2;
    // The item keeps cfHasCodePage and cpLatin2, and is committed with the same list index, so
    // nothing changes and the code page stays.
    EXPECT_FALSE(CommitItem(read, {read.Title, "SLOWNIK PL-EN", "", BoxesOfFlags(read.Command.Flags), std::nullopt,
                                   false, ListIndexOfCodePage(cpLatin2)}));
    EXPECT_EQ(read.Command.CodePage, cpLatin2);

    struct Case {
        const char* what;
        std::function<void(ItemValues&)> edit;
        std::function<bool(const TDosMenuItem&)> check;
    };
    // Each case edits one value, and the commit must both report a change and store the new value.
    const std::vector<Case> cases = {
        {"title", [](ItemValues& v) { v.title = "Nowy"; }, [](const TDosMenuItem& i) { return i.Title == "Nowy"; }},
        {"command", [](ItemValues& v) { v.text = "VI.EXE"; },
         [](const TDosMenuItem& i) { return i.Command.Text() == "VI.EXE"; }},
        {"folder", [](ItemValues& v) { v.workDir = "F:\\X"; },
         [](const TDosMenuItem& i) { return i.Command.WorkDir() == "F:\\X"; }},
        {"wait", [](ItemValues& v) { v.boxes[Wait] = BoxState::Checked; },
         [](const TDosMenuItem& i) { return (i.Command.Flags & cfWait) != 0; }},
        {"code page Mazovia", [](ItemValues& v) { v.codePageIndex = 1; },
         [](const TDosMenuItem& i) { return i.Command.CodePage == cpMazovia; }},
        {"hot key Alt+F3", [](ItemValues& v) { v.hotKeyIndex = HotKeyIndexOfName("Alt+F3"); },
         [](const TDosMenuItem& i) { return i.HotKey == HotKeys[22].Code && (i.Command.Flags & cfButton); }},
    };
    // Each case starts from the item as the no-change commit above leaves it, so only the edited
    // value differs.
    for (const Case& c : cases) {
        TDosMenuItem edited;
        edited.Title = "Edytor";
        edited.Command.SetText("EDIT.COM");
        edited.Command.Flags = cfLocal | cfPDir;
        ItemValues values = same;
        c.edit(values);
        EXPECT_TRUE(CommitItem(edited, values)) << c.what;
        EXPECT_TRUE(c.check(edited)) << c.what;
    }
}

// Code 0x1234 is not in the list, so it is shown at index 0. Committing replaces it with the first
// listed code only when chosen is true, and otherwise keeps it.
TEST(ItemOptions, UnknownHotKeyIsKeptUntilAnotherIsChosen) {
    for (bool chosen : {false, true}) {
        TDosMenuItem item;
        item.Command.Flags = cfButton;
        item.HotKey = 0x1234;
        EXPECT_EQ(ShownHotKeyIndex(item.HotKey), 0);
        CommitItem(item, {"", "", "", BoxesOfFlags(0), 0, chosen, 0});
        EXPECT_EQ(item.HotKey, chosen ? HotKeys[0].Code : 0x1234);
    }
    // A new button-bar item has no code yet and gets F1.
    auto fresh = NewCommandItem(true);
    CommitItem(*fresh, {fresh->Title, "", "", BoxesOfFlags(fresh->Command.Flags), 0, false, 0});
    EXPECT_EQ(fresh->HotKey, 0x3B00);
    EXPECT_TRUE(fresh->Command.Flags & cfButton);
}

// List index 0 is the default code page, 1 is Mazovia and 4 is cpIsoLatin2; a code page not in the
// list gives -1.
TEST(ItemOptions, CodePageList) {
    EXPECT_EQ(CodePageOfListIndex(0), cpDefault);
    EXPECT_EQ(CodePageOfListIndex(1), cpMazovia);
    EXPECT_EQ(ListIndexOfCodePage(cpDefault), 0);
    EXPECT_EQ(ListIndexOfCodePage(cpIsoLatin2), 4);
    EXPECT_EQ(ListIndexOfCodePage(0), -1);
}

// ---------------------------------------------------------------------------------------------------------
// Structural edits

std::unique_ptr<TDosMenuItem> Opener(const std::string& id) {
    // An item that opens a submenu: cfSubMenu, with the submenu's id as its command text.
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = "Do " + id;
    item->Command.SetText(id);
    item->Command.Flags = cfSubMenu;
    return item;
}

// Registers a menu under its id and returns a reference to the object the file now holds.
TDosMenu& AddMenu(TMenuFile& file, const std::string& id) {
    auto added = std::make_unique<TDosMenu>();
    added->Id = id;
    added->Title = id;
    return file.Add(id, std::move(added));
}

// On a new file the first added menu gets the id "M2" and one item. The button-bar variant of a
// new command gets an "@F1@ " prefix, and an opener is linked to its menu both by id text and by
// pointer.
TEST(MenuEditing, NewObjectsHaveTheirDefaults) {
    TMenuFile file;
    auto command = NewCommandItem(false);
    EXPECT_EQ(command->Title, "Nowa komenda");
    EXPECT_EQ(command->Command.Flags, cfLocal | cfPDir);
    EXPECT_EQ(NewCommandItem(true)->Title, "@F1@ Nowa komenda");
    TDosMenu& created = AddNewMenu(file);
    EXPECT_EQ(created.Title, "Nowe menu");
    EXPECT_EQ(created.Id, "M2");
    ASSERT_EQ(created.Count(), 1u);
    EXPECT_EQ(file.FindMenu("M2"), &created);
    auto opener = NewSubmenuItem(created);
    EXPECT_EQ(opener->Command.Flags, cfSubMenu);
    EXPECT_EQ(opener->Command.Text(), "M2");
    EXPECT_EQ(opener->SubMenu, &created);
    // Before the anchor; start and exit items are not in the list, so the new item goes first.
    TDosMenu& main = file.Menu(0);
    // InsertPosition gives the index before the anchor. The start item is not in the item list, so
    // it also gives 0.
    EXPECT_EQ(InsertPosition(main, &main.Item(0)), 0u);
    EXPECT_EQ(InsertPosition(main, main.StartItem.get()), 0u);
    // MenuHolding finds the menu whose list holds the item; the start item belongs to no list, so
    // the result is null.
    EXPECT_EQ(MenuHolding(file, &main.Item(0)), &main);
    EXPECT_EQ(MenuHolding(file, &file.ButtonBar->Item(0)), file.ButtonBar.get());
    EXPECT_EQ(MenuHolding(file, main.StartItem.get()), nullptr);
}

TEST(MenuEditing, CopiedSubmenuGetsFreshMenusAndCutOneMovesIt) {
    TMenuFile file;
    TDosMenu& tools = AddMenu(file, "NARZ");
    AddMenu(file, "GLEBIEJ").Add(std::make_unique<TDosMenuItem>());
    tools.Add(Opener("GLEBIEJ"));
    tools.Item(0).Command.CodePage = cpLatin2;
    file.Menu(0).Add(Opener("NARZ"));
    file.Menu(0).Item(1).Command.CodePage = cpMazovia;

    // Copy: the original still opens NARZ, so the pasted item opens copies of NARZ and GLEBIEJ.
    auto clip = ClipboardCopy(file.Menu(0).Item(1));
    EXPECT_EQ(clip->Command.CodePage, cpMazovia);
    // The original opener still opens NARZ, so pasting deep-copies NARZ and GLEBIEJ: the count
    // goes from 3 (main, NARZ, GLEBIEJ) to 5.
    TDosMenu* pasted = SubmenuForPaste(file, *clip);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, &tools);
    EXPECT_EQ(file.Count(), 5u);
    ASSERT_EQ(pasted->Count(), 1u);
    // The nested copy opens a new id that is registered in the file, and it keeps the copied
    // item's code page.
    const std::string nestedId = pasted->Item(0).Command.Text();
    EXPECT_NE(nestedId, "GLEBIEJ");
    EXPECT_NE(file.FindMenu(nestedId), nullptr);
    EXPECT_EQ(pasted->Item(0).Command.CodePage, cpLatin2);
    TDosMenuItem target;
    // The target opens the pasted menu by id and takes the clipboard item's code page.
    AssignPasted(target, *clip, pasted);
    EXPECT_EQ(target.Command.Text(), pasted->Id);
    EXPECT_EQ(target.Command.CodePage, cpMazovia);

    // Cut: nothing opens NARZ any more, so the menu itself moves.
    file.Menu(0).Delete(1);
    EXPECT_EQ(SubmenuForPaste(file, *clip), &tools);
    EXPECT_EQ(file.Count(), 5u);
}

// A opens B, B opens A and itself. The deep copy must copy each menu once and not loop, so the
// count goes from 3 to 5.
TEST(MenuEditing, MenusThatOpenEachOtherAreCopiedOnceEach) {
    TMenuFile file;
    TDosMenu& a = AddMenu(file, "A");
    TDosMenu& b = AddMenu(file, "B");
    a.Add(Opener("B"));
    b.Add(Opener("A"));
    b.Add(Opener("B"));
    file.Menu(0).Add(Opener("A"));
    TDosMenu& copyOfA = DeepCopyMenu(file, a);
    ASSERT_EQ(file.Count(), 5u);
    TDosMenu* copyOfB = file.FindMenu(copyOfA.Item(0).Command.Text());
    ASSERT_NE(copyOfB, nullptr);
    EXPECT_NE(copyOfB, &b);
    // The copies open each other, not the originals.
    EXPECT_EQ(copyOfB->Item(0).Command.Text(), copyOfA.Id);
    EXPECT_EQ(copyOfB->Item(1).Command.Text(), copyOfB->Id);
}

// The clipboard item opens a menu the file does not have, so no submenu is found and the pasted
// item loses cfSubMenu and its pointer.
TEST(MenuEditing, PastedItemWhoseMenuIsGoneIsAPlainItem) {
    TMenuFile file;
    auto clip = Opener("ZNIKLO");
    EXPECT_EQ(SubmenuForPaste(file, *clip), nullptr);
    TDosMenuItem target;
    AssignPasted(target, *clip, nullptr);
    EXPECT_FALSE(target.Command.Flags & cfSubMenu);
    EXPECT_EQ(target.SubMenu, nullptr);
}

// Rights are read from the menu file when it is the source, and for bindery only when the second
// argument is true. On save, bindery rights go into the menu file with a plain header but not with
// a scrambled one, while NDS rights go in with either. RenameMainMenu sets both the string and the
// id of menu 0 to "MAIN".
TEST(MenuEditing, WhereRightsAreKept) {
    const TMenuFileHeader plain = TMenuFileHeader::Make(hmPlain);
    const TMenuFileHeader scrambled = TMenuFileHeader::Make(hmScrambled);
    EXPECT_TRUE(RightsInMenuFileOnRead(SourceMenuFile, false));
    EXPECT_FALSE(RightsInMenuFileOnRead(SourceBindery, false));
    EXPECT_TRUE(RightsInMenuFileOnRead(SourceBindery, true));
    EXPECT_TRUE(RightsInMenuFileOnSave(SourceBindery, false, plain));
    EXPECT_FALSE(RightsInMenuFileOnSave(SourceBindery, false, scrambled));
    EXPECT_TRUE(RightsInMenuFileOnSave(SourceNds, false, scrambled));
    TMenuFile file;
    file.SetStrings(0, "GLOWNE");
    file.Menu(0).Id = "GLOWNE";
    RenameMainMenu(file);
    EXPECT_EQ(file.Strings(0), "MAIN");
    EXPECT_EQ(file.Menu(0).Id, "MAIN");
}

// ---------------------------------------------------------------------------------------------------------
// Command states

CommandContext EditableItem() {
    // The baseline context: a loaded menu, a selected node holding an item at level 2 with two
    // ancestors, and the item page visible and active; each case changes it from here.
    CommandContext c;
    c.menuLoaded = c.nodeSelected = c.holdsItem = c.menuShown = true;
    c.level = 2;
    c.ancestors = 2;
    c.itemPageTabVisible = c.itemPageActive = true;
    return c;
}

TEST(CommandStates, TableOfSelections) {
    struct Case {
        const char* what;
        std::function<void(CommandContext&)> set;
        std::set<Command> enabled;
    };
    // Enabled in the baseline whatever is selected. The cases without it spell their sets out,
    // because AcceptUndo drops when the item page is inactive, and only Rename stays when nothing
    // is loaded.
    const std::set<Command> always = {Command::UserRights, Command::SaveAs, Command::AcceptUndo, Command::Find};
    // Adds the always-enabled commands to a case's own set.
    auto with = [&](std::set<Command> extra) {
        extra.insert(always.begin(), always.end());
        return extra;
    };
    const std::vector<Case> cases = {
        {"editable item", [](CommandContext&) {},
         with({Command::Delete, Command::DeleteButton, Command::Cut, Command::Copy, Command::InsertCommand,
               Command::InsertMenu, Command::Rename})},
        {"modified", [](CommandContext& c) { c.modified = true; },
         with({Command::Delete, Command::DeleteButton, Command::Cut, Command::Copy, Command::InsertCommand,
               Command::InsertMenu, Command::Rename, Command::Save})},
        {"start item", [](CommandContext& c) { c.specialItem = true; }, with({})},
        {"clipboard full", [](CommandContext& c) { c.clipboardHoldsItem = true; },
         with({Command::Delete, Command::DeleteButton, Command::Paste, Command::InsertCommand, Command::InsertMenu,
               Command::Rename})},
        {"submenu over button bar",
         [](CommandContext& c) { c.clipboardHoldsItem = c.clipboardHoldsSubmenu = c.inButtonBar = true; },
         with({Command::Delete, Command::DeleteButton, Command::InsertCommand, Command::Rename})},
        {"seven ancestors",
         [](CommandContext& c) {
             // At seven ancestors InsertMenu turns off while the other edits stay.
             c.ancestors = 7;
             c.level = 7;
         },
         with({Command::Delete, Command::DeleteButton, Command::Cut, Command::Copy, Command::InsertCommand,
               Command::Rename})},
        {"top menu, topmost",
         [](CommandContext& c) {
             c.holdsItem = false;
             c.level = 1;
             c.topmostVisible = true;
         },
         with({Command::Rename})},
        {"button bar node",
         [](CommandContext& c) {
             c.holdsItem = false;
             c.level = 1;
             c.isButtonBarNode = c.topmostVisible = true;
         },
         with({})},
        {"other page active",
         [](CommandContext& c) { c.itemPageActive = false; },
         {Command::Delete, Command::DeleteButton, Command::Cut, Command::Copy, Command::InsertCommand,
          Command::InsertMenu, Command::Rename, Command::UserRights, Command::SaveAs, Command::Find}},
        {"history both ways",
         [](CommandContext& c) {
             c.canUndo = c.canRedo = true;
             c.specialItem = true;
         },
         with({Command::Undo, Command::Redo})},
        {"focus in another control",
         [](CommandContext& c) {
             c.focus = FocusedControl::Other;
             c.canUndo = true;
         },
         with({Command::DeleteButton, Command::InsertCommand, Command::InsertMenu, Command::Rename, Command::Undo})},
        {"focus in another control, an item held",
         [](CommandContext& c) {
             c.focus = FocusedControl::Other;
             c.clipboardHoldsItem = true;
         },
         with({Command::DeleteButton, Command::InsertCommand, Command::InsertMenu, Command::Rename})},
        {"batch editor, nothing selected, the menu's history aside",
         [](CommandContext& c) {
             c.focus = FocusedControl::BatchEditor;
             c.canUndo = true;
         },
         with({Command::DeleteButton, Command::InsertCommand, Command::InsertMenu, Command::Rename})},
        {"batch editor with a selection, text to paste and to undo",
         [](CommandContext& c) {
             c.focus = FocusedControl::BatchEditor;
             c.editorHasSelection = c.editorCanPaste = c.editorCanUndo = true;
             c.clipboardHoldsItem = true;
         },
         with({Command::DeleteButton, Command::Cut, Command::Copy, Command::Paste, Command::Undo,
               Command::InsertCommand, Command::InsertMenu, Command::Rename})},
        {"nothing loaded", [](CommandContext& c) { c = {}; }, {Command::Rename}},
        {"nothing loaded, a history left",
         [](CommandContext& c) {
             c = {};
             c.canUndo = c.canRedo = true;
         },
         {Command::Rename}},
    };
    // Each command index is checked, so a command enabled by mistake fails as surely as one
    // missing.
    for (const Case& c : cases) {
        CommandContext context = EditableItem();
        c.set(context);
        const auto enabled = EnabledCommands(context);
        for (std::size_t i = 0; i < CommandCount; ++i)
            EXPECT_EQ(enabled[i], c.enabled.count(static_cast<Command>(i)) > 0) << c.what << ", command " << i;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Batch file lookup

TEST(BatchFileLocator, FindsTheProgramThroughDosPaths) {
    // The files of the network by DOS path; anything else maps nowhere.
    const std::map<std::string, std::string> network = {{"F:\\PUBLIC\\START.BAT", "/dev/null"},
                                                        {"G:\\BIN\\RUN.BAT", "/dev/null"}};
    // A regular host file for the listed paths.
    const std::string hostFile = ::testing::TempDir() + "/batch-host-file";
    // An empty real file that the resolver returns for each listed network path.
    FILE* f = std::fopen(hostFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Upper-cases the path before the lookup and maps only the two listed paths; anything else
    // gives nullopt.
    const DosPathResolver resolve = [&](const std::string& path) -> std::optional<std::string> {
        // Names match without regard to case, as on the network.
        return network.count(UpperCase(path)) ? std::optional<std::string>(hostFile) : std::nullopt;
    };
    struct Case {
        const char* command;
        const char* workDir;
        const char* searchPath;
        const char* fileName;
        bool shown;
    };
    // The cases cover a file found in the work folder; one found through the search path when
    // there is no folder, ignoring case and arguments; and a path entry with a trailing backslash.
    // A missing .BAT is still shown, placed in the fourth folder; a name without an extension is
    // shown, and .COM is not. An absent drive or an empty command gives nothing.
    for (const Case& c : {
             Case{"START.BAT", "F:\\PUBLIC", "", "F:\\PUBLIC\\START.BAT", true},
             Case{"start.bat /X", "", "C:\\DOS;F:\\PUBLIC", "F:\\PUBLIC\\START.BAT", true},
             Case{"RUN.BAT", "F:\\PUBLIC", "G:\\BIN\\", "G:\\BIN\\RUN.BAT", true},
             Case{"NOWY.BAT", "", "", "H:\\NOWE\\NOWY.BAT", true},
             Case{"LOGIN", "F:\\PUBLIC", "", "F:\\PUBLIC\\LOGIN", true},
             Case{"EDIT.COM", "F:\\PUBLIC", "", "F:\\PUBLIC\\EDIT.COM", false},
             Case{"X:\\BRAK\\INNY.BAT", "F:\\PUBLIC", "F:\\PUBLIC", "", false},
             Case{"", "F:\\PUBLIC", "", "", false},
             // CALL runs the batch file named after it.
             Case{"CALL F:\\PUBLIC\\START.BAT", "F:\\APPS", "", "F:\\PUBLIC\\START.BAT", true},
             Case{"call  run.bat /Q", "F:\\PUBLIC", "G:\\BIN", "G:\\BIN\\RUN.BAT", true},
             Case{"CALLER.BAT", "F:\\PUBLIC", "", "F:\\PUBLIC\\CALLER.BAT", true},
         }) {
        // The fourth field, H:\NOWE, is the folder a batch file not found anywhere is placed in,
        // as the NOWY.BAT case shows.
        const BatchLookup found = FindBatchFile({c.command, c.workDir, c.searchPath, "H:\\NOWE"}, resolve);
        EXPECT_EQ(found.fileName, c.fileName) << c.command;
        EXPECT_EQ(found.showPage, c.shown) << c.command;
    }
    std::remove(hostFile.c_str());
}

TEST(BatchFile, BytesComeBackAsTheyWereInEveryCodePage) {
    // Every byte value except LF and CR, which the document treats as line ends.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != '\r')
            everyByte += static_cast<char>(b);
    for (BatchCodePage page : {BatchCodePage::Mazovia, BatchCodePage::Latin2, BatchCodePage::Windows}) {
        for (const std::string& bytes :
             {std::string("@ECHO OFF\r\nREM \x86\x8D\xA5\x81\r\n"), std::string("A\nB\n"),
              std::string("BEZ KONCA\r\nLINII"), std::string(), std::string("\x1A"), std::string("\r\n\r\n"),
              std::string("A\r\nB\nC"), everyByte + "\r\n" + everyByte}) {
            // The decoded text uses LF only; encoding it unchanged gives back exactly the bytes
            // that were read, including mixed line ends, a last line without an end, and empty
            // input.
            const BatchDocument document = BatchDocument::Decode(bytes, page);
            EXPECT_EQ(document.Text().find('\r'), std::string::npos);
            EXPECT_EQ(document.Encode(document.Text()), bytes) << BatchCodePageName(page);
            // Every byte stands for a character of its own, so even a changed line keeps its other bytes.
            EXPECT_EQ(EncodeDosText(DecodeDosText(everyByte, page), page), everyByte) << BatchCodePageName(page);
        }
    }
    // The backup name swaps the extension for .BAK.
    EXPECT_EQ(kelmo::base::BackupFileName("/x/START.BAT"), "/x/START.BAK");
}

TEST(BatchFile, PolishLettersAreReadAndWrittenInTheChosenCodePage) {
    // "Zamknięcie miesiąca" in Mazovia and in Latin 2.
    const std::string mazovia = "REM Zamkni\x91"
                                "cie miesi\x86"
                                "ca\r\n";
    const std::string latin2 = "REM Zamkni\xA9"
                               "cie miesi\xA5"
                               "ca\r\n";
    // The same text comes out of two different byte strings, each decoded in its own code page.
    EXPECT_EQ(BatchDocument::Decode(mazovia, BatchCodePage::Mazovia).Text(), "REM Zamknięcie miesiąca\n");
    EXPECT_EQ(BatchDocument::Decode(latin2, BatchCodePage::Latin2).Text(), "REM Zamknięcie miesiąca\n");
    // A box-drawing character of a DOS screen stays one.
    EXPECT_EQ(DecodeDosText("\xC4", BatchCodePage::Mazovia), "─");
    struct Case {
        BatchCodePage page;
        const char* letter;
        const char* bytes;
    };
    // Each letter is encoded to the single byte its code page gives it.
    for (const Case& c : {Case{BatchCodePage::Mazovia, "ą", "\x86"}, Case{BatchCodePage::Latin2, "ą", "\xA5"},
                          Case{BatchCodePage::Windows, "ą", "\xB9"}, Case{BatchCodePage::Mazovia, "Ż", "\xA1"},
                          Case{BatchCodePage::Latin2, "ś", "\x98"}})
        EXPECT_EQ(EncodeDosText(c.letter, c.page), c.bytes) << BatchCodePageName(c.page) << " " << c.letter;
}

// Lines matched to the lines as read keep their own ends. New lines get CR LF, and so does a line
// read without an end once another line follows it.
TEST(BatchFile, EditedTextKeepsTheBytesOfUntouchedLinesAndRefusesWhatTheCodePageLacks) {
    // Bare line feeds and CR LF mixed, and a last line without an end.
    const std::string bytes = "@ECHO OFF\nREM \x86\r\nLOGIN";
    const BatchDocument document = BatchDocument::Decode(bytes, BatchCodePage::Mazovia);
    ASSERT_EQ(document.Text(), "@ECHO OFF\nREM ą\nLOGIN");
    // A new line between: the others keep their own ends; new ones end with CR LF, also after LOGIN now.
    EXPECT_EQ(document.Encode("@ECHO OFF\nREM ą\nECHO żółw\nLOGIN\nPAUSE"),
              "@ECHO OFF\nREM \x86\r\nECHO \xA7\xA2\x92w\r\nLOGIN\r\nPAUSE");
    // Moved lines are still the lines as read.
    EXPECT_EQ(document.Encode("LOGIN\n@ECHO OFF\n"), "LOGIN\r\n@ECHO OFF\n");
    // A line added beside an equal one is the new one: the one as read keeps its own end.
    EXPECT_EQ(document.Encode("@ECHO OFF\n@ECHO OFF\nREM ą\nLOGIN"), "@ECHO OFF\r\n@ECHO OFF\nREM \x86\r\nLOGIN");
    // Of two equal lines, the one matched to the read line keeps its bare end, and the later one
    // is treated as new.
    EXPECT_EQ(document.Encode("@ECHO OFF\nREM ą\nREM ą\nLOGIN"), "@ECHO OFF\nREM \x86\r\nREM \x86\r\nLOGIN");
    try {
        // A character the page lacks throws UnencodableCharacter, which carries the character and
        // the line it is on, counted from 1.
        document.Encode("@ECHO OFF\nECHO 100 €\n");
        ADD_FAILURE() << "the euro sign has no Mazovia byte";
    } catch (const UnencodableCharacter& refused) {
        EXPECT_EQ(refused.Character(), U'€');
        EXPECT_EQ(refused.Line(), 2u);
    }
    // Windows 1250 has the euro sign.
    EXPECT_EQ(EncodeDosText("€", BatchCodePage::Windows), "\x80");
}

TEST(BatchFile, AnotherCodePageReadsTheSameBytesAgain) {
    const std::string bytes = "REM \x86\xA5\r\n";
    const BatchDocument mazovia = BatchDocument::Decode(bytes, BatchCodePage::Mazovia);
    EXPECT_EQ(mazovia.Text(), "REM ąŃ\n");
    // Reinterpret keeps the bytes but decodes them in another page, so the text changes while
    // encoding it gives back the original bytes.
    const BatchDocument latin2 = mazovia.Reinterpret(mazovia.Text(), BatchCodePage::Latin2);
    EXPECT_EQ(latin2.CodePage(), BatchCodePage::Latin2);
    EXPECT_EQ(latin2.Text(), "REM ćą\n");
    EXPECT_EQ(latin2.Encode(latin2.Text()), bytes);
    // An item's code page chooses the page a batch file is read in.
    EXPECT_EQ(BatchCodePageOfItem(255), BatchCodePage::Mazovia);
    EXPECT_EQ(BatchCodePageOfItem(1), BatchCodePage::Mazovia);
    EXPECT_EQ(BatchCodePageOfItem(2), BatchCodePage::Latin2);
    EXPECT_EQ(BatchCodePageOfItem(3), BatchCodePage::Windows);
}

TEST(BatchFileLocator, SearchPathOfTheSettings) {
    // With false, the three folders are joined with ';' in the order given.
    EXPECT_EQ(BatchSearchPath(false, "F:\\BAT", "F:\\PUBLIC", "H:\\NOWE"), "F:\\BAT;F:\\PUBLIC;H:\\NOWE");
    // With true, the result is checked only to stay within 257 characters.
    EXPECT_LE(BatchSearchPath(true, "F:\\BAT", "", "").size(), 255u + 2u);
}

} // namespace
} // namespace kelmo::editor
