/*
 * Unit tests for the in-memory menu model: the defaults of a new TMenuFile, TCommand's optional
 * strings, menu ids and lookup, copying items and menus, joining one file into another, label and
 * usage queries, editing a menu's item list, and the hot key table. Small helpers build
 * free-standing menus and items and read back the string each menu keeps per position. Every test
 * runs inside a fixture that holds a MenuGlobalsGuard for the length of that test.
 */
#include "menu/TMenuFile.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

using namespace kelmo::menu;
using kelmo::menu::test::MenuGlobalsGuard;
using kelmo::menu::test::W;

namespace {

// Builds a menu that no file owns yet; tests either pass it to TMenuFile::Add or use it on its
// own.
std::unique_ptr<TDosMenu> MakeMenu(const std::string& id, const std::string& title = "T") {
    auto menu = std::make_unique<TDosMenu>();
    menu->Id = id;
    menu->Title = title;
    return menu;
}

// Fills in title, label, command text and flags, then stores the item through TDosMenu::Add. It
// returns the reference Add gives back, so a test can go on setting fields such as HotKey or
// CodePage on the stored item rather than on a discarded one.
TDosMenuItem& AddItem(TDosMenu& menu, const std::string& title, const std::string& command = "",
                      std::uint16_t flags = 0, const std::string& label = "") {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = title;
    item->Label = label;
    item->Command.SetText(command);
    item->Command.Flags = flags;
    return menu.Add(std::move(item));
}

// Collects the per-position strings in order; these may differ from item titles, as the Add
// overload that takes an explicit string shows.
std::vector<std::string> Strings(const TDosMenu& menu) {
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < menu.Count(); ++i)
        strings.push_back(menu.Strings(i));
    return strings;
}

// The guard member is built before each test body and destroyed after it.
class MenuModelTest : public ::testing::Test {
protected:
    MenuGlobalsGuard globals;
};

} // namespace

// A default-constructed file already holds a main menu and a button bar with one item each, both
// running the same command text.
TEST_F(MenuModelTest, NewFileHoldsTheDefaults) {
    const TMenuFile file;
    ASSERT_EQ(file.Count(), 1u);
    const TDosMenu& main = file.Menu(0);
    EXPECT_EQ(main.Id, "MAIN");
    EXPECT_EQ(main.Title, W("Menu Główne"));
    EXPECT_EQ(file.Strings(0), W("Menu Główne"));
    ASSERT_EQ(main.Count(), 1u);
    EXPECT_EQ(main.Item(0).Title, "Koniec pracy");
    EXPECT_EQ(main.Item(0).Command.Text(), "Logout");
    EXPECT_EQ(main.Item(0).Command.Flags, 0);
    EXPECT_EQ(main.Item(0).HotKey, 0);
    // StartItem and ExitItem sit outside the numbered items: the main menu counts one item while
    // both exist.
    EXPECT_EQ(main.StartItem->Title, W("<Przy wejściu>"));
    EXPECT_EQ(main.ExitItem->Title, W("<Po wyjściu>"));
    EXPECT_EQ(main.StartItem->Command.Flags, cfSpecial);

    ASSERT_TRUE(file.ButtonBar);
    EXPECT_EQ(file.ButtonBar->Id, "@");
    EXPECT_EQ(file.ButtonBar->Title, " PRZYCISKI ");
    ASSERT_EQ(file.ButtonBar->Count(), 1u);
    const TDosMenuItem& button = file.ButtonBar->Item(0);
    EXPECT_EQ(button.Title, "@F10@ Koniec");
    EXPECT_EQ(button.Command.Text(), "Logout");
    EXPECT_EQ(button.Command.Flags, cfButton);
    EXPECT_EQ(button.HotKey, 0x4400);

    // User locks start with "*" for SUPERVISOR, and group locks start empty.
    EXPECT_EQ(file.UserLocks->GetObjectLocks("SUPERVISOR")->Items(), std::vector<std::string>{"*"});
    EXPECT_EQ(file.GroupLocks->Count(), 0u);
    EXPECT_TRUE(file.HasHeader);
    EXPECT_EQ(file.Header, TMenuFileHeader::Make(hmPlain));
    EXPECT_EQ(file.Header.ToBytes()[11], 2);
    // A new file counts as modified before anything is saved.
    EXPECT_TRUE(file.Modified);
    EXPECT_EQ(file.ItemCount(), 1u);
}

