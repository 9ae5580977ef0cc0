// "&Cofnij" and "&Ponów" over every kind of change of the menu, and "Znaj&dź" across the menus, driven
// through the window's actions and controls.
#include "tests/editor/EditorTestSupport.h"

#include "editor/tavolo/MenuFileDialogs.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/TFindDialog.h"
#include "gui/Cp1250Codec.h"
#include "gui/ScriptedEffects.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>
#include <functional>
#include <sstream>

namespace kelmo::editor::test {
namespace {

using gui::PromptButton;

// Every stored field of the menu file, its rights lists included, as text to compare. Leaving a node sets
// cfPDir on its item without changing the menu (the item page's rule), so that bit is not compared.
std::string Describe(const menu::TMenuFile& file) {
    // Two descriptions differ whenever any compared field differs, so equal strings before and
    // after an undo show that the model is back where it was.
    std::ostringstream out;
    auto item = [&out](const menu::TDosMenuItem& i) {
        // CodePage is printed as an int, so its byte value shows as a number rather than a
        // character.
        out << "  [" << i.Title << "|" << i.Label << "|" << i.Command.Text() << "|" << i.Command.WorkDir() << "|"
            << (i.Command.Flags & ~menu::cfPDir) << "|" << int(i.Command.CodePage) << "|" << i.HotKey << "]\n";
    };
    auto menu = [&](const menu::TDosMenu& m) {
        // Each menu prints its Id and title, then its start and exit items, then each item with
        // its key from Strings.
        out << "menu " << m.Id << " " << m.Title << "\n";
        item(*m.StartItem);
        item(*m.ExitItem);
        for (std::size_t i = 0; i < m.Count(); ++i) {
            out << " " << m.Strings(i);
            item(m.Item(i));
        }
    };
    for (std::size_t i = 0; i < file.Count(); ++i) {
        out << file.Strings(i) << ": ";
        menu(file.Menu(i));
    }
    // The button bar follows all the menus, then user locks before group locks, each holder with
    // its labels in stored order.
    menu(*file.ButtonBar);
    for (const menu::TMenuLocks* locks : {file.UserLocks.get(), file.GroupLocks.get()})
        for (std::size_t i = 0; i < locks->Count(); ++i) {
            out << "locks " << locks->Names(i) << ":";
            for (const std::string& label : locks->Locks(i))
                out << " " << label;
            out << "\n";
        }
    return out.str();
}

// The tree as the user sees it: texts, images and state images, by level.
std::string DescribeTree(const TMainForm& form) {
    std::ostringstream out;
    for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it) {
        // An unset state image prints as -1, so a node that gains or loses one changes the
        // description.
        const QVariant state = (*it)->data(0, MenuTreeNodes::StateImageRole);
        // Indentation is one space per level, so moving a node to another level changes the text
        // even when its title stays the same.
        out << std::string(static_cast<std::size_t>(MenuTreeNodes::Level(*it)), ' ') << (*it)->text(0).toStdString()
            << " " << form.NodeImage(*it) << "/" << (state.isValid() ? state.toInt() : -1) << "\n";
    }
    return out.str();
}

class HistoryTest : public EditorTest {
protected:
    // The sample, with its submenu titled as the item that opens it (a commit of that item would give
    // the menu the item's title, a change of its own).
    TMainForm& Open() {
        auto sample = SampleMenu();
        sample->FindMenu("NARZ")->Title = Cp("Narzędzia");
        TMainForm& form = StartWindow();
        form.OpenMenuFile(WriteSample("VELDAR.MNU", std::move(sample)));
        return form;
    }
    // A failed ASSERT here returns from Select only; the test goes on with the tree's current item
    // unchanged.
    static void Select(TMainForm& form, const char* utf8) {
        QTreeWidgetItem* node = FindNode(form, utf8);
        ASSERT_NE(node, nullptr) << utf8;
        MenuTree(form)->setCurrentItem(node);
    }
    // Ends the title being edited in place with the text given, as Enter does.
    static void TypeTitle(TMainForm& form, const char* utf8) {
        // The in-place editor is a QLineEdit inside the tree's viewport, and it exists only once
        // editing has been started.
        auto* editor = MenuTree(form)->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(utf8));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers Enter synchronously, and processEvents lets the tree finish the edit
        // before the test reads the model.
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    }
    static void ShowRights(TMainForm& form) {
        Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(Find<QWidget>(form, "RightsPage"));
    }
};

