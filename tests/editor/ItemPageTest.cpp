// The item properties page and the editing commands of the main window, driven through the window's own
// controls and handlers.

#include "tests/editor/EditorTestSupport.h"

#include "base/Utf8Text.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMenuCommands.h"
#include "menu/HotKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace kelmo::editor::test {
namespace {

using gui::PromptButton;

// Looks the box up only among the item page's descendants by object name, so a box with the same
// name elsewhere in the window is never returned; a name with no match gives a null pointer.
QCheckBox* Box(TMainForm& form, const char* name) {
    return Find<TItemPage>(form, "ItemPage")->findChild<QCheckBox*>(name);
}

// Setting the index from code emits currentIndexChanged but not activated, so the signal is
// emitted by hand to reach whatever reacts to a choice made in the list; the index comes from the
// hot key table by name.
void ChooseHotKey(TMainForm& form, const char* name) {
    const int index = menu::HotKeyIndexOfName(name);
    Find<QComboBox>(form, "I_Key")->setCurrentIndex(index);
    emit Find<QComboBox>(form, "I_Key")->activated(index); // as the user's choice in the list
}

// Adds helpers over the editor fixture; each helper works on a given window, so one test can open
// several windows in turn.
class ItemPageTest : public EditorTest {
protected:
    // The sample menu opened, with the first item's flags set as given.
    TMainForm& OpenSample(std::uint16_t firstItemFlags = 0) {
        // Each call builds a fresh sample, overwrites the flags of the first item of the first
        // menu, writes it to a new file and opens it in a new window, so test cases share no
        // state. The tests read that item back as Main(form).Item(0) after selecting "Edytor
        // tekstów".
        auto sample = SampleMenu();
        sample->Menu(0).Item(0).Command.Flags = firstItemFlags;
        const QString path = WriteSample("VELDAR.MNU", std::move(sample));
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        return form;
    }
    // ASSERT_NE in a void helper returns only from this helper, not from the test, so after a
    // failed lookup the caller goes on with the old selection.
    void Select(TMainForm& form, const char* utf8) {
        QTreeWidgetItem* node = FindNode(form, utf8);
        ASSERT_NE(node, nullptr) << utf8;
        MenuTree(form)->setCurrentItem(node);
    }
    // Returns a reference into the open model, so reads after a commit see the stored values, not
    // what the page shows.
    menu::TDosMenu& Main(TMainForm& form) { return form.CurrentMenu()->Menu(0); }
};

// ---------------------------------------------------------------------------------------------------------
// The item page

TEST_F(ItemPageTest, EachFieldIsShownEditedAndCommittedWhenTheSelectionMoves) {
    // Each case pairs one edit made through a page control or the tree with a check on the stored
    // item, so the same show, edit and commit sequence is run for every field.
    struct Case {
        const char* what;
        std::function<void(TMainForm&)> edit;
        std::function<bool(const menu::TDosMenuItem&)> stored;
    };
    using Item = const menu::TDosMenuItem&;
    const std::vector<Case> cases = {
        {"command", [](TMainForm& f) { Find<QLineEdit>(f, "I_Cmd")->setText("VI.EXE"); },
         [](Item i) { return i.Command.Text() == "VI.EXE"; }},
        {"folder", [](TMainForm& f) { Find<QLineEdit>(f, "I_Dir")->setText("F:\\PUBLIC"); },
         [](Item i) { return i.Command.WorkDir() == "F:\\PUBLIC" && (i.Command.Flags & menu::cfPDir); }},
        {"title",
         [](TMainForm& f) {
             // The title is edited on the tree node's own text, not on a page field; the stored
             // title is the node text converted to code page 1250.
             Find<QTreeWidget>(f, "MenuView")->currentItem()->setText(0, QString::fromUtf8("Notatnik Łódź"));
         },
         [](Item i) { return i.Title == base::Utf8ToCp1250("Notatnik Łódź"); }},
        {"wait", [](TMainForm& f) { Box(f, "I_OWait")->setChecked(true); },
         [](Item i) { return i.Command.Flags & menu::cfWait; }},
        {"wait on error", [](TMainForm& f) { Box(f, "I_OWAITERR")->setChecked(true); },
         [](Item i) { return i.Command.Flags & menu::cfWaitIfError; }},
        {"leave", [](TMainForm& f) { Box(f, "I_OEXIT")->setChecked(true); },
         [](Item i) { return i.Command.Flags & menu::cfLeave; }},
        {"clear screen off", [](TMainForm& f) { Box(f, "I_OCLRSCR")->setChecked(false); },
         [](Item i) { return i.Command.Flags & menu::cfNoClrScr; }},
        {"protect screen", [](TMainForm& f) { Box(f, "I_OPROTSCR")->setChecked(true); },
         [](Item i) { return i.Command.Flags & menu::cfNoScr; }},
        {"no lock", [](TMainForm& f) { Box(f, "I_OSAVER")->setChecked(false); },
         [](Item i) {
             // Clearing the single box must set both bits; a predicate testing either bit alone
             // would pass with only one of them.
             return (i.Command.Flags & (menu::cfNoScrSav | menu::cfNoLock)) == (menu::cfNoScrSav | menu::cfNoLock);
         }},
        {"local mappings off", [](TMainForm& f) { Box(f, "I_OLOCAL")->setChecked(false); },
         [](Item i) { return !(i.Command.Flags & menu::cfLocal); }},
        {"no audit", [](TMainForm& f) { Box(f, "I_Audit")->setChecked(false); },
         [](Item i) { return i.Command.Flags & menu::cfNoAudit; }},
        {"code page Mazovia", [](TMainForm& f) { Find<QComboBox>(f, "I_CP")->setCurrentIndex(1); },
         [](Item i) { return i.Command.CodePage == menu::cpMazovia; }},
    };
    // Every case opens a new window with cfLocal set, so the local box starts checked and the
    // "local mappings off" case has something to clear.
    for (const Case& c : cases) {
        TMainForm& form = OpenSample(menu::cfLocal);
        Select(form, "Edytor tekstów");
        // Shown as stored.
        EXPECT_EQ(Find<QLineEdit>(form, "I_Cmd")->text(), "EDIT.COM") << c.what;
        EXPECT_TRUE(Find<QLineEdit>(form, "I_Cmd")->isEnabled());
        EXPECT_TRUE(Box(form, "I_OLOCAL")->isChecked());
        EXPECT_TRUE(Box(form, "I_OCLRSCR")->isChecked());
        EXPECT_EQ(Find<QComboBox>(form, "I_CP")->currentText(), "Default");
        EXPECT_TRUE(Find<QComboBox>(form, "I_Key")->isHidden());
        EXPECT_TRUE(Find<QCheckBox>(form, "c_SubMenu")->isHidden());
        // The edit goes only to the page; the model item is compared before and after the
        // selection moves to prove the commit happens on leaving the node.
        c.edit(form);
        EXPECT_FALSE(c.stored(Main(form).Item(0))) << c.what << ": nothing is stored before the node is left";
        EXPECT_TRUE(form.IsModified()) << c.what << ": but the page's edit counts at once";
        // Moving to another node is what writes the page back into the item.
        Select(form, "Koniec pracy");
        const menu::TDosMenuItem& item = Main(form).Item(0);
        EXPECT_TRUE(c.stored(item)) << c.what;
        EXPECT_TRUE(form.IsModified()) << c.what;
    }
}

// Written as cfLocal | cfCmd, the item is expected back as cfLocal | cfPDir after a visit with no
// edit, yet the window must not count as modified.
TEST_F(ItemPageTest, LeavingAnUnchangedItemKeepsTheMenuUnmodified) {
    TMainForm& form = OpenSample(menu::cfLocal | menu::cfCmd);
    Select(form, "Edytor tekstów");
    Select(form, "Koniec pracy");
    EXPECT_FALSE(form.IsModified());
    EXPECT_EQ(Main(form).Item(0).Command.Flags, menu::cfLocal | menu::cfPDir);
}

// Accept writes the page into the model without moving the selection; Undo then refills the page
// from the model, discarding the second, uncommitted text.
TEST_F(ItemPageTest, AcceptCommitsAndUndoShowsTheModelAgain) {
    TMainForm& form = OpenSample();
    Select(form, "Edytor tekstów");
    Find<QLineEdit>(form, "I_Cmd")->setText("PIERWSZY.EXE");
    Trigger(form, "BtnAccept");
    EXPECT_EQ(Main(form).Item(0).Command.Text(), "PIERWSZY.EXE");
    Find<QLineEdit>(form, "I_Cmd")->setText("DRUGI.EXE");
    Trigger(form, "BtnUndo");
    EXPECT_EQ(Find<QLineEdit>(form, "I_Cmd")->text(), "PIERWSZY.EXE");
    // Leaving the node after Undo must store nothing new, so the accepted text stays.
    Select(form, "Koniec pracy");
    EXPECT_EQ(Main(form).Item(0).Command.Text(), "PIERWSZY.EXE");
}

// Only the first item has cfWait, so on the menu-wide view the wait box shows the mixed state, and
// no item has cfWaitIfError, so that box is plainly unchecked.
TEST_F(ItemPageTest, MenuWideViewShowsMixedOptionsAndAppliesOnlyWhatChanged) {
    TMainForm& form = OpenSample(menu::cfWait);
    Select(form, "Menu Główne");
    EXPECT_FALSE(Find<QLineEdit>(form, "I_Cmd")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(form, "I_Cmd")->text().isEmpty());
    EXPECT_FALSE(Find<QCheckBox>(form, "c_SubMenu")->isHidden());
    EXPECT_TRUE(Find<QComboBox>(form, "I_Key")->isHidden());
    // Index -1 leaves the code page list with no entry chosen on the menu-wide view.
    EXPECT_EQ(Find<QComboBox>(form, "I_CP")->currentIndex(), -1);
    EXPECT_EQ(Find<QLineEdit>(form, "I_ID")->text(), QString::fromUtf8("Menu Główne"));
    EXPECT_EQ(Box(form, "I_OWait")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Box(form, "I_OWAITERR")->checkState(), Qt::Unchecked);

    // Left as shown: nothing changes, not even the mixed bit.
    Select(form, "Edytor tekstów");
    // A mixed box left untouched must not be written back, otherwise every item would be forced to
    // one value.
    EXPECT_FALSE(form.IsModified());

    // One box changed, with the nested menus: every item gets it, the mixed bit stays as it was.
    Select(form, "Menu Główne");
    // With the nested box checked the change also reaches the menus opened by submenu items.
    Find<QCheckBox>(form, "c_SubMenu")->setChecked(true);
    Box(form, "I_OWAITERR")->setChecked(true);
    Select(form, "Edytor tekstów");
    EXPECT_TRUE(form.IsModified());
    menu::TMenuFile& file = *form.CurrentMenu();
    // Checks that wait on error was added to each plain item while cfWait stays only on item 0,
    // where it was; submenu items are skipped.
    for (std::size_t i = 0; i < Main(form).Count(); ++i) {
        const menu::TDosMenuItem& item = Main(form).Item(i);
        if (item.Command.Flags & menu::cfSubMenu)
            continue; // walked through, not changed itself
        EXPECT_TRUE(item.Command.Flags & menu::cfWaitIfError) << i;
        EXPECT_EQ((item.Command.Flags & menu::cfWait) != 0, i == 0) << i;
    }
    // The NARZ menu, opened from the main menu, got the change through the nested box.
    EXPECT_TRUE(file.FindMenu("NARZ")->Item(0).Command.Flags & menu::cfWaitIfError);
    // The start item is changed too, though it is not among the listed items.
    EXPECT_TRUE(Main(form).StartItem->Command.Flags & menu::cfWaitIfError);
}

// The code page list is enabled by hand so it can be set on this sample, which is written in the
// default mode.
TEST_F(ItemPageTest, MenuWideFolderAndCodePageMarkTheMenuModified) {
    TMainForm& form = OpenSample();
    Find<TItemPage>(form, "ItemPage")->SetCodePageEnabled(true);
    Select(form, "Narzędzia");
    EXPECT_TRUE(Find<TItemPage>(form, "ItemPage")->IsMenuWide());
    EXPECT_EQ(Find<QLineEdit>(form, "I_ID")->text(), "NARZ");
    // The spaces around the folder are expected to be trimmed on commit, giving "F:\NARZ".
    Find<QLineEdit>(form, "I_Dir")->setText("  F:\\NARZ  ");
    // Index 2 of the list is expected to store cpLatin2.
    Find<QComboBox>(form, "I_CP")->setCurrentIndex(2);
    Select(form, "Edytor tekstów");
    EXPECT_TRUE(form.IsModified());
    const menu::TDosMenuItem& tool = form.CurrentMenu()->FindMenu("NARZ")->Item(0);
    EXPECT_EQ(tool.Command.WorkDir(), "F:\\NARZ");
    EXPECT_EQ(tool.Command.CodePage, menu::cpLatin2);
    // The submenu item's title became the menu's title.
    EXPECT_EQ(form.CurrentMenu()->FindMenu("NARZ")->Title, base::Utf8ToCp1250("Narzędzia"));
}

// Choosing a hot key replaces an existing "@key@" prefix at the start of the title, or adds one
// when there is none; an "@" elsewhere in the title is left alone.
TEST_F(ItemPageTest, HotKeyChoiceRewritesOnlyTheLeadingPrefix) {
    struct Case {
        const char* title;
        const char* key;
        const char* expected;
    };
    // Worked cases: "@F10@ Koniec" becomes "@Alt+F3@ Koniec", keeping the space after the old
    // prefix; "Koniec" becomes "@Alt+F3@Koniec" with no space added; "Poczta @ dom" only gains
    // "@F2@" in front.
    for (const Case& c : {Case{"@F10@ Koniec", "Alt+F3", "@Alt+F3@ Koniec"}, Case{"Koniec", "Alt+F3", "@Alt+F3@Koniec"},
                          Case{"Poczta @ dom", "F2", "@F2@Poczta @ dom"}}) {
        auto sample = SampleMenu();
        // The first button bar item gets the case's title, so Select can find its node by that
        // text.
        sample->ButtonBar->Item(0).Title = c.title;
        const QString path = WriteSample("VELDAR.MNU", std::move(sample));
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        Select(form, c.title);
        EXPECT_FALSE(Find<QComboBox>(form, "I_Key")->isHidden()) << c.title;
        ChooseHotKey(form, c.key);
        // The node text changes at once on the choice, before any commit.
        EXPECT_EQ(MenuTree(form)->currentItem()->text(0), c.expected);
        Select(form, "Edytor tekstów");
        const menu::TDosMenuItem& button = form.CurrentMenu()->ButtonBar->Item(0);
        EXPECT_EQ(button.Title, c.expected);
        // After the commit the stored key is the code found in the hot key table at the chosen
        // name's index.
        EXPECT_EQ(button.HotKey, menu::HotKeys[static_cast<std::size_t>(menu::HotKeyIndexOfName(c.key))].Code);
    }
}

// The same headerless sample is written once plain and once scrambled; only the scrambled file
// enables the code page list.
TEST_F(ItemPageTest, CodePageListIsOfferedForScrambledMenusOnly) {
    for (std::uint8_t mode : {menu::hmPlain, menu::hmScrambled}) {
        auto sample = SampleMenu();
        sample->HasHeader = false;
        const QString path = WriteSample("VELDAR.MNU", std::move(sample), mode);
        TMainForm& form = StartWindow();
        // The file is opened through the window's show handler with the path as argument, not
        // through OpenMenuFile.
        form.FormShow({path});
        EXPECT_EQ(Find<QComboBox>(form, "I_CP")->isEnabled(), mode == menu::hmScrambled);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Editing commands

TEST_F(ItemPageTest, InsertAtTheFirstItemGoesFirstAfterTheSpecialNodes) {
    // Under a submenu node the first two children are special nodes and the first listed item is
    // child(2), so inserting there must give model index 0.
    TMainForm& form = OpenSample();
    QTreeWidgetItem* tools = FindNode(form, "Narzędzia");
    // A start item is no place to insert at.
    MenuTree(form)->setCurrentItem(tools->child(0));
    // The insert command is disabled while the start item is selected.
    EXPECT_FALSE(Find<QAction>(form, "Nowakomenda1")->isEnabled());
    MenuTree(form)->setCurrentItem(tools->child(2));
    Trigger(form, "Nowakomenda1");
    const menu::TDosMenu& narz = *form.CurrentMenu()->FindMenu("NARZ");
    ASSERT_EQ(narz.Count(), 2u);
    EXPECT_EQ(narz.Item(0).Title, "Nowa komenda");
    // A new plain item starts with cfLocal | cfPDir, and it stays selected with the item page
    // shown.
    EXPECT_EQ(narz.Item(0).Command.Flags, menu::cfLocal | menu::cfPDir);
    EXPECT_EQ(tools->child(2)->text(0), "Nowa komenda");
    EXPECT_EQ(MenuTree(form)->currentItem(), tools->child(2));
    EXPECT_EQ(Find<QTabWidget>(form, "PropertiesPageControl")->currentWidget(), Find<QWidget>(form, "ItemPage"));
    EXPECT_TRUE(form.IsModified());
    // Before a plain item: right before it, in tree and model.
    Select(form, "Koniec pracy");
    Trigger(form, "Nowakomenda1");
    EXPECT_EQ(Main(form).Item(3).Title, "Nowa komenda");
    EXPECT_EQ(Main(form).Item(4).Title, "Koniec pracy");
}

// An item inserted at a button bar node gets the first hot key prefix in its title and cfButton as
// its only flag.
TEST_F(ItemPageTest, ButtonBarItemsGetTheirHotKeyDefaults) {
    TMainForm& form = OpenSample();
    Select(form, "@F10@ Koniec");
    Trigger(form, "Nowakomenda1");
    const menu::TDosMenuItem& added = form.CurrentMenu()->ButtonBar->Item(0);
    EXPECT_EQ(added.Title, "@F1@ Nowa komenda");
    EXPECT_EQ(added.Command.Flags, menu::cfButton);
    EXPECT_FALSE(Find<QComboBox>(form, "I_Key")->isHidden());
    EXPECT_EQ(Find<QComboBox>(form, "I_Key")->currentText(), "F1");
    Select(form, "Edytor tekstów");
    // The hot key code is stored only on commit, when the selection moves away; it is compared
    // with a literal code.
    EXPECT_EQ(added.HotKey, 0x3B00);
    EXPECT_TRUE(added.Command.Flags & menu::cfButton);
    // A submenu cannot go into the button bar.
    Select(form, "@F1@ Nowa komenda");
    // Inserting a submenu is disabled while a button bar item is selected.
    EXPECT_FALSE(Find<QAction>(form, "Nowemenu1")->isEnabled());
}

TEST_F(ItemPageTest, NewSubmenuComesWithItsMenu) {
    TMainForm& form = OpenSample();
    // The new menu is appended after all existing menus, so its index equals the old count.
    const std::size_t menus = form.CurrentMenu()->Count();
    Select(form, "Koniec pracy");
    Trigger(form, "Nowemenu1");
    ASSERT_EQ(form.CurrentMenu()->Count(), menus + 1);
    const menu::TDosMenu& created = form.CurrentMenu()->Menu(menus);
    EXPECT_EQ(created.Title, "Nowe menu");
    // The opener is inserted before "Koniec pracy", at index 3, and its command text is the new
    // menu's id.
    const menu::TDosMenuItem& opener = Main(form).Item(3);
    EXPECT_EQ(opener.Command.Flags, menu::cfSubMenu);
    EXPECT_EQ(opener.Command.Text(), created.Id);
    QTreeWidgetItem* node = MenuTree(form)->currentItem();
    EXPECT_EQ(node->text(0), "Nowe menu");
    // The new submenu node holds the two special nodes and one first item, "Nowa komenda", at
    // child(2).
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(node->child(2)->text(0), "Nowa komenda");
    EXPECT_EQ(node->data(0, MenuTreeNodes::StateImageRole).toInt(), 1);
}

// Run once with cut and once with copy: a cut submenu keeps its menu and id, while a copy gets a
// new menu with another id.
TEST_F(ItemPageTest, CutAndPasteMovesASubmenuWhileCopyMakesFreshMenus) {
    for (bool cut : {true, false}) {
        TMainForm& form = OpenSample();
        // Focus is placed on the tree before the clipboard commands are used, and the test stops
        // if that fails.
        ASSERT_TRUE(FocusOn(form, "MenuView"));
        menu::TMenuFile& file = *form.CurrentMenu();
        const std::size_t menus = file.Count();
        Select(form, "Narzędzia");
        cut ? Trigger(form, "Wytnij1") : Trigger(form, "Kopiuj1");
        ASSERT_NE(form.Commands().Clipboard(), nullptr);
        EXPECT_FALSE(Find<QAction>(form, "Kopiuj1")->isEnabled()) << "a second copy waits for the paste";
        // A cut removes the node at once; a copy leaves it in the tree.
        EXPECT_EQ(FindNode(form, "Narzędzia") == nullptr, cut);
        Select(form, "Koniec pracy");
        EXPECT_TRUE(Find<QAction>(form, "Wklej1")->isEnabled());
        Trigger(form, "Wklej1");
        // Pasting empties the clipboard.
        EXPECT_EQ(form.Commands().Clipboard(), nullptr);
        QTreeWidgetItem* node = MenuTree(form)->currentItem();
        // The pasted node maps back to a model item, which must be in the main menu's list.
        const menu::TDosMenuItem* pastedItem = MenuTreeNodes::Item(node);
        ASSERT_NE(pastedItem, nullptr);
        const menu::TDosMenuItem& pasted = *pastedItem;
        EXPECT_GE(Main(form).IndexOfItem(pastedItem), 0);
        EXPECT_EQ(pasted.Command.Flags & menu::cfSubMenu, menu::cfSubMenu);
        EXPECT_EQ(node->text(0), QString::fromUtf8("Narzędzia"));
        EXPECT_EQ(node->childCount(), 3);
        if (cut) {
            EXPECT_EQ(pasted.Command.Text(), "NARZ");
            EXPECT_EQ(file.Count(), menus);
        } else {
            EXPECT_NE(pasted.Command.Text(), "NARZ");
            EXPECT_EQ(file.Count(), menus + 1);
            EXPECT_NE(file.FindMenu(pasted.Command.Text()), file.FindMenu("NARZ"));
        }
    }
}

// A menu containing an item that opens that same menu is copied; the copy's item must open the
// copy, not the original, and the copy ends.
TEST_F(ItemPageTest, CopyOfAMenuThatOpensItselfEnds) {
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("PETLA.MNU", SelfOpeningMenu()));
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    Select(form, "Pętla");
    Trigger(form, "Kopiuj1");
    Select(form, "Koniec pracy");
    Trigger(form, "Wklej1");
    menu::TMenuFile& file = *form.CurrentMenu();
    // The file had one menu; the paste adds exactly one, not one per level of the loop.
    ASSERT_EQ(file.Count(), 2u);
    const menu::TDosMenu& copy = file.Menu(1);
    // The copy's own loop opens the copy.
    const int loop = copy.IndexOf(base::Utf8ToCp1250("Pętla"));
    ASSERT_GE(loop, 0);
    EXPECT_EQ(copy.Item(static_cast<std::size_t>(loop)).Command.Text(), copy.Id);
}

// With the root selected there is no place to paste, so the cut item must stay on the clipboard.
TEST_F(ItemPageTest, PasteWithoutPlaceKeepsTheClipboard) {
    TMainForm& form = OpenSample();
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    Select(form, "Księgowość");
    Trigger(form, "Wytnij1");
    MenuTree(form)->setCurrentItem(MenuTree(form)->topLevelItem(0));
    Find<QAction>(form, "Wklej1")->trigger();
    ASSERT_NE(form.Commands().Clipboard(), nullptr);
    EXPECT_EQ(form.Commands().Clipboard()->Title, base::Utf8ToCp1250("Księgowość"));
}

// Deleting removes the item from the model and its node from the tree, and marks the window
// modified.
TEST_F(ItemPageTest, DeleteRemovesItemAndNodeAndRefusesSpecialItems) {
    TMainForm& form = OpenSample();
    const std::size_t count = Main(form).Count();
    Select(form, "Księgowość");
    EXPECT_TRUE(Find<QAction>(form, "Skasuj1")->isEnabled());
    Trigger(form, "Skasuj1");
    EXPECT_EQ(Main(form).Count(), count - 1);
    EXPECT_EQ(FindNode(form, "Księgowość"), nullptr);
    EXPECT_TRUE(form.IsModified());
    // A start item is not in the list: the command is not offered, and its key does nothing.
    MenuTree(form)->setCurrentItem(FindNode(form, "Narzędzia")->child(0));
    EXPECT_FALSE(Find<QAction>(form, "Skasuj1")->isEnabled());
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    // Alt+Delete on the focused tree with the start item selected must neither change the item
    // count nor remove that node.
    QTest::keyClick(MenuTree(form), Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(Main(form).Count(), count - 1);
    EXPECT_NE(FindNode(form, "Narzędzia")->child(0), nullptr);
}

TEST_F(ItemPageTest, CommandStatesFollowTheSelection) {
    TMainForm& form = OpenSample();
    // Each case gives a node and whether delete, insert submenu and rename are expected to be
    // enabled there.
    struct Case {
        const char* node;
        bool remove;
        bool insertMenu;
        bool rename;
    };
    // The root and the button bar node allow none of the three; a plain item allows all; a button
    // bar item allows everything but a new submenu.
    for (const Case& c : {Case{"VELDAR.MNU", false, false, false}, Case{"Edytor tekstów", true, true, true},
                          Case{"@F10@ Koniec", true, false, true}, Case{"button bar", false, false, false}}) {
        // The button bar node is reached by position, as child(1) of the root.
        if (std::string(c.node) == "button bar")
            MenuTree(form)->setCurrentItem(MenuTree(form)->topLevelItem(0)->child(1));
        else
            Select(form, c.node);
        EXPECT_EQ(Find<QAction>(form, "Skasuj1")->isEnabled(), c.remove) << c.node;
        EXPECT_EQ(Find<QAction>(form, "DelBtn")->isEnabled(), c.remove) << c.node;
        EXPECT_EQ(Find<QAction>(form, "Nowemenu1")->isEnabled(), c.insertMenu) << c.node;
        EXPECT_EQ(Find<QAction>(form, "Poprawiaj1")->isEnabled(), c.rename) << c.node;
        // Undo stays disabled because nothing has been edited, and find is enabled at every node.
        EXPECT_FALSE(Find<QAction>(form, "Cofnij1")->isEnabled());
        EXPECT_TRUE(Find<QAction>(form, "Znajdz1")->isEnabled());
    }
}

// Collapsing all commits the pending page edit before the tree changes, so the typed command
// reaches NARZ item 0.
TEST_F(ItemPageTest, CollapseAllCommitsAndExpandAllOpensEveryNode) {
    TMainForm& form = OpenSample();
    Select(form, "Zarządzanie dyskami");
    Find<QLineEdit>(form, "I_Cmd")->setText("DYSKI2.BAT");
    Trigger(form, "Zwiwszystkie1");
    EXPECT_EQ(form.CurrentMenu()->FindMenu("NARZ")->Item(0).Command.Text(), "DYSKI2.BAT");
    EXPECT_FALSE(FindNode(form, "Narzędzia")->isExpanded());
    Trigger(form, "Rozwiwszystkie1");
    // Walks every node in the tree and checks that each one with children is expanded.
    for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it) {
        if ((*it)->childCount() > 0) {
            EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
        }
    }
}

// Renaming a submenu item in the tree stores its title and the title of the menu it opens.
TEST_F(ItemPageTest, RenamingInPlaceCommitsTheTitle) {
    TMainForm& form = OpenSample();
    Select(form, "Narzędzia");
    QTreeWidgetItem* node = MenuTree(form)->currentItem();
    // The root and start or exit items keep their texts.
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    // On the root and on a start item the rename command must open no editor in the tree's
    // viewport.
    for (QTreeWidgetItem* fixed : {MenuTree(form)->topLevelItem(0), node->child(0)}) {
        MenuTree(form)->setCurrentItem(fixed);
        Find<QAction>(form, "Poprawiaj1")->trigger();
        EXPECT_EQ(MenuTree(form)->viewport()->findChild<QLineEdit*>(), nullptr) << fixed->text(0).toStdString();
    }
    MenuTree(form)->setCurrentItem(node);
    // Typed in the tree's own editor and ended with Enter, which must not also open the submenu's node.
    Trigger(form, "Poprawiaj1");
    auto* editor = MenuTree(form)->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Serwis");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents(); // the editor is closed after the key
    // Enter must end the edit without moving the selection off the renamed node.
    EXPECT_EQ(MenuTree(form)->currentItem(), node);
    EXPECT_EQ(node->text(0), "Serwis");
    // "Narzędzia" is item 2 of the main menu, so the stored title is read there.
    EXPECT_EQ(Main(form).Item(2).Title, "Serwis");
    // The submenu item's title is its menu's title too.
    EXPECT_EQ(form.CurrentMenu()->FindMenu("NARZ")->Title, "Serwis");
    EXPECT_TRUE(form.IsModified());
}

} // namespace
} // namespace kelmo::editor::test