TEST_F(MenuModelTest, CommandStringsMayBeAbsent) {
    // A fresh command has no text and reads it as an empty string; setting the work dir to nullopt
    // removes it again, and WorkDir then also reads empty.
    TCommand command;
    EXPECT_FALSE(command.HasText());
    EXPECT_EQ(command.Text(), "");
    EXPECT_EQ(command.CodePage, 255);
    command.SetWorkDir("F:\\APPS");
    EXPECT_TRUE(command.HasWorkDir());
    command.SetWorkDir(std::nullopt);
    EXPECT_FALSE(command.HasWorkDir());
    EXPECT_EQ(command.WorkDir(), "");
}

// With M3 taken, NewMenuId offers M4; once "m4" exists it offers M5, so taken ids are compared
// without regard to case.
TEST_F(MenuModelTest, NewMenuIdSkipsTakenNumbers) {
    TMenuFile file;
    file.Add(MakeMenu("M3"));
    EXPECT_EQ(file.NewMenuId(), "M4");
    file.Add(MakeMenu("m4"));
    EXPECT_EQ(file.NewMenuId(), "M5");
}

// Lookup matches "main" to MAIN, yet never returns the button bar, even though its id "@" is a
// valid menu id.
TEST_F(MenuModelTest, FindMenuIgnoresCaseAndTheButtonBar) {
    TMenuFile file;
    EXPECT_EQ(file.FindMenu("main"), &file.Menu(0));
    EXPECT_EQ(file.FindMenu("@"), nullptr);
    EXPECT_EQ(file.FindMenu("OTHER"), nullptr);
}

// The copy constructor keeps every field checked here except CodePage, which goes back to
// cpDefault even though cfHasCodePage stays set in Flags. SubMenu still points at the same target
// object.
TEST_F(MenuModelTest, CopiedItemsDropTheirCodePage) {
    TDosMenuItem source;
    source.Label = "ADMIN";
    source.Title = "Edytor";
    source.HotKey = 0x3B00;
    source.Command.SetText("EDIT.EXE");
    source.Command.SetWorkDir("F:\\");
    source.Command.Flags = cfButton | cfPDir | cfHasCodePage;
    source.Command.CodePage = cpLatin2;
    TDosMenu target;
    source.SubMenu = &target;
    const TDosMenuItem copy(source);
    EXPECT_EQ(copy.Command.CodePage, cpDefault);
    EXPECT_EQ(copy.Label, source.Label);
    EXPECT_EQ(copy.Title, source.Title);
    EXPECT_EQ(copy.HotKey, source.HotKey);
    EXPECT_EQ(copy.SubMenu, &target);
    EXPECT_EQ(copy.Command.Text(), source.Command.Text());
    EXPECT_EQ(copy.Command.WorkDir(), source.Command.WorkDir());
    EXPECT_EQ(copy.Command.Flags, source.Command.Flags);
}