TEST_F(HistoryTest, EveryChangeIsUndoneAndRedone) {
    struct Case {
        const char* what;
        std::function<void(TMainForm&)> change;
        int steps;         // history steps the change took
        const char* entry; // the undo entry's text afterwards
    };
    // The item-page and option cases end by selecting another node, because leaving the edited
    // node is what commits their changes as one step.
    const std::vector<Case> cases = {
        {"insert a command",
         [](TMainForm& f) {
             Select(f, "Koniec pracy");
             Trigger(f, "Nowakomenda1");
         },
         1, "Wstawienie pozycji"},
        {"insert a submenu",
         [](TMainForm& f) {
             Select(f, "Koniec pracy");
             Trigger(f, "Nowemenu1");
         },
         1, "Wstawienie menu"},
        {"delete",
         [](TMainForm& f) {
             Select(f, "Księgowość");
             Trigger(f, "Skasuj1");
         },
         1, "Usunięcie pozycji"},
        {"cut a submenu",
         [](TMainForm& f) {
             Select(f, "Narzędzia");
             Trigger(f, "Wytnij1");
         },
         1, "Wycięcie pozycji"},
        {"copy and paste a submenu",
         [](TMainForm& f) {
             Select(f, "Narzędzia");
             Trigger(f, "Kopiuj1");
             Select(f, "Koniec pracy");
             Trigger(f, "Wklej1");
         },
         1, "Wklejenie pozycji"},
        {"cut and paste",
         [](TMainForm& f) {
             Select(f, "Narzędzia");
             Trigger(f, "Wytnij1");
             Select(f, "Edytor tekstów");
             // Cut followed by paste records two history steps, so this case undoes and redoes
             // twice.
             Trigger(f, "Wklej1");
         },
         2, "Wklejenie pozycji"},
        {"rename in place",
         [](TMainForm& f) {
             Select(f, "Koniec pracy");
             Trigger(f, "Poprawiaj1");
             TypeTitle(f, "Wyloguj");
         },
         1, "Zmiana nazwy"},
        {"item page",
         [](TMainForm& f) {
             Select(f, "Edytor tekstów");
             Find<QLineEdit>(f, "I_Cmd")->setText("VI.EXE");
             Find<QCheckBox>(f, "I_OWait")->click();
             Select(f, "Koniec pracy");
         },
         1, "Zmiana pozycji"},
        {"menu-wide options",
         [](TMainForm& f) {
             Select(f, "Menu Główne");
             Find<QCheckBox>(f, "c_SubMenu")->click();
             Find<QCheckBox>(f, "I_OWAITERR")->click();
             Select(f, "Koniec pracy");
         },
         1, "Zmiana opcji menu"},
        {"grant",
         [](TMainForm& f) {
             Select(f, "Księgowość"); // KSIEGI, held by nobody
             ShowRights(f);
             auto* directory = Find<QTreeWidget>(f, "AllObjectsView");
             // MatchRecursive searches every level of the directory tree, not only its top.
             directory->setCurrentItem(directory->findItems("JAN", Qt::MatchExactly | Qt::MatchRecursive).front());
             // Activating a directory object grants it the selected item's label, which nobody
             // held before.
             Activate(*directory);
         },
         1, "Nadanie uprawnienia"},
        {"revoke",
         [](TMainForm& f) {
             Select(f, "Edytor tekstów"); // ADMIN: JAN, STAFF
             ShowRights(f);
             auto* holders = Find<QListWidget>(f, "RightsView");
             // Row 0 is the first holder of ADMIN, which activating it removes.
             holders->setCurrentRow(0);
             Activate(*holders);
         },
         1, "Odebranie uprawnienia"},
        {"label typed",
         [](TMainForm& f) {
             Select(f, "Koniec pracy");
             QLineEdit* box = Find<QComboBox>(f, "LabelComboBox")->lineEdit();
             // Each keystroke is emitted as textEdited, as typing would emit it, yet the four
             // edits must merge into a single history step.
             for (const char* typed : {"K", "KA", "KAS", "KASA"}) {
                 box->setText(typed);
                 emit box->textEdited(typed);
             }
         },
         1, "Zmiana uprawnienia pozycji"},
    };
    // Open starts a new window on a freshly written file, so no case sees another case's changes.
    for (const Case& c : cases) {
        TMainForm& form = Open();
        ASSERT_TRUE(FocusOn(form, "MenuView")) << c.what;
        // The model and the tree are recorded before the change, to compare against after the
        // undo.
        const std::string model = Describe(*form.CurrentMenu());
        const std::string tree = DescribeTree(form);
        EXPECT_FALSE(Find<QAction>(form, "Cofnij1")->isEnabled()) << c.what;
        c.change(form);
        const std::string changedModel = Describe(*form.CurrentMenu());
        ASSERT_NE(changedModel, model) << c.what;
        EXPECT_TRUE(form.IsModified()) << c.what;
        // The undo action's text carries the last step's entry, which shows what kind of change
        // was recorded.
        EXPECT_EQ(Find<QAction>(form, "Cofnij1")->text(), QString::fromUtf8("&Cofnij: ") + QString::fromUtf8(c.entry))
            << c.what;

        for (int step = 0; step < c.steps; ++step)
            Trigger(form, "Cofnij1");
        EXPECT_EQ(Describe(*form.CurrentMenu()), model) << c.what;
        EXPECT_EQ(DescribeTree(form), tree) << c.what;
        // Undoing back to the state just opened clears both the modified flag and its status text.
        EXPECT_FALSE(form.IsModified()) << c.what << ": back at the saved state";
        EXPECT_TRUE(Find<QLabel>(form, "StatusPanel0")->text().isEmpty()) << c.what;
        EXPECT_FALSE(Find<QAction>(form, "Cofnij1")->isEnabled()) << c.what;

        for (int step = 0; step < c.steps; ++step)
            Trigger(form, "Ponow1");
        EXPECT_EQ(Describe(*form.CurrentMenu()), changedModel) << c.what;
        EXPECT_TRUE(form.IsModified()) << c.what;
        EXPECT_EQ(Find<QLabel>(form, "StatusPanel0")->text(), "Zmodyfikowany") << c.what;
    }
}

