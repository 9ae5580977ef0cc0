// What the screen shows is what is saved: edits on the item page that were not committed by leaving the
// node reach the file through every save, close, file switch and source switch; and the keys of the
// structural commands act only while the menu tree has the focus.
#include "tests/editor/EditorTestSupport.h"

#include "editor/core/EditorState.h"
#include "editor/tavolo/MenuFileDialogs.h"
#include "menu/HotKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace kelmo::editor::test {
namespace {

using gui::PromptButton;

// Fixture that opens a sample menu file in the editor window and offers helpers to select a node
// by its shown title and to leave an uncommitted edit on the item page, which the tests then
// expect every save, close or switch to pick up.
class PendingEditsTest : public EditorTest {
protected:
    // Opens the file in the window StartWindow gives, so each round of a loop works on whatever
    // window that call returns.
    TMainForm& Open(const QString& path) {
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        return form;
    }
    // ASSERT_NE in a void helper only returns from the helper, so a missing node is reported but
    // the calling test goes on with the old selection.
    static void Select(TMainForm& form, const char* utf8) {
        QTreeWidgetItem* node = FindNode(form, utf8);
        ASSERT_NE(node, nullptr) << utf8;
        MenuTree(form)->setCurrentItem(node);
    }
    // "Koniec pracy": its command changed and "Czekaj po wykonaniu" ticked, nothing committed yet.
    static void EditLogout(TMainForm& form) {
        Select(form, "Koniec pracy");
        // Selecting the node first loads its page; these changes touch only the page, and nothing
        // commits them until the node is left or a command sees them.
        Find<QLineEdit>(form, "I_Cmd")->setText("LOGOUT /ALL");
        Find<QCheckBox>(form, "I_OWait")->click();
    }
    // Index 3 of the first menu is the item that EditLogout edits; its command on disk in the
    // sample is "Logout", which the cancel test checks.
    static const menu::TDosMenuItem& Logout(const menu::TMenuFile& file) { return file.Menu(0).Item(3); }
};

// Each close route must ask the save question once, show "Zmodyfikowany" while asking, and with
// Yes write the page's uncommitted command and wait flag to the file.
TEST_F(PendingEditsTest, ClosingRightAfterAnEditAsksAndYesSavesTheEdit) {
    struct Case {
        const char* how;
        std::function<void(TMainForm&)> close;
    };
    const std::vector<Case> cases = {
        {"Alt+X", [](TMainForm& form) { QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier); }},
        {"the window's close button", [](TMainForm& form) { form.close(); }},
        {"Plik > Zakończ", [](TMainForm& form) { Trigger(form, "Zakoncz1"); }},
    };
    for (const Case& c : cases) {
        // A fresh sample each round, so a file saved by one case cannot make the next one pass.
        const QString path = WriteSample("VELDAR.MNU");
        TMainForm& form = Open(path);
        // Focus stays in the command field while editing, so leaving the node never commits the
        // edit on its own.
        ASSERT_TRUE(FocusOn(form, "I_Cmd")) << c.how;
        EditLogout(form);
        EXPECT_TRUE(form.IsModified()) << c.how << ": the page holds an edit the model has not yet";
        // Earlier messages are dropped so the count below sees only the close question.
        scripted->messages.clear();
        QString statusAtQuestion;
        // The hook runs while the question is shown, so it records the status before the save
        // clears it.
        scripted->onMessage = [&](const gui::MessageRequest&) {
            statusAtQuestion = Find<QLabel>(form, "StatusPanel0")->text();
        };
        scripted->answer(PromptButton::Yes);
        c.close(form);
        // Reset here because the hook refers to this round's form and local string.
        scripted->onMessage = nullptr;
        ASSERT_EQ(scripted->messages.size(), 1u) << c.how;
        EXPECT_EQ(scripted->messages[0].text, QString::fromUtf8("Czy chcesz zapisać zamiany?")) << c.how;
        EXPECT_EQ(statusAtQuestion, "Zmodyfikowany") << c.how;
        EXPECT_FALSE(form.isVisible()) << c.how;
        // Read back from disk rather than from the model, so only what the save wrote counts.
        const auto saved = menu::TMenuFile::Load(path.toStdString());
        EXPECT_EQ(Logout(*saved).Command.Text(), "LOGOUT /ALL") << c.how;
        EXPECT_TRUE(Logout(*saved).Command.Flags & menu::cfWait) << c.how;
    }
}

