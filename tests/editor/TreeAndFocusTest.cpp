// The menu tree as it is used: opened whole and shown again after a step of the history, the focus where the
// keys go (the edit entries act on the control that has it), what a screen reader finds, and where the
// windows stand.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/AccessibilityCheck.h"

#include "editor/tavolo/MenuTreeDelegate.h"
#include "editor/tavolo/TSplashForm.h"
#include "gui/Cp1250Codec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <set>

namespace kelmo::editor::test {
namespace {

using gui::PromptButton;

// A menu of several levels: the main menu opens six menus of eight programs each, the first of them a menu
// of its own.
std::unique_ptr<menu::TMenuFile> LeveledMenu() {
    auto file = std::make_unique<menu::TMenuFile>();
    file->Menu(0).Clear();
    auto add = [](menu::TDosMenu& into, const std::string& title, const std::string& command, bool submenu) {
        auto item = std::make_unique<menu::TDosMenuItem>();
        item->Title = title;
        item->Command.SetText(command);
        item->Command.Flags = submenu ? menu::cfSubMenu : std::uint16_t(menu::cfWait);
        into.Add(std::move(item));
    };
    for (int m = 1; m <= 7; ++m) {
        auto dosMenu = std::make_unique<menu::TDosMenu>();
        dosMenu->Id = "M" + std::to_string(m);
        dosMenu->Title = "Dzial " + std::to_string(m);
        for (int i = 0; i < 8; ++i)
            add(*dosMenu, "Program " + std::to_string(m) + "." + std::to_string(i), "P.EXE", false);
        file->Add(std::move(dosMenu));
    }
    for (int m = 1; m <= 6; ++m)
        add(file->Menu(0), "Dzial " + std::to_string(m), "M" + std::to_string(m), true);
    add(*file->FindMenu("M1"), "Dzial 7", "M7", true);
    return file;
}

// What a screen reader cannot name in a window, one control a line.
std::string Unnamed(QWidget* window) {
    return testing::UnnamedFocusableControls(window).join("\n").toStdString();
}

// The texts of the nodes that the view shows open.
std::set<QString> OpenNodes(QTreeWidget& tree) {
    std::set<QString> open;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->isExpanded())
            open.insert((*it)->text(0));
    return open;
}

class TreeAndFocusTest : public EditorTest {
protected:
    TMainForm& Open(std::unique_ptr<menu::TMenuFile> file = SampleMenu()) {
        TMainForm& form = StartWindow();
        form.OpenMenuFile(WriteSample("VELDAR.MNU", std::move(file)));
        return form;
    }
    static void Select(TMainForm& form, const char* utf8) {
        QTreeWidgetItem* node = FindNode(form, utf8);
        ASSERT_NE(node, nullptr) << utf8;
        MenuTree(form)->setCurrentItem(node);
    }
};

TEST_F(TreeAndFocusTest, AStepOfTheHistoryShowsTheTreeOpenAsItWas) {
    TMainForm& form = Open(LeveledMenu());
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    QTest::keyClick(MenuTree(form), Qt::Key_PageDown, Qt::ControlModifier); // "Rozwiń ..."
    const std::set<QString> open = OpenNodes(*MenuTree(form));
    // Every node with children is open; no leaf counts as open.
    for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it)
        EXPECT_EQ((*it)->isExpanded(), (*it)->childCount() > 0) << (*it)->text(0).toStdString();
    ASSERT_TRUE(open.count("Dzial 7") > 0);

    // A program deep down renamed with F4, then "&Cofnij" and "&Ponów": open as before, the program selected.
    Select(form, "Program 7.3");
    QTest::keyClick(MenuTree(form), Qt::Key_F4);
    auto* title = MenuTree(form)->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(title, nullptr);
    title->setText("Program nowy");
    QTest::keyClick(title, Qt::Key_Return);
    QApplication::processEvents();
    for (const char* step : {"Cofnij1", "Ponow1"}) {
        Trigger(form, step);
        std::set<QString> after = OpenNodes(*MenuTree(form));
        EXPECT_EQ(after, open) << step;
        ASSERT_NE(MenuTree(form)->currentItem(), nullptr) << step;
        EXPECT_EQ(MenuTree(form)->currentItem()->text(0),
                  std::string(step) == "Cofnij1" ? "Program 7.3" : "Program nowy");
    }