TEST_F(HistoryTest, UndoingACutSubmenuBringsItsNodesBackAndTheClipboardEmpties) {
    TMainForm& form = Open();
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    Select(form, "Narzędzia");
    // The submenu is expanded before the cut, so its children are in the tree when it is removed
    // and must reappear.
    MenuTree(form)->currentItem()->setExpanded(true);
    const std::size_t menus = form.CurrentMenu()->Count();
    // The key goes to the tree as a user's Ctrl+X would, rather than through Trigger.
    QTest::keyClick(MenuTree(form), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(FindNode(form, "Narzędzia"), nullptr);
    ASSERT_NE(form.Commands().Clipboard(), nullptr);
    QTest::keyClick(MenuTree(form), Qt::Key_Z, Qt::ControlModifier);
    QTreeWidgetItem* back = FindNode(form, "Narzędzia");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(MenuTree(form)->currentItem(), back);
    EXPECT_NE(FindNode(form, "Zarządzanie dyskami"), nullptr);
    // The cut submenu's own menu must come back too, so the file's menu count matches the count
    // before the cut.
    EXPECT_EQ(form.CurrentMenu()->Count(), menus);
    EXPECT_EQ(form.Commands().Clipboard(), nullptr);
    // Redo cuts it again, into the clipboard.
    QTest::keyClick(MenuTree(form), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(FindNode(form, "Narzędzia"), nullptr);
    EXPECT_NE(form.Commands().Clipboard(), nullptr);
}

TEST_F(HistoryTest, AnAppendedMenuIsUndoneAsAWhole) {
    auto other = SampleMenu();
    other->Menu(0).Item(0).Title = Cp("Poczta");
    other->UserLocks->AddAccess("POCZTA", "EWA");
    const QString appended = WriteSample("INNE.MNU", std::move(other));
    TMainForm& form = Open();
    const std::string model = Describe(*form.CurrentMenu());
    // The scripted file dialog answers with the second file and AppendExtra set, so opening
    // appends it to the current file instead of replacing it.
    scripted->answerFile(gui::FileAnswer{{appended}, 0, {{AppendExtra, true}}});
    Trigger(form, "Otwrz1");
    ASSERT_NE(FindNode(form, "Poczta"), nullptr);
    const std::string merged = Describe(*form.CurrentMenu());
    // A single undo step takes back the whole append, its items and its rights together.
    Trigger(form, "Cofnij1");
    EXPECT_EQ(Describe(*form.CurrentMenu()), model);
    EXPECT_EQ(FindNode(form, "Poczta"), nullptr);
    EXPECT_FALSE(form.IsModified());
    Trigger(form, "Ponow1");
    EXPECT_EQ(Describe(*form.CurrentMenu()), merged);
    EXPECT_NE(FindNode(form, "Poczta"), nullptr);
}

TEST_F(HistoryTest, ASaveIsTheNewCleanStateAndTypedEditsAreUndoneFirst) {
    const QString path = WriteSample("VELDAR.MNU");
    TMainForm& form = StartWindow();
    form.OpenMenuFile(path);
    Select(form, "Edytor tekstów");
    Find<QLineEdit>(form, "I_Cmd")->setText("PIERWSZY.EXE");
    Select(form, "Koniec pracy");
    // The save becomes the state that counts as unmodified.
    ASSERT_TRUE(form.Zachowaj1Click());
    EXPECT_FALSE(form.IsModified());
    // Typed but not committed: Ctrl+Z takes back what the page shows.
    Select(form, "Edytor tekstów");
    Find<QLineEdit>(form, "I_Cmd")->setText("DRUGI.EXE");
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    // With a page edit not yet committed, Ctrl+Z reverts only the page fields; the model and the
    // history stay as saved.
    QTest::keyClick(MenuTree(form), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Find<QLineEdit>(form, "I_Cmd")->text(), "PIERWSZY.EXE");
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Item(0).Command.Text(), "PIERWSZY.EXE");
    EXPECT_FALSE(form.IsModified());
    // Before the save: modified again.
    Trigger(form, "Cofnij1");
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Item(0).Command.Text(), "EDIT.COM");
    EXPECT_TRUE(form.IsModified());
}