// With Cancel, close returns false and the window stays; the page still shows the edit, the model
// holds it too, and the file on disk keeps "Logout".
TEST_F(PendingEditsTest, CancelAtTheCloseQuestionKeepsTheEditOnScreenAndInTheModel) {
    const QString path = WriteSample("VELDAR.MNU");
    TMainForm& form = Open(path);
    ASSERT_TRUE(FocusOn(form, "I_Cmd"));
    EditLogout(form);
    scripted->answer(PromptButton::Cancel);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Find<QLineEdit>(form, "I_Cmd")->text(), "LOGOUT /ALL");
    // The model already has the edit though nothing was saved: the question saw the page's edit
    // first.
    EXPECT_EQ(Logout(*form.CurrentMenu()).Command.Text(), "LOGOUT /ALL");
    EXPECT_EQ(menu::TMenuFile::Load(path.toStdString())->Menu(0).Item(3).Command.Text(), "Logout");
}

// Adds a button-bar item after "@F10@ Koniec", edits its title in place, sets command and hot key
// on the page, then saves as a plain menu without leaving the node.
TEST_F(PendingEditsTest, SaveAsWritesWhatTheButtonBarItemShows) {
    TMainForm& form = Open(WriteSample("VELDAR.MNU"));
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    Select(form, "@F10@ Koniec");
    Trigger(form, "AddBtn");
    // The new item's title is being edited in place: typed, and ended by the next command.
    auto* title = MenuTree(form)->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(title, nullptr);
    title->setText("@F1@ Kalkulator");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(title, &enter);
    // Lets the editor close and hand its text to the node before the title is checked.
    QApplication::processEvents(); // the editor is closed after the key
    ASSERT_EQ(MenuTree(form)->currentItem()->text(0), "@F1@ Kalkulator");
    Find<QLineEdit>(form, "I_Cmd")->setText("KALK.EXE");
    auto* keys = Find<QComboBox>(form, "I_Key");
    keys->setCurrentIndex(menu::HotKeyIndexOfName("Alt+F3"));
    // setCurrentIndex alone emits no activated signal, so it is emitted as a user's pick would;
    // the form then rewrites the title's key prefix from @F1@ to @Alt+F3@.
    emit keys->activated(keys->currentIndex());
    ASSERT_EQ(MenuTree(form)->currentItem()->text(0), "@Alt+F3@ Kalkulator");

    const QString saved = dir.File("KALK.MNU");
    // The scripted dialog answers with the new path and the plain type.
    scripted->answerFile(gui::FileAnswer{{saved}, SavePlainFilter, {}});
    Trigger(form, "Zapiszjako1");
    const auto file = menu::TMenuFile::Load(saved.toStdString());
    const menu::TDosMenuItem& item = file->ButtonBar->Item(0);
    EXPECT_EQ(item.Title, "@Alt+F3@ Kalkulator");
    EXPECT_EQ(item.Command.Text(), "KALK.EXE");
    // The stored hot key is the code in the HotKeys table at the index of "Alt+F3".
    EXPECT_EQ(item.HotKey, menu::HotKeys[static_cast<std::size_t>(menu::HotKeyIndexOfName("Alt+F3"))].Code);
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(Find<QLabel>(form, "StatusPanel0")->text().isEmpty());
    // Nothing was left behind on the page: closing now asks nothing.
    scripted->messages.clear();
    // Close returning true with no message shows that the save left no pending edit on the page.
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(scripted->messages.empty());
}