    // Collapsed before the step: collapsed after it, but for the way to the node the step concerns.
    QTest::keyClick(MenuTree(form), Qt::Key_PageUp, Qt::ControlModifier); // "Zwiń..."
    Trigger(form, "Cofnij1");
    const std::set<QString> way = {"VELDAR.MNU", gui::fromCp1250(form.CurrentMenu()->Menu(0).Title), "Dzial 1",
                                   "Dzial 7"};
    EXPECT_EQ(OpenNodes(*MenuTree(form)), way);
}

TEST_F(TreeAndFocusTest, OnlyOpenNodesWithChildrenAreBold) {
    // The window's own painter, asked how it draws each node.
    class Probe : public MenuTreeDelegate {
    public:
        using MenuTreeDelegate::MenuTreeDelegate;
        bool Bold(const QModelIndex& index) const {
            QStyleOptionViewItem option;
            initStyleOption(&option, index);
            return option.font.bold();
        }
    };
    TMainForm& form = Open(LeveledMenu());
    QTreeWidget* tree = MenuTree(form);
    Probe probe(tree, {});
    // However the view was opened: by "Rozwiń ...", and by Qt's own expandAll, which counts leaves as open.
    for (const std::function<void()>& openAll :
         std::vector<std::function<void()>>{[&] { Trigger(form, "Rozwiwszystkie1"); }, [&] { tree->expandAll(); }}) {
        openAll();
        tree->setCurrentItem(nullptr);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QModelIndex index = tree->indexFromItem(*it);
            EXPECT_EQ(probe.Bold(index), (*it)->childCount() > 0) << (*it)->text(0).toStdString();
        }
    }
}

TEST_F(TreeAndFocusTest, EditEntriesActOnTheControlThatHasTheFocus) {
    TestNetwork network(dir);
    network.WriteFile("F:\\PUBLIC\\START.BAT", "ECHO\r\n");
    TMainForm& form = Open();
    Select(form, "Edytor tekstów");
    const std::size_t items = form.CurrentMenu()->Menu(0).Count();
    auto enabled = [&](const char* name) { return Find<QAction>(form, name)->isEnabled(); };

    // The tree: the entries act on the menu.
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    EXPECT_TRUE(enabled("Wytnij1") && enabled("Kopiuj1") && enabled("Skasuj1") && enabled("DelBtn"));

    // The rights list: none of them would act, so none is offered; the tool button names what it deletes.
    Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(Find<QWidget>(form, "RightsPage"));
    ASSERT_TRUE(FocusOn(form, "RightsView"));
    EXPECT_FALSE(enabled("Wytnij1") || enabled("Kopiuj1") || enabled("Wklej1") || enabled("Skasuj1"));
    EXPECT_TRUE(enabled("DelBtn"));
    Find<QAction>(form, "Skasuj1")->trigger();
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Count(), items) << "Usuń from the rights list deleted the menu item";

    // The batch editor: cut and copy while text is selected, undo of its own text.
    Find<QLineEdit>(form, "I_Dir")->setText("F:\\PUBLIC");
    Find<QLineEdit>(form, "I_Cmd")->setText("START.BAT");
    Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(Find<QWidget>(form, "BatchPage"));
    ASSERT_TRUE(FocusOn(form, "Editor"));
    auto* editor = Find<QPlainTextEdit>(form, "Editor");
    EXPECT_FALSE(enabled("Wytnij1") || enabled("Kopiuj1") || enabled("Skasuj1"));
    editor->selectAll();
    EXPECT_TRUE(enabled("Wytnij1") && enabled("Kopiuj1"));
    EXPECT_FALSE(enabled("Skasuj1"));
    Trigger(form, "Kopiuj1");
    EXPECT_EQ(QApplication::clipboard()->text(), "ECHO\n");
    EXPECT_EQ(form.Commands().Clipboard(), nullptr) << "the menu's clipboard took the editor's copy";

    // Back in the tree: the menu's entries again.
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    EXPECT_TRUE(enabled("Wytnij1") && enabled("Kopiuj1") && enabled("Skasuj1"));
}