// AssignFrom takes title, label, hot key, command text, work dir and flags from the edited item.
// The work dir "OLD" disappears because edited has none, while the item keeps its own SubMenu and
// its cpMazovia code page.
TEST_F(MenuModelTest, AssignFromKeepsSubMenuAndCodePage) {
    TDosMenu submenu;
    TDosMenuItem item;
    item.SubMenu = &submenu;
    item.Command.CodePage = cpMazovia;
    item.Command.SetWorkDir("OLD");
    TDosMenuItem edited;
    edited.Title = "Nowy";
    edited.Label = "L";
    edited.HotKey = 0x6800;
    edited.Command.SetText("NEW.EXE");
    edited.Command.Flags = cfWait;
    edited.Command.CodePage = cpLatin2;
    item.AssignFrom(edited);
    EXPECT_EQ(item.Title, "Nowy");
    EXPECT_EQ(item.Label, "L");
    EXPECT_EQ(item.HotKey, 0x6800);
    EXPECT_EQ(item.Command.Text(), "NEW.EXE");
    EXPECT_FALSE(item.Command.HasWorkDir());
    EXPECT_EQ(item.Command.Flags, cfWait);
    EXPECT_EQ(item.SubMenu, &submenu);
    EXPECT_EQ(item.Command.CodePage, cpMazovia);
}

// A copied menu holds new item objects and a new StartItem, keeps each position's string
// (including "old string"), and its items lose their code page just as single item copies do.
TEST_F(MenuModelTest, CopiedMenuHoldsCopiesUnderTheSameStrings) {
    auto menu = MakeMenu("M1", "Biuro");
    AddItem(*menu, "Edytor", "EDIT").Command.CodePage = cpMazovia;
    menu->Add("old string", std::make_unique<TDosMenuItem>());
    menu->StartItem->Command.SetText("CLS");
    const TDosMenu copy(*menu);
    EXPECT_EQ(copy.Id, "M1");
    EXPECT_EQ(copy.Title, "Biuro");
    EXPECT_EQ(Strings(copy), (std::vector<std::string>{"Edytor", "old string"}));
    EXPECT_NE(&copy.Item(0), &menu->Item(0));
    EXPECT_EQ(copy.Item(0).Command.CodePage, cpDefault);
    EXPECT_EQ(copy.StartItem->Command.Text(), "CLS");
    EXPECT_NE(copy.StartItem.get(), menu->StartItem.get());
}

// JoinFile matches menus by id and items by string, both without regard to case. A matched item
// ("a" against "A") is replaced by the other file's version but keeps the target's string.
// Unmatched items ("B") are appended, and the target keeps its own menu title and StartItem.
TEST_F(MenuModelTest, JoinFileMergesMenusByIdAndItemsByString) {
    TMenuFile target;
    TDosMenu& m1 = target.Add(MakeMenu("m1", "Moje"));
    AddItem(m1, "a", "OLD-A");
    AddItem(m1, "C", "KEEP-C");
    m1.StartItem->Command.SetText("START");
    target.UserLocks->AddAccess("L2", "X");

    TMenuFile other;
    TDosMenu& theirs = other.Add(MakeMenu("M1", "Ich"));
    AddItem(theirs, "A", "NEW-A");
    AddItem(theirs, "B", "NEW-B");
    theirs.StartItem->Command.SetText("OTHER START");
    other.Add(MakeMenu("M9", "Nowe"));
    // Other holds MAIN, M1 and M9 here, so position 2 is M9; that string travels with M9 into the
    // target.
    other.SetStrings(2, "listed as");
    other.UserLocks->AddAccess("L1", "X");
    other.UserLocks->AddAccess("L3", "Y");
    other.GroupLocks->AddAccess("G", "STAFF");
    AddItem(*other.ButtonBar, "@F1@ Pomoc", "HELP", cfButton).HotKey = 0x3B00;

    target.JoinFile(other);
    EXPECT_EQ(Strings(m1), (std::vector<std::string>{"a", "C", "B"}));
    EXPECT_EQ(m1.Item(0).Command.Text(), "NEW-A");
    EXPECT_EQ(m1.Item(0).Title, "A");
    EXPECT_EQ(m1.Title, "Moje");
    EXPECT_EQ(m1.StartItem->Command.Text(), "START");
    ASSERT_EQ(target.Count(), 3u);
    EXPECT_EQ(target.Strings(2), "listed as");
    EXPECT_EQ(target.Menu(2).Id, "M9");
    // Object X already has locks in the target, so only its L2 is left and L1 from the other file
    // is not added; Y is new to the target and takes L3.
    EXPECT_EQ(target.UserLocks->GetObjectLocks("X")->Items(), std::vector<std::string>{"L2"});
    EXPECT_EQ(target.UserLocks->GetObjectLocks("Y")->Items(), std::vector<std::string>{"L3"});
    EXPECT_TRUE(target.GroupLocks->IsAccessible("G"));
    // MAIN merged with MAIN: "Koniec pracy" replaced by its copy, not doubled.
    EXPECT_EQ(target.Menu(0).Count(), 1u);
    // The other file's F1 button is appended after the default button, giving two.
    EXPECT_EQ(target.ButtonBar->Count(), 2u);
}