// A file or source switch must see the page's edit first: Nowy and Wczytaj ask the question and
// Cancel keeps the file, while the source switch asks nothing and still keeps the edit.
TEST_F(PendingEditsTest, AFileOrSourceSwitchSeesTheEditFirst) {
    struct Case {
        const char* what;
        std::function<void(TMainForm&)> command;
        bool asks; // the switch asks the save question
    };
    const std::vector<Case> cases = {
        {"Nowy", [](TMainForm& form) { Trigger(form, "Nowy1"); }, true},
        {"Wczytaj", [](TMainForm& form) { Trigger(form, "Otwrz1"); }, true},
        {"the Katalog drop-down",
         [](TMainForm& form) {
             // The SourceLocalBindery entry is enabled first so that triggering SourceEntry1 acts.
             form.SourceChooser().SetEnabled(SourceLocalBindery, true);
             Find<QAction>(form, "SourceEntry1")->trigger();
         },
         false},
    };
    for (const Case& c : cases) {
        TMainForm& form = Open(WriteSample("VELDAR.MNU"));
        EditLogout(form);
        scripted->messages.clear();
        // Queued for the question; in the case that asks nothing it goes unused.
        scripted->answer(PromptButton::Cancel); // the save question, when there is one: stay
        c.command(form);
        EXPECT_EQ(scripted->messages.size(), c.asks ? 1u : 0u) << c.what;
        // A menu must still be loaded after the command for the checks on the edit below to mean
        // anything.
        ASSERT_NE(form.CurrentMenu(), nullptr) << c.what;
        EXPECT_EQ(Logout(*form.CurrentMenu()).Command.Text(), "LOGOUT /ALL") << c.what;
        EXPECT_TRUE(form.IsModified()) << c.what;
        // The page shows the committed edit, not the model as it was.
        EXPECT_EQ(Find<QLineEdit>(form, "I_Cmd")->text(), "LOGOUT /ALL") << c.what;
    }
}

// Cut, copy, paste and Alt+Del pressed in the rights lists or the command field must leave the
// item count, the clipboard and the modified state as they were.
TEST_F(PendingEditsTest, StructuralKeysActOnlyInTheMenuTree) {
    TMainForm& form = Open(WriteSample("VELDAR.MNU"));
    Select(form, "Edytor tekstów");
    // Count of the first menu before any key, compared after every case.
    const std::size_t items = form.CurrentMenu()->Menu(0).Count();
    struct Case {
        const char* page;
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"RightsPage", "AllObjectsView", Qt::Key_X, Qt::ControlModifier},
                          Case{"RightsPage", "RightsView", Qt::Key_C, Qt::ControlModifier},
                          Case{"RightsPage", "RightsView", Qt::Key_X, Qt::ControlModifier},
                          Case{"RightsPage", "AllObjectsView", Qt::Key_V, Qt::ControlModifier},
                          Case{"RightsPage", "AllObjectsView", Qt::Key_Delete, Qt::AltModifier},
                          Case{"ItemPage", "I_Cmd", Qt::Key_X, Qt::ControlModifier}}) {
        // The page is shown first so that its control can take the focus.
        Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(Find<QWidget>(form, c.page));
        ASSERT_TRUE(FocusOn(form, c.control)) << c.control;
        // Sent to whichever widget holds the focus, as a real keystroke would be.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(form.CurrentMenu()->Menu(0).Count(), items) << c.control << " " << c.key;
        EXPECT_EQ(form.Commands().Clipboard(), nullptr) << c.control << " " << c.key;
        EXPECT_FALSE(form.IsModified()) << c.control << " " << c.key;
    }
    // In the tree the same keys cut and paste.
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    // With the tree focused, Ctrl+X cuts the selected "Edytor tekstów": one item fewer and the
    // clipboard holds it.
    QTest::keyClick(MenuTree(form), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Count(), items - 1);
    ASSERT_NE(form.Commands().Clipboard(), nullptr);
    Select(form, "Koniec pracy");
    // Pasting after "Koniec pracy" restores the count and empties the clipboard, so one paste uses
    // up what was cut.
    QTest::keyClick(MenuTree(form), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Count(), items);
    EXPECT_EQ(form.Commands().Clipboard(), nullptr);
}