TEST_F(HistoryTest, InTheBatchEditorTheKeysUndoItsText) {
    TestNetwork network(dir);
    // The batch file is written with CRLF line ends, as given.
    network.WriteFile("F:\\PUBLIC\\START.BAT", "ECHO\r\n");
    TMainForm& form = Open();
    Select(form, "Edytor tekstów");
    // The item's folder and command point at the batch file just written on drive F:.
    Find<QLineEdit>(form, "I_Dir")->setText("F:\\PUBLIC");
    Find<QLineEdit>(form, "I_Cmd")->setText("START.BAT");
    Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(Find<QWidget>(form, "BatchPage"));
    ASSERT_TRUE(FocusOn(form, "Editor"));
    auto* editor = Find<QPlainTextEdit>(form, "Editor");
    QTest::keyClicks(editor, "PAUSE");
    ASSERT_TRUE(editor->toPlainText().contains("PAUSE"));
    // The history count is taken before the key, to show that the batch editor's undo does not add
    // to or take from the menu's history.
    const int steps = form.History().count();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editor->toPlainText().contains("PAUSE"));
    EXPECT_EQ(form.History().count(), steps);
    EXPECT_EQ(Find<QLineEdit>(form, "I_Cmd")->text(), "START.BAT");
}

// ---------------------------------------------------------------------------------------------------------
// Find

class FindTest : public HistoryTest {
protected:
    // Answers the next find dialog with the text and options given.
    void AnswerFind(const char* utf8, bool ignoreCase, bool ignoreDiacritics) {
        // The lambda copies its arguments. utf8 points to a string literal in every call here, so
        // it is still valid when the dialog opens.
        effects->answerDialog([=](QDialog& dialog) {
            Find<QLineEdit>(dialog, "FindText")->setText(QString::fromUtf8(utf8));
            Find<QCheckBox>(dialog, "IgnoreCase")->setChecked(ignoreCase);
            Find<QCheckBox>(dialog, "IgnoreDiacritics")->setChecked(ignoreDiacritics);
            return QDialog::Accepted;
        });
    }
    gui::ScriptedEffectsGuard effects;
};