// Joining a file into itself leaves every count unchanged: nothing is appended or doubled.
TEST_F(MenuModelTest, JoiningAFileWithItselfChangesNothing) {
    TMenuFile file;
    AddItem(file.Menu(0), "Drugi", "X");
    file.JoinFile(file);
    EXPECT_EQ(file.Count(), 1u);
    EXPECT_EQ(file.Menu(0).Count(), 2u);
    EXPECT_EQ(file.ButtonBar->Count(), 1u);
}

// Each non-empty label is listed once, sorted. "AA" and "aa" give one entry, the button bar's
// "BAR" is included, the empty label is skipped, and a label set only on a StartItem is not
// listed.
TEST_F(MenuModelTest, GetLabelsListsEachLabelOnceSorted) {
    TMenuFile file;
    AddItem(file.Menu(0), "1", "", 0, "ZZ");
    AddItem(file.Menu(0), "2", "", 0, "AA");
    TDosMenu& other = file.Add(MakeMenu("M2"));
    AddItem(other, "3", "", 0, "aa");
    AddItem(other, "4", "", 0, "");
    AddItem(other, "5", "", 0, "ZZ");
    AddItem(*file.ButtonBar, "@F2@", "", cfButton, "BAR");
    other.StartItem->Label = "START_ONLY";
    EXPECT_EQ(file.GetLabels().Items(), (std::vector<std::string>{"AA", "BAR", "ZZ"}));
}

// Only numbered items flagged cfSubMenu in the listed menus count. A plain item, a button bar item
// and a StartItem naming M2 do not, while an item inside M2 itself does, and its command text "m2"
// matches regardless of case.
TEST_F(MenuModelTest, IsMenuUsedLooksOnlyAtSubmenuItemsOfListedMenus) {
    TMenuFile file;
    file.Add(MakeMenu("M2"));
    AddItem(file.Menu(0), "Plain", "M2"); // no cfSubMenu
    EXPECT_FALSE(file.IsMenuUsed("M2"));
    AddItem(*file.ButtonBar, "@F2@ Sub", "M2", cfSubMenu | cfButton);
    file.Menu(0).StartItem->Command.SetText("M2");
    file.Menu(0).StartItem->Command.Flags |= cfSubMenu;
    EXPECT_FALSE(file.IsMenuUsed("M2"));
    AddItem(file.Menu(1), "Self", "m2", cfSubMenu);
    EXPECT_TRUE(file.IsMenuUsed("M2"));
}

// ItemCount leaves out the button bar: MAIN's 1 item plus M2's 2 gives 3, even though the bar
// holds 2 buttons.
TEST_F(MenuModelTest, ItemCountAndLabelGrants) {
    TMenuFile file;
    TDosMenu& other = file.Add(MakeMenu("M2"));
    AddItem(other, "a");
    AddItem(other, "b");
    AddItem(*file.ButtonBar, "@F2@");
    EXPECT_EQ(file.ItemCount(), 3u);
    EXPECT_TRUE(file.IsLabelGranted("*"));
    EXPECT_FALSE(file.IsLabelGranted("KADRY"));
    file.GroupLocks->AddAccess("KADRY", "STAFF");
    // After a group lock for "KADRY" is added, the label is granted even when asked for as
    // "kadry".
    EXPECT_TRUE(file.IsLabelGranted("kadry"));
}