TEST_F(TreeAndFocusTest, AfterTheStartTheTreeHasTheKeys) {
    const QString path = WriteSample("VELDAR.MNU");
    settings = std::make_unique<TSetingsDlg>();
    // As the program starts: the splash in front, the window shown behind it, then the command line's file.
    auto* splash = new TSplashForm;
    splash->show();
    TMainForm started(*settings, splash);
    started.show();
    started.FormShow({path});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&started));
    EXPECT_EQ(QApplication::focusWidget(), MenuTree(started));
    // The arrows walk the tree at once.
    QTreeWidgetItem* before = MenuTree(started)->currentItem();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_NE(MenuTree(started)->currentItem(), before);
}

TEST_F(TreeAndFocusTest, AScreenReaderCanNameEveryControl) {
    TestNetwork network(dir);
    network.WriteFile("F:\\PUBLIC\\START.BAT", "ECHO\r\n");
    TMainForm& form = Open();
    form.show();
    Select(form, "Edytor tekstów");
    Find<QLineEdit>(form, "I_Dir")->setText("F:\\PUBLIC");
    Find<QLineEdit>(form, "I_Cmd")->setText("START.BAT");
    auto* pages = Find<QTabWidget>(form, "PropertiesPageControl");
    for (const char* page : {"ItemPage", "RightsPage", "BatchPage"}) {
        pages->setCurrentWidget(Find<QWidget>(form, page));
        EXPECT_EQ(Unnamed(&form), "") << page;
    }
    Select(form, "VELDAR.MNU");
    EXPECT_EQ(Unnamed(&form), "") << "the information page";
    // The windows and dialogs the main window opens.
    Trigger(form, "MnuUserRights");
    EXPECT_EQ(Unnamed(Find<QWidget>(form, "UsersRightsForm")), "");
    for (const char* dialog : {"SetingsDlg", "SetingsForm"}) {
        QWidget* shown =
            dialog == std::string("SetingsDlg") ? static_cast<QWidget*>(settings.get()) : Find<QWidget>(form, dialog);
        shown->show();
        EXPECT_EQ(Unnamed(shown), "") << dialog;
        shown->hide();
    }
}

TEST_F(TreeAndFocusTest, TheUsersRightsWindowOpensBesideTheMainWindow) {
    TMainForm& form = Open();
    const QRect area = form.screen()->availableGeometry();
    form.setGeometry(area.left() + 40, area.top() + 60, area.width() / 3, area.height() / 2);
    form.show();
    Trigger(form, "MnuUserRights");
    QWidget* rights = Find<QWidget>(form, "UsersRightsForm");
    ASSERT_TRUE(rights->isVisible());
    EXPECT_TRUE(area.contains(rights->frameGeometry())) << "off the screen";
    EXPECT_EQ(rights->frameGeometry().top(), form.frameGeometry().top());
    EXPECT_GE(rights->frameGeometry().left(), form.frameGeometry().left());
    // Where the user left it next time.
    rights->move(area.left() + 10, area.top() + 20);
    rights->hide();
    TMainForm& again = Open();
    again.show();
    Trigger(again, "MnuUserRights");
    EXPECT_EQ(Find<QWidget>(again, "UsersRightsForm")->pos(), QPoint(area.left() + 10, area.top() + 20));
}

} // namespace
} // namespace kelmo::editor::test