TEST_F(FindTest, FindsAcrossMenusAndF3GoesOn) {
    auto sample = SampleMenu();
    sample->FindMenu("NARZ")->Title = Cp("Narzędzia");
    sample->FindMenu("NARZ")->Item(0).Command.SetWorkDir("F:\\NARZEDZIA");
    sample->FindMenu("NARZ")->Item(0).Command.Flags |= menu::cfPDir; // the file keeps a folder with its flag
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("VELDAR.MNU", std::move(sample)));
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    // "narzedzia" without its marks: the submenu item's title, then the folder of an item inside it.
    AnswerFind("narzedzia", true, true);
    QTest::keyClick(MenuTree(form), Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F shows exactly one dialog; the F3 presses below search again with the same text.
    ASSERT_EQ(effects->dialogTitles.size(), 1u);
    EXPECT_EQ(MenuTree(form)->currentItem()->text(0), QString::fromUtf8("Narzędzia"));
    // F3 goes on from the current node to the next match: the item inside the submenu whose work
    // folder matches.
    QTest::keyClick(MenuTree(form), Qt::Key_F3);
    QTreeWidgetItem* found = MenuTree(form)->currentItem();
    EXPECT_EQ(found->text(0), QString::fromUtf8("Zarządzanie dyskami"));
    EXPECT_TRUE(found->parent()->isExpanded()) << "the found node is revealed";
    EXPECT_EQ(Find<QLineEdit>(form, "I_Dir")->text(), "F:\\NARZEDZIA");
    // The status panel is still empty because the search has not wrapped yet.
    EXPECT_TRUE(Find<QLabel>(form, "StatusPanel1")->text().isEmpty());
    // Round again to the first, which the window says.
    QTest::keyClick(MenuTree(form), Qt::Key_F3);
    EXPECT_EQ(MenuTree(form)->currentItem()->text(0), QString::fromUtf8("Narzędzia"));
    EXPECT_TRUE(Find<QLabel>(form, "StatusPanel1")->text().contains(QString::fromUtf8("od początku")))
        << Find<QLabel>(form, "StatusPanel1")->text().toStdString();
    QTest::keyClick(MenuTree(form), Qt::Key_F3);
    EXPECT_TRUE(Find<QLabel>(form, "StatusPanel1")->text().isEmpty());
}

TEST_F(FindTest, CaseMarksLabelsAndNothingFound) {
    struct Case {
        const char* text;
        bool ignoreCase;
        bool ignoreDiacritics;
        const char* found; // nullptr: "Nie znaleziono"
    };
    // Labels match only in their stored case unless case is ignored, and diacritics are ignored
    // only when asked. That is why KSIEGOWOSC finds the title only with both options set. Command
    // text and a start item's command are searched too.
    for (const Case& c : {Case{"KSIEGI", false, false, "Księgowość"}, Case{"ksiegi", false, false, nullptr},
                          Case{"księgowość", true, false, "Księgowość"}, Case{"KSIEGOWOSC", true, false, nullptr},
                          Case{"KSIEGOWOSC", true, true, "Księgowość"}, Case{"fk.exe", true, false, "Księgowość"},
                          Case{"ECHO Wej", false, false, "<Przed wejściem>"}}) {
        TMainForm& form = Open();
        // The search starts from the first top-level node, which is also where a failed search
        // must leave the selection.
        MenuTree(form)->setCurrentItem(MenuTree(form)->topLevelItem(0));
        AnswerFind(c.text, c.ignoreCase, c.ignoreDiacritics);
        Trigger(form, "Znajdz1");
        if (c.found) {
            ASSERT_NE(MenuTree(form)->currentItem(), nullptr) << c.text;
            EXPECT_EQ(MenuTree(form)->currentItem()->text(0), QString::fromUtf8(c.found)) << c.text;
            EXPECT_TRUE(Find<QLabel>(form, "StatusPanel1")->text().isEmpty()) << c.text;
        } else {
            EXPECT_EQ(MenuTree(form)->currentItem(), MenuTree(form)->topLevelItem(0)) << c.text;
            EXPECT_EQ(Find<QLabel>(form, "StatusPanel1")->text(), "Nie znaleziono") << c.text;
        }
    }
}

TEST_F(FindTest, FindSeesWhatThePageShowsAndCancelChangesNothing) {
    TMainForm& form = Open();
    Select(form, "Koniec pracy");
    // The command is typed into the page but not committed before the find.
    Find<QLineEdit>(form, "I_Cmd")->setText("ZAMKNIJ.EXE");
    // Cancelled: the selection stays.
    effects->answerDialog([](QDialog&) { return QDialog::Rejected; });
    Trigger(form, "Znajdz1");
    EXPECT_EQ(MenuTree(form)->currentItem()->text(0), "Koniec pracy");
    // Leaving the node commits the typed command, so the following search finds it under that
    // node.
    Select(form, "Edytor tekstów");
    AnswerFind("zamknij", true, false);
    Trigger(form, "Znajdz1");
    EXPECT_EQ(MenuTree(form)->currentItem()->text(0), "Koniec pracy");
}

} // namespace
} // namespace kelmo::editor::test