// Valid ids here are empty, "@", or up to 12 letters, digits and underscores. Thirteen characters,
// "@@", punctuation, a space or non-ASCII letters make an id invalid.
TEST_F(MenuModelTest, ValidMenuIds) {
    for (const std::string& id :
         {std::string(), std::string("@"), std::string("MAIN"), std::string("a_1"), std::string(12, 'Z')})
        EXPECT_TRUE(IsValidMenuId(id)) << id;
    for (const std::string& id : {std::string("A-B"), std::string("A B"), W("ŁÓDŹ"), std::string(13, 'Z'),
                                  std::string("@@"), std::string("A.B")})
        EXPECT_FALSE(IsValidMenuId(id)) << id;
}

// After Insert(1) the list is a, x, b, and Move(0, 2) carries the first item to the end.
// Extract(1) removes "b" and hands it back, leaving x, a, so a lookup of "A" finds "a" at index 1
// without regard to case.
TEST_F(MenuModelTest, MenuListEditing) {
    auto menu = MakeMenu("M1");
    AddItem(*menu, "a");
    AddItem(*menu, "b");
    menu->Insert(1, "x", std::make_unique<TDosMenuItem>());
    EXPECT_EQ(Strings(*menu), (std::vector<std::string>{"a", "x", "b"}));
    menu->Move(0, 2);
    EXPECT_EQ(Strings(*menu), (std::vector<std::string>{"x", "b", "a"}));
    auto taken = menu->Extract(1);
    EXPECT_EQ(taken->Title, "b");
    EXPECT_EQ(menu->IndexOf("A"), 1);
    EXPECT_EQ(menu->IndexOfItem(&menu->Item(1)), 1);
    menu->Delete(0);
    EXPECT_EQ(Strings(*menu), std::vector<std::string>{"a"});
}

// The table holds 30 entries in three runs of ten, and codes rise by 0x100 inside each run. The
// third run ends at 0x7100 at index 29; stepping back nine steps of 0x100 gives 0x6800, which is
// why HotKeyName(0x6800) gives "Alt+F1".
TEST_F(MenuModelTest, HotKeyTable) {
    ASSERT_EQ(HotKeys.size(), 30u);
    EXPECT_EQ(HotKeys[0].Name, "F1");
    EXPECT_EQ(HotKeys[0].Code, 0x3B00);
    EXPECT_EQ(HotKeys[9].Code, 0x4400);
    EXPECT_EQ(HotKeys[10].Name, "Ctrl+F1");
    EXPECT_EQ(HotKeys[10].Code, 0x5E00);
    EXPECT_EQ(HotKeys[19].Code, 0x6700);
    EXPECT_EQ(HotKeys[29].Name, "Alt+F10");
    EXPECT_EQ(HotKeys[29].Code, 0x7100);
    for (std::size_t i = 1; i < HotKeys.size(); ++i) {
        if (i % 10 != 0) {
            EXPECT_EQ(HotKeys[i].Code, HotKeys[i - 1].Code + 0x100) << i;
        }
    }
    EXPECT_EQ(HotKeyIndex(0x4400), 9);
    // A code that is not in the table gives -1, and name lookup is exact about case, so "f1" is
    // not found.
    EXPECT_EQ(HotKeyIndex(0x1C0D), -1);
    EXPECT_EQ(HotKeyIndexOfName("Alt+F3"), 22);
    EXPECT_EQ(HotKeyIndexOfName("f1"), -1);
    EXPECT_EQ(HotKeyName(0x6800), "Alt+F1");
}