// In the rights list Alt+Del removes both entries and the ADMIN grant but no item; in the tree the
// same key deletes the item itself, 4 to 3.
TEST_F(PendingEditsTest, AltDelClearsTheRightsListInItAndDeletesTheItemInTheTree) {
    TMainForm& form = Open(WriteSample("VELDAR.MNU"));
    Select(form, "Edytor tekstów"); // ADMIN: JAN and STAFF
    auto* rights = Find<QListWidget>(form, "RightsView");
    ASSERT_EQ(rights->count(), 2);
    Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(Find<QWidget>(form, "RightsPage"));
    ASSERT_TRUE(FocusOn(form, "RightsView"));
    QTest::keyClick(rights, Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(rights->count(), 0);
    EXPECT_FALSE(form.CurrentMenu()->IsLabelGranted("ADMIN"));
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Count(), 4u);

    ASSERT_TRUE(FocusOn(form, "MenuView"));
    QTest::keyClick(MenuTree(form), Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Count(), 3u);
    EXPECT_EQ(FindNode(form, "Edytor tekstów"), nullptr);
}

// Each change on the page counts as modified at once, with status text and save button, and
// putting it back by hand clears all three, which a flag set on the first change would not do.
TEST_F(PendingEditsTest, WhatThePageShowsCountsAsAChangeAtOnce) {
    struct Case {
        const char* what;
        const char* node;
        std::function<void(TMainForm&)> edit;
        // Returns the page to what the model holds; for the whole menu the box is clicked until
        // unchecked, since the first click need not leave it so.
        std::function<void(TMainForm&)> undo; // back to what the model holds, by hand
    };
    const std::vector<Case> cases = {
        {"a typed command", "Koniec pracy", [](TMainForm& f) { Find<QLineEdit>(f, "I_Cmd")->setText("LOGOUT /ALL"); },
         [](TMainForm& f) { Find<QLineEdit>(f, "I_Cmd")->setText("Logout"); }},
        {"a typed folder", "Koniec pracy", [](TMainForm& f) { Find<QLineEdit>(f, "I_Dir")->setText("F:\\LOGIN"); },
         [](TMainForm& f) { Find<QLineEdit>(f, "I_Dir")->clear(); }},
        {"an option", "Koniec pracy", [](TMainForm& f) { Find<QCheckBox>(f, "I_OWait")->click(); },
         [](TMainForm& f) { Find<QCheckBox>(f, "I_OWait")->click(); }},
        {"an option of a whole menu", "Narzędzia", [](TMainForm& f) { Find<QCheckBox>(f, "I_OWait")->click(); },
         [](TMainForm& f) {
             // Ticked, then back as it was shown.
             while (Find<QCheckBox>(f, "I_OWait")->checkState() != Qt::Unchecked)
                 Find<QCheckBox>(f, "I_OWait")->click();
         }},
    };
    for (const Case& c : cases) {
        TMainForm& form = Open(WriteSample("VELDAR.MNU"));
        Select(form, c.node);
        // A fresh file with only a node selected must not count as modified, or the checks below
        // would prove nothing.
        ASSERT_FALSE(form.IsModified()) << c.what;
        c.edit(form);
        EXPECT_TRUE(form.IsModified()) << c.what;
        EXPECT_EQ(Find<QLabel>(form, "StatusPanel0")->text(), "Zmodyfikowany") << c.what;
        EXPECT_TRUE(Find<QAction>(form, "BtnSave")->isEnabled()) << c.what;
        c.undo(form);
        EXPECT_FALSE(form.IsModified()) << c.what;
        EXPECT_TRUE(Find<QLabel>(form, "StatusPanel0")->text().isEmpty()) << c.what;
        EXPECT_FALSE(Find<QAction>(form, "BtnSave")->isEnabled()) << c.what;
    }
}

} // namespace
} // namespace kelmo::editor::test
