/*
 * Tests of the main editor window, driven through the EditorTest fixture. StartWindow builds a
 * TMainForm, and a scripted prompt stands in for dialogs: it records every message and file
 * request in `messages` and `fileRequests`, and replays answers queued with `answer` and
 * `answerFile`. A typical test writes a sample menu into the fixture's temporary folder and opens
 * it through FormShow, OpenMenuFile or a triggered action. It then checks widgets found by object
 * name, the menu model behind the tree, and the recorded prompts. Answers must be queued before
 * the action that asks for them, or the prompt has nothing to return.
 */
#include "tests/editor/EditorTestSupport.h"

#include "base/Utf8Text.h"
#include "editor/core/EditorState.h"
#include "editor/tavolo/MenuFileDialogs.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/PolishLocale.h"
#include "editor/tavolo/TAboutBox.h"
#include "editor/tavolo/TSplashForm.h"
#include "menu/MenuOptions.h"
#include "menu/TextMenuReader.h"
#include "menu/TextMenuWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <functional>
#include <system_error>

namespace kelmo::editor::test {
namespace {

using gui::FileAnswer;
using gui::PromptButton;

// The root node; a missing root fails the test and yields an empty stand-in.
QTreeWidgetItem& Root(TMainForm& form) {
    // QTreeWidget::topLevelItem returns null for an index past the end, so an empty tree takes the
    // failure branch below. ADD_FAILURE records the failure but lets the test go on.
    if (QTreeWidgetItem* root = MenuTree(form)->topLevelItem(0))
        return *root;
    ADD_FAILURE() << "the menu tree has no root";
    // The item is static, so the returned reference stays valid after the call returns; every
    // failing call shares this one item.
    static QTreeWidgetItem empty;
    return empty;
}

QString ChildText(const QTreeWidgetItem* node, int index) {
    const QTreeWidgetItem* child = node ? node->child(index) : nullptr;
    return child ? child->text(0) : QString("<none>");
}

// Counts ancestors up to the top: the root is depth 0, the main menu node 1, and an item inside
// the main menu 2.
int Depth(const QTreeWidgetItem* node) {
    int depth = 0;
    for (auto* up = node->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// Builds one scripted file-dialog reply: a single selected file, the filter index the user picked,
// and extras such as AppendExtra or SaveRightsExtra that the dialog's added widgets would report.
FileAnswer Answer(const QString& file, int filterIndex = 0, QVariantMap extras = {}) {
    return FileAnswer{{file}, filterIndex, std::move(extras)};
}

// Writes the sample menu as text in the cpMazovia code page. With withRights it also writes a
// rights file beside it, named from the base name: "dir/menu.txt" gives "dir/menu.ini".
void WriteTextSample(const QString& path, bool withRights) {
    auto sample = SampleMenu();
    menu::WriteTextMenu(*sample, path.toStdString(), menu::cpMazovia);
    if (withRights)
        menu::WriteRightsText(*sample, QFileInfo(path).path().toStdString() + "/" +
                                           QFileInfo(path).completeBaseName().toStdString() + ".ini");
}

// Adds nothing to EditorTest; it only gives these tests their own suite name over the shared
// setup.
class MainFormTest : public EditorTest {};

// ---------------------------------------------------------------------------------------------------------
// Start

TEST_F(MainFormTest, StartsWithoutMenuUntilOneIsOpened) {
    TMainForm& form = StartWindow();
    // An empty argument list is a start without a command-line file, so no dialog may be asked, as
    // the last check shows.
    form.FormShow({});
    EXPECT_EQ(form.windowTitle(), "Kelmo Tavolo");
    EXPECT_EQ(form.CurrentMenu(), nullptr);
    EXPECT_TRUE(Find<QSplitter>(form, "MainSplitter")->isHidden());
    EXPECT_EQ(MenuTree(form)->topLevelItemCount(), 0);
    EXPECT_TRUE(scripted->fileRequests.empty());
    // Pages of later work are in place; the batch editor and information tabs start hidden.
    QTabWidget* pages = Find<QTabWidget>(form, "PropertiesPageControl");
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Find<QWidget>(form, "ItemPage"))));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Find<QWidget>(form, "RightsPage"))));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>(form, "BatchPage"))));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>(form, "InfoPage"))));
    // With no menu loaded, Save As and New Command stay disabled.
    EXPECT_FALSE(Find<QAction>(form, "Zapiszjako1")->isEnabled());
    EXPECT_FALSE(Find<QAction>(form, "Nowakomenda1")->isEnabled());
}

TEST_F(MainFormTest, StartsWithBinaryMenuOnCommandLine) {
    // WriteSample writes the binary sample menu into the temporary folder under this name and
    // returns its full path.
    const QString path = WriteSample("VELDAR.MNU");
    TMainForm& form = StartWindow();
    // FormShow takes the command-line arguments; the first one is the menu file to open.
    form.FormShow({path});

    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_EQ(form.CurrentFileName(), path);
    EXPECT_FALSE(Find<QSplitter>(form, "MainSplitter")->isHidden());
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(scripted->messages.empty());
    QTreeWidgetItem* root = &Root(form);
    EXPECT_EQ(root->text(0), "VELDAR.MNU");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(ChildText(root, 0), QString::fromUtf8("Menu Główne"));
    // The leading space is part of the expected node text, so the match starts with it.
    EXPECT_TRUE(ChildText(root, 1).startsWith(" PRZYCISKI"));
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Id, "MAIN");
    // A binary menu keeps its rights in the menu file itself, so the rights field reads "Plik"; a
    // text menu names its .ini file here instead.
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_Rights")->text(), "Plik");
    // The menu file source lists the users and groups of the rights lists.
    ASSERT_EQ(Find<QTreeWidget>(form, "AllObjectsView")->topLevelItemCount(), 1);
    EXPECT_EQ(Find<QTreeWidget>(form, "AllObjectsView")->topLevelItem(0)->text(0), "VELDAR.MNU");
    // After loading, the root is current and expanded, so the first level is visible without a
    // click.
    EXPECT_EQ(MenuTree(form)->currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
}

TEST_F(MainFormTest, StartsWithTextMenuAndItsRightsFile) {
    const QString path = dir.File("menu.txt");
    WriteTextSample(path, true);
    TMainForm& form = StartWindow();
    form.FormShow({path});

    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_TRUE(scripted->messages.empty());
    // The root shows the file name in capitals: "menu.txt" appears as "MENU.TXT".
    EXPECT_EQ(Root(form).text(0), "MENU.TXT");
    EXPECT_NE(FindNode(form, QString::fromUtf8("Zarządzanie dyskami")), nullptr);
    // These locks exist only in menu.ini, so finding them shows the rights file beside the text
    // menu was read.
    EXPECT_TRUE(form.CurrentMenu()->UserLocks->GetObjectLocks("JAN"));
    EXPECT_TRUE(form.CurrentMenu()->GroupLocks->GetObjectLocks("STAFF"));
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_Rights")->text(), "MENU.INI");
}

TEST_F(MainFormTest, TextMenuWithoutRightsFileOpensWithEmptyRights) {
    const QString path = dir.File("bare.txt");
    WriteTextSample(path, false);
    TMainForm& form = StartWindow();
    form.FormShow({path});
    ASSERT_NE(form.CurrentMenu(), nullptr);
    // With no .ini beside it the menu still loads, with empty rights and no message: a missing
    // rights file is not treated as an error.
    EXPECT_EQ(form.CurrentMenu()->UserLocks->Count(), 0u);
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(MainFormTest, AnyOtherExtensionIsReadAsTextMenu) {
    const QString text = dir.File("menu.txt");
    WriteTextSample(text, false);
    const QString doc = dir.File("MENU.DOC");
    // The copy has text contents under a .DOC name, so a successful load shows that only the
    // binary extension picks the binary reader.
    ASSERT_TRUE(QFile::copy(text, doc));
    TMainForm& form = StartWindow();
    form.FormShow({doc});
    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_NE(FindNode(form, QString::fromUtf8("Zarządzanie dyskami")), nullptr);
}

TEST_F(MainFormTest, MissingCommandLineFileLeadsToOpenDialog) {
    const QString existing = WriteSample("inny.mnu");
    // The answer is queued before the window starts, because FormShow asks for a file during the
    // start itself.
    scripted->answerFile(Answer(existing));
    TMainForm& form = StartWindow();
    // brak.mnu is never created, so the start falls back to the open dialog.
    form.FormShow({dir.File("brak.mnu")});

    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    const gui::FileRequest& request = scripted->fileRequests[0];
    EXPECT_EQ(request.title, "Odczyt menu...");
    // The dialog proposes the default name, not the missing file's name.
    EXPECT_EQ(request.fileName, "veldar.mnu");
    ASSERT_EQ(request.filters.size(), 2);
    EXPECT_TRUE(request.filters[0].startsWith("Standardowy (mnu)"));
    EXPECT_TRUE(request.filters[1].startsWith("Tekstowy (txt)"));
    // Append is not offered at start, since there is no menu yet to append into.
    EXPECT_FALSE(request.extras.value(AppendExtra).toBool());
    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_EQ(form.CurrentFileName(), existing);
}

TEST_F(MainFormTest, CommandLineSourceKeywordIsExactAndFallsBackWhenSourceIsMissing) {
    const QString path = WriteSample("VELDAR.MNU");
    struct Case {
        const char* keyword;
        int expectedChoice;
    };
    // Without BIND.DAT and plug-ins only the menu file source is offered; others keep the stored choice.
    for (const Case& c : {Case{"MNU", SourceMenuFile}, Case{"mnu", SourceMenuFile}, Case{"NW", SourceMenuFile},
                          Case{"BE", SourceMenuFile}}) {
        TMainForm& form = StartWindow();
        form.FormShow({path, c.keyword});
        EXPECT_EQ(form.SourceChooser().Choice(), c.expectedChoice) << c.keyword;
        EXPECT_TRUE(form.SourceChooser().IsEnabled(SourceMenuFile));
        EXPECT_FALSE(form.SourceChooser().IsEnabled(SourceBindery));
        // The global UserSource follows the chooser's final choice.
        EXPECT_EQ(UserSource, SourceMenuFile) << c.keyword;
    }
}

TEST_F(MainFormTest, StartKeepsSplashInformedAndFreesIt) {
    const QString path = WriteSample("VELDAR.MNU");
    // The splash is made with new and handed to the window, which frees it; the QPointer below
    // becomes null once the QObject is destroyed.
    auto* splash = new TSplashForm;
    splash->show();
    // The window is built by hand instead of through StartWindow so that a splash can be passed.
    // The settings dialog is created first because the window takes a reference to it.
    settings = std::make_unique<TSetingsDlg>();
    window = std::make_unique<TMainForm>(*settings, splash);
    EXPECT_EQ(splash->State(), TSplashForm::Loading);
    QPointer<TSplashForm> watch(splash);
    // While the splash exists, ShowStatus writes to the splash's label; after the start, the same
    // call writes to StatusPanel1.
    ShowStatus("Komunikat");
    EXPECT_EQ(splash->StateLabel()->text(), "Komunikat");
    window->FormShow({path});
    EXPECT_TRUE(watch.isNull());
    ASSERT_NE(window->CurrentMenu(), nullptr);
    ShowStatus("Po starcie");
    EXPECT_EQ(Find<QLabel>(*window, "StatusPanel1")->text(), "Po starcie");
}

TEST_F(MainFormTest, StartUpQuestionsAreNotHiddenBehindTheSplash) {
    const QString syntax = dir.File("blad.txt");
    QFile text(syntax);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("MENU MAIN 'Menu';\r\n  ITEM 'A' 'CMD' BOGUS;\r\nEND;\r\n");
    text.close();
    const QString broken = dir.File("ZEPSUTE.MNU");
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nie menu");
    bad.close();
    auto badId = SampleMenu();
    // Renames menu 1 and points item 2 at the new id, so reading the file raises the id question
    // tested below.
    badId->Menu(1).Id = "ZLE-ID";
    badId->Menu(0).Item(2).Command.SetText("ZLE-ID");
    struct Case {
        const char* what;
        QString path;
    };
    // Each case makes FormShow ask at least one question, so every case is checked while the
    // splash could still be up.
    for (const Case& c : {Case{"syntax error", syntax}, Case{"read error", broken},
                          Case{"invalid id", WriteSample("ID.MNU", std::move(badId))},
                          Case{"depth warning", WriteSample("PETLA.MNU", SelfOpeningMenu())}}) {
        scripted->messages.clear();
        auto* splash = new TSplashForm;
        splash->show();
        // The window of the previous case is closed before a new one is built with a fresh splash.
        CloseWindow();
        settings = std::make_unique<TSetingsDlg>();
        window = std::make_unique<TMainForm>(*settings, splash);
        QPointer<TSplashForm> watch(splash);
        std::vector<bool> splashShownAtQuestion;
        // Runs at each question and records whether the splash was alive and visible at that
        // moment.
        scripted->onMessage = [&](const gui::MessageRequest&) {
            splashShownAtQuestion.push_back(!watch.isNull() && watch->isVisible());
        };
        window->FormShow({c.path});
        // Cleared because the callback captures locals of this iteration by reference, and they
        // end with it.
        scripted->onMessage = nullptr;
        ASSERT_FALSE(splashShownAtQuestion.empty()) << c.what;
        for (bool shown : splashShownAtQuestion)
            EXPECT_FALSE(shown) << c.what;
        EXPECT_TRUE(watch.isNull()) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Failures while reading

TEST_F(MainFormTest, UnreadableMenuShowsErrorAndEndsWithoutMenu) {
    const QString path = dir.File("ZLE.MNU");
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The length is given explicitly because the data contains a zero byte; QByteArray's plain
    // char-pointer constructor would stop there.
    bad.write(QByteArray("\x07\x1aKELMO\x1a\x0c\x00\x02\x02\x04MAIN\xff\xff\xff\x7f", 22));
    bad.close();
    TMainForm& form = StartWindow();
    form.FormShow({path});

    EXPECT_EQ(form.CurrentMenu(), nullptr);
    EXPECT_TRUE(Find<QSplitter>(form, "MainSplitter")->isHidden());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0].kind, gui::PromptKind::Error);
    // A read error offers only Abort: there is nothing to continue with.
    EXPECT_EQ(scripted->messages[0].buttons, gui::PromptButtons(PromptButton::Abort));
    EXPECT_TRUE(scripted->messages[0].text.startsWith(QString::fromUtf8("Błąd podczas odczytu menu !\n")));
}

TEST_F(MainFormTest, TextSyntaxErrorIsAskedWithCancelAndIgnore) {
    const QString path = dir.File("blad.txt");
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("MENU MAIN 'Menu';\r\n  ITEM 'A' 'CMD' BOGUS;\r\nEND;\r\n");
    text.close();
    struct Case {
        PromptButton answer;
        bool loads;
    };
    // Cancel drops the file; Ignore loads it despite the error.
    for (const Case& c : {Case{PromptButton::Cancel, false}, Case{PromptButton::Ignore, true}}) {
        scripted->messages.clear();
        scripted->answer(c.answer);
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        ASSERT_GE(scripted->messages.size(), 1u);
        EXPECT_EQ(scripted->messages[0].buttons, PromptButton::Cancel | PromptButton::Ignore);
        // The message opens with the line where the error was found.
        EXPECT_TRUE(scripted->messages[0].text.startsWith("Linia 2"));
        EXPECT_EQ(form.CurrentMenu() != nullptr, c.loads);
    }
}

TEST_F(MainFormTest, InvalidMenuIdIsAskedThroughThePrompt) {
    auto file = SampleMenu();
    file->Menu(1).Id = "ZLE-ID";
    file->Menu(0).Item(2).Command.SetText("ZLE-ID");
    const QString path = WriteSample("ID.MNU", std::move(file));
    scripted->answer(PromptButton::Ignore);
    TMainForm& form = StartWindow();
    form.OpenMenuFile(path);
    ASSERT_EQ(scripted->messages.size(), 1u);
    // Yes, No and Ignore are offered; Ignore keeps the id unchanged, as the model check below
    // shows.
    EXPECT_EQ(scripted->messages[0].buttons, PromptButton::Yes | PromptButton::No | PromptButton::Ignore);
    EXPECT_TRUE(scripted->messages[0].text.contains("\"ZLE-ID\""));
    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_NE(form.CurrentMenu()->FindMenu("ZLE-ID"), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// The tree

TEST_F(MainFormTest, TreeShowsImagesAndStateImagesOfTheModel) {
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("VELDAR.MNU"));
    struct Case {
        const char* text;
        int image;
        int stateImage;
    };
    // An image of -1 means NodeImage gives none; a state image of -1 means the node carries no
    // StateImageRole data, mapped below.
    for (const Case& c : {Case{"Menu Główne", -1, 1}, Case{"Edytor tekstów", 2, 3}, Case{"Księgowość", 5, 3},
                          Case{"Narzędzia", 0, 1}, Case{"Koniec pracy", 0, 3}, Case{"Zarządzanie dyskami", 0, 3}}) {
        QTreeWidgetItem* node = FindNode(form, QString::fromUtf8(c.text));
        ASSERT_NE(node, nullptr) << c.text;
        EXPECT_EQ(form.NodeImage(node), c.image) << c.text;
        const QVariant state = node->data(0, MenuTreeNodes::StateImageRole);
        EXPECT_EQ(state.isValid() ? state.toInt() : -1, c.stateImage) << c.text;
    }
    // The root alone has image 6.
    EXPECT_EQ(form.NodeImage(&Root(form)), 6);
    // Start item with a command, in the submenu; the main menu has no exit item node.
    QTreeWidgetItem* tools = FindNode(form, QString::fromUtf8("Narzędzia"));
    ASSERT_GE(tools->childCount(), 3);
    // The first child of a submenu with a start command is the start-item node, image 4.
    EXPECT_EQ(form.NodeImage(tools->child(0)), 4);
    EXPECT_EQ(ChildText(tools, 1), QString::fromUtf8("<Po wyjściu>"));
    QTreeWidgetItem* main = Root(form).child(0);
    // The main menu's first child is its entry node; the real items follow it.
    EXPECT_EQ(ChildText(main, 0), QString::fromUtf8("<Przed wejściem>"));
    EXPECT_EQ(ChildText(main, 1), QString::fromUtf8("Edytor tekstów"));
    // Submenu items are linked to their menus.
    EXPECT_EQ(MenuTreeNodes::Item(tools)->SubMenu, form.CurrentMenu()->FindMenu("NARZ"));
    // Labels of the menu fill the label box.
    EXPECT_GE(Find<QComboBox>(form, "LabelComboBox")->findText("ADMIN"), 0);
    EXPECT_GE(Find<QComboBox>(form, "LabelComboBox")->findText("KSIEGI"), 0);
}

TEST_F(MainFormTest, LongTitlesScrollInsteadOfBeingCutShort) {
    auto file = SampleMenu();
    file->Menu(0).Item(0).Title = Cp("Bardzo długi tytuł pozycji, który nie mieści się obok drzewa menu");
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("DLUGI.MNU", std::move(file)));
    form.show();
    QTreeWidgetItem* main = Root(form).child(0);
    ASSERT_NE(main, nullptr);
    main->setExpanded(true);
    // processEvents lets the layout settle before widths are read.
    QApplication::processEvents();
    const int textWidth = MenuTree(form)->fontMetrics().horizontalAdvance(main->child(1)->text(0));
    // The viewport must be narrower than the text for the check below to mean anything. A column
    // wider than the text then shows that the title scrolls instead of being elided.
    ASSERT_LT(MenuTree(form)->viewport()->width(), textWidth);
    EXPECT_GT(MenuTree(form)->columnWidth(0), textWidth);
}

// A chain of menus M1 -> M2 -> ... each opened by one item of the one before.
std::unique_ptr<menu::TMenuFile> ChainOfMenus(int length) {
    auto file = std::make_unique<menu::TMenuFile>();
    menu::TDosMenu* previous = &file->Menu(0);
    for (int i = 1; i <= length; ++i) {
        const std::string id = "M" + std::to_string(i);
        auto opener = std::make_unique<menu::TDosMenuItem>();
        opener->Title = "Do " + id;
        opener->Command.SetText(id);
        // cfSubMenu makes the command text name the menu this item opens.
        opener->Command.Flags = menu::cfSubMenu;
        previous->Add(std::move(opener));
        auto next = std::make_unique<menu::TDosMenu>();
        next->Id = id;
        next->Title = id;
        previous = &file->Add(id, std::move(next));
    }
    return file;
}

// The main menu holds `count` items that each open the main menu.
std::unique_ptr<menu::TMenuFile> ManySelfOpeners(int count) {
    auto file = std::make_unique<menu::TMenuFile>();
    // The default main menu is emptied so it holds only the loop items.
    file->Menu(0).Clear();
    for (int i = 0; i < count; ++i) {
        auto loop = std::make_unique<menu::TDosMenuItem>();
        loop->Title = "Petla " + std::to_string(i);
        // Each item opens "MAIN", the menu it sits in, so every one is a loop.
        loop->Command.SetText("MAIN");
        loop->Command.Flags = menu::cfSubMenu;
        file->Menu(0).Add(std::move(loop));
    }
    return file;
}

TEST_F(MainFormTest, DeepOrLoopedMenusStopWithOneWarning) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<menu::TMenuFile>()> make;
        int deepest;   // depth of the deepest node
        int nodeLimit; // the tree stays at most this large
    };
    // For loops the deepest node is a loop item at depth 2 (root, main menu, item), cut with no
    // children. The chain of ten stops one below MaxMenuDepth. The node limits show that the tree
    // stops growing.
    for (const Case& c : {Case{"self-opening", SelfOpeningMenu, 2, 10},
                          Case{"twenty self-openers", [] { return ManySelfOpeners(20); }, 2, 30},
                          Case{"chain of ten", [] { return ChainOfMenus(10); }, MenuTreeNodes::MaxMenuDepth + 1, 40}}) {
        scripted->messages.clear();
        TMainForm& form = StartWindow();
        form.OpenMenuFile(WriteSample("PETLA.MNU", c.make()));
        ASSERT_NE(form.CurrentMenu(), nullptr) << c.what;
        // One warning for the whole file, however many loops or overlong branches are cut.
        ASSERT_EQ(scripted->messages.size(), 1u) << c.what;
        EXPECT_EQ(scripted->messages[0].kind, gui::PromptKind::Warning);
        EXPECT_EQ(scripted->messages[0].text, QString::fromUtf8("Zbyt dużo poziomów menu !\nlub zapętlone menu !"));
        EXPECT_EQ(scripted->messages[0].buttons, gui::PromptButtons(PromptButton::Ignore));
        int deepest = 0;
        int nodes = 0;
        // The iterator visits every node, root included, so `nodes` counts the whole tree.
        for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it, ++nodes)
            deepest = std::max(deepest, Depth(*it));
        EXPECT_EQ(deepest, c.deepest) << c.what;
        EXPECT_LE(nodes, c.nodeLimit) << c.what;
    }
    // A loop cut short still shows as a submenu; the model keeps the menu.
    QTreeWidgetItem* loop = FindNode(*window, "Do M1");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->data(0, MenuTreeNodes::StateImageRole).toInt(), 1);
    // StartWindow replaces `window`, so the lines below look at the newly opened self-opening
    // menu.
    StartWindow().OpenMenuFile(WriteSample("PETLA.MNU", SelfOpeningMenu()));
    QTreeWidgetItem* cut = FindNode(*window, QString::fromUtf8("Pętla"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->childCount(), 0);
    EXPECT_EQ(cut->data(0, MenuTreeNodes::StateImageRole).toInt(), 1);
    EXPECT_EQ(window->CurrentMenu()->Count(), 1u);
}

TEST_F(MainFormTest, EscapeAndEnterWalkTheTree) {
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("VELDAR.MNU"));
    QTreeWidgetItem* root = &Root(form);
    QTreeWidgetItem* main = root->child(0);
    ASSERT_NE(main, nullptr);

    QTreeWidget* tree = MenuTree(form);
    tree->setCurrentItem(main);
    // Return on a collapsed menu expands it and moves to its first child.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(main->isExpanded());
    EXPECT_EQ(tree->currentItem(), main->child(0));

    // Escape on a child collapses its parent and moves up to it.
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(main->isExpanded());
    EXPECT_EQ(tree->currentItem(), main);

    tree->setCurrentItem(main);
    main->setExpanded(true);
    // Escape on an expanded menu collapses it and keeps it current.
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(main->isExpanded());
    EXPECT_EQ(tree->currentItem(), main);
}

TEST_F(MainFormTest, RootShowsMenuInformation) {
    TMainForm& form = StartWindow();
    const QString path = WriteSample("VELDAR.MNU");
    form.OpenMenuFile(path);
    // A child is selected first so that selecting the root is a real change of the current item
    // and fills the information page.
    MenuTree(form)->setCurrentItem(Root(form).child(0));
    MenuTree(form)->setCurrentItem(&Root(form));
    QTabWidget* pages = Find<QTabWidget>(form, "PropertiesPageControl");
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>(form, "InfoPage"));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>(form, "ItemPage"))));
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_FN")->text(), path);
    EXPECT_EQ(Find<QLineEdit>(form, "inf_UsrDir")->text(), "Plik menu");
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_Ver")->text(), "2.2");
    // 2 menus and 5 items in the sample file.
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_MnuCnt")->text(), "2");
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_PosCnt")->text(), "5");
    // SUPERVISOR holds *, JAN and STAFF hold ADMIN.
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_RightsCnt")->text(), "3");
    // VELDAR.MNU, Użytkownicy, Grupy, SUPERVISOR, JAN, STAFF.
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_UsrCnt")->text(), "6");
}

// ---------------------------------------------------------------------------------------------------------
// New, open, append

TEST_F(MainFormTest, NewMenuIsTheDefaultFileUnmodified) {
    TMainForm& form = StartWindow();
    // Trigger fires the QAction with this object name, as the menu command would.
    Trigger(form, "Nowy1");
    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_TRUE(form.CurrentFileName().isEmpty());
    EXPECT_EQ(Root(form).text(0), "VELDAR.MNU");
    EXPECT_EQ(ChildText(&Root(form), 0), QString::fromUtf8("Menu Główne"));
    EXPECT_FALSE(form.IsModified());
    EXPECT_FALSE(Find<QSplitter>(form, "MainSplitter")->isHidden());
    EXPECT_TRUE(Find<QAction>(form, "Zapiszjako1")->isEnabled());
    // Save stays disabled until the new menu is modified; Save As is available at once.
    EXPECT_FALSE(Find<QAction>(form, "BtnSave")->isEnabled());
}

TEST_F(MainFormTest, AppendMergesIntoCurrentMenuAndKeepsItsName) {
    const QString first = WriteSample("PIERWSZE.MNU");
    auto other = std::make_unique<menu::TMenuFile>();
    auto extra = std::make_unique<menu::TDosMenu>();
    extra->Id = "DODATEK";
    extra->Title = "Dodatek";
    other->Add(std::move(extra));
    auto opener = std::make_unique<menu::TDosMenuItem>();
    opener->Title = "Dodatek";
    opener->Command.SetText("DODATEK");
    opener->Command.Flags = menu::cfSubMenu;
    other->Menu(0).Add(std::move(opener));
    // Gives EWA the label GOSC in the appended file, so EWA's locks after the merge show that
    // rights were merged too.
    other->UserLocks->AddAccess("GOSC", "EWA");
    const QString second = WriteSample("DRUGIE.MNU", std::move(other));

    TMainForm& form = StartWindow();
    form.OpenMenuFile(first);
    form.MarkModified();
    // Queued for the save question about the first menu's changes; No leaves them unsaved and goes
    // on to the open dialog.
    scripted->answer(PromptButton::No);
    // AppendExtra in the reply is the dialog's append check box being ticked.
    scripted->answerFile(Answer(second, 0, {{AppendExtra, true}}));
    Trigger(form, "Otwrz1");

    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    ASSERT_NE(form.CurrentMenu(), nullptr);
    // Appending keeps the first file's name, so a later save goes back to PIERWSZE.MNU.
    EXPECT_EQ(form.CurrentFileName(), first);
    EXPECT_NE(form.CurrentMenu()->FindMenu("NARZ"), nullptr);
    EXPECT_NE(form.CurrentMenu()->FindMenu("DODATEK"), nullptr);
    EXPECT_TRUE(form.CurrentMenu()->UserLocks->GetObjectLocks("EWA"));
    // The merge is not saved yet: closing asks about it.
    EXPECT_TRUE(form.IsModified());
    scripted->answer(PromptButton::Cancel);
    // Cancel at the save question refuses to close.
    EXPECT_FALSE(form.QuerySaveChanges());
    EXPECT_EQ(scripted->messages.back().text, QString::fromUtf8("Czy chcesz zapisać zamiany?"));
}

TEST_F(MainFormTest, AppendIsNotOfferedWithoutMenu) {
    const QString path = WriteSample("A.MNU");
    TMainForm& form = StartWindow();
    // Append is asked for with no menu loaded, yet the file is opened plainly and becomes the
    // current file.
    scripted->answerFile(Answer(path, 0, {{AppendExtra, true}}));
    Trigger(form, "Otwrz1");
    ASSERT_NE(form.CurrentMenu(), nullptr);
    EXPECT_EQ(form.CurrentFileName(), path);

    // The real dialog's check box follows the same rule.
    gui::FileRequest request = form.DialogExtras().OpenRequest(".", "veldar.mnu");
    QFileDialog dialog;
    // Only the non-native dialog is made of Qt widgets, so the added check box can be found by
    // name.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto read = request.customize(dialog);
    auto* append = dialog.findChild<QCheckBox*>("AppendCheck");
    ASSERT_NE(append, nullptr);
    EXPECT_FALSE(append->isEnabled());
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Wczytaj");
    EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), "Szukaj w:");
}

// ---------------------------------------------------------------------------------------------------------
// Saving

TEST_F(MainFormTest, SaveWritesCurrentFileWithBackupAndClearsModified) {
    const QString path = WriteSample("VELDAR.MNU");
    TMainForm& form = StartWindow();
    form.OpenMenuFile(path);
    form.CurrentMenu()->Menu(0).Title = Cp("Zmienione");
    form.MarkModified();
    // MarkModified also writes the status panel.
    EXPECT_EQ(Find<QLabel>(form, "StatusPanel0")->text(), "Zmodyfikowany");
    EXPECT_TRUE(Find<QAction>(form, "BtnSave")->isEnabled());

    ASSERT_TRUE(form.Zachowaj1Click());
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(Find<QLabel>(form, "StatusPanel0")->text().isEmpty());
    // The previous file is kept as a backup, named by replacing the extension with .BAK.
    EXPECT_TRUE(QFileInfo::exists(dir.File("VELDAR.BAK")));
    auto reread = menu::TMenuFile::Load(path.toStdString());
    EXPECT_EQ(reread->Menu(0).Title, "Zmienione");
    EXPECT_TRUE(reread->UserLocks->GetObjectLocks("JAN"));
}

TEST_F(MainFormTest, SaveOfNameWithoutExtensionAddsMnu) {
    const QString path = WriteSample("VELDAR.MNU");
    TMainForm& form = StartWindow();
    form.OpenMenuFile(path);
    // A name typed without an extension in the save dialog of another program run.
    scripted->answerFile(Answer(dir.File("bez_rozszerzenia"), SavePlainFilter));
    ASSERT_TRUE(form.Zapiszjako1Click());
    // The plain binary type adds a lower-case ".mnu" to a name without an extension.
    EXPECT_EQ(form.CurrentFileName(), dir.File("bez_rozszerzenia.mnu"));
    EXPECT_TRUE(QFileInfo::exists(dir.File("bez_rozszerzenia.mnu")));
}

TEST_F(MainFormTest, SaveAsWritesEachFormat) {
    struct Case {
        int filter;
        const char* typed;
        const char* written;
        std::uint8_t mode;
    };
    // The plain filter writes hmPlain and the scrambled filter hmScrambled; the text case's mode
    // is unused, since text has no header.
    for (const Case& c : {Case{SavePlainFilter, "plain", "plain.mnu", menu::hmPlain},
                          Case{SaveScrambledFilter, "kodowany", "kodowany.mnu", menu::hmScrambled},
                          Case{SaveTextFilter, "tekst", "tekst.txt", 0}}) {
        // The source is scrambled, so a plain result shows that the header was built anew.
        auto scrambled = SampleMenu();
        scrambled->HasHeader = false;
        const QString source = WriteSample("VELDAR.MNU", std::move(scrambled), menu::hmScrambled);
        TMainForm& form = StartWindow();
        form.OpenMenuFile(source);
        ASSERT_EQ(form.CurrentMenu()->Header.Mode, menu::hmScrambled);
        // Code page index 1 is checked below as "CP = Latin2;" in the text, and SaveRightsExtra
        // writes tekst.ini beside it.
        scripted->answerFile(Answer(dir.File(c.typed), c.filter, {{SaveRightsExtra, true}, {CodePageExtra, 1}}));
        ASSERT_TRUE(form.Zapiszjako1Click()) << c.written;
        const QString written = dir.File(c.written);
        EXPECT_EQ(form.CurrentFileName(), written);
        ASSERT_TRUE(QFileInfo::exists(written)) << c.written;
        EXPECT_FALSE(form.IsModified());
        const gui::FileRequest& request = scripted->fileRequests.back();
        EXPECT_EQ(request.title, "Zapis menu...");
        // The save dialog offers three types: plain, scrambled and text.
        EXPECT_EQ(request.filters.size(), 3);
        if (c.filter == SaveTextFilter) {
            // The chosen code page is remembered by the form.
            EXPECT_EQ(form.TextCodePageIndex(), 1);
            auto reread = menu::TMenuFile::CreateEmpty();
            EXPECT_TRUE(menu::ReadTextMenu(*reread, written.toStdString()));
            EXPECT_NE(reread->FindMenu("NARZ"), nullptr);
            QFile text(written);
            ASSERT_TRUE(text.open(QIODevice::ReadOnly));
            EXPECT_TRUE(text.readAll().contains("CP = Latin2;"));
            ASSERT_TRUE(QFileInfo::exists(dir.File("tekst.ini")));
            menu::ReadRightsText(*reread, dir.File("tekst.ini").toStdString());
            EXPECT_TRUE(reread->UserLocks->GetObjectLocks("JAN"));
        } else {
            auto reread = menu::TMenuFile::Load(written.toStdString());
            EXPECT_EQ(reread->Header.Mode, c.mode) << c.written;
            EXPECT_TRUE(reread->UserLocks->GetObjectLocks("JAN"));
        }
    }
}

// The stations do not tell letter case apart: another spelling of a menu file that is there is that file.
TEST_F(MainFormTest, SaveAsOverAFileInAnotherSpellingKeepsItsSpellingAndAsksFirst) {
    struct Case {
        const char* typed;
        PromptButton answer; // None: not asked
        bool written;
    };
    // The same name in the same or another spelling asks first: Yes overwrites VELDAR.MNU, while
    // No or Cancel leave it. A different name is not asked about and gives a second file.
    for (const Case& c :
         {Case{"veldar.mnu", PromptButton::Yes, true}, Case{"Veldar.Mnu", PromptButton::No, false},
          Case{"veldar.mnu", PromptButton::Cancel, false}, Case{"inne.mnu", PromptButton::None, true}}) {
        const QString source = WriteSample("VELDAR.MNU");
        // The bytes before the save, compared below to see whether the file was rewritten.
        const QByteArray before = [&] {
            QFile file(source);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        TMainForm& form = StartWindow();
        form.OpenMenuFile(source);
        scripted->messages.clear();
        if (c.answer != PromptButton::None)
            scripted->answer(c.answer);
        scripted->answerFile(Answer(dir.File(c.typed), SaveScrambledFilter));
        EXPECT_EQ(form.Zapiszjako1Click(), c.written) << c.typed;
        EXPECT_EQ(scripted->messages.size(), c.answer != PromptButton::None ? 1u : 0u) << c.typed;
        if (c.answer != PromptButton::None && !scripted->messages.empty()) {
            EXPECT_TRUE(scripted->messages[0].text.startsWith(QString::fromUtf8("Plik VELDAR.MNU już istnieje")))
                << scripted->messages[0].text.toStdString();
        }
        // Never a second file beside the first.
        const QStringList files = QDir(dir.File("")).entryList({"*.mnu", "*.MNU", "*.Mnu"}, QDir::Files);
        EXPECT_EQ(files.size(), std::string(c.typed) == "inne.mnu" ? 2 : 1) << files.join(" ").toStdString();
        QFile now(source);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        if (std::string(c.typed) != "inne.mnu") {
            // The contents change exactly when the save went through, and the file keeps its
            // original capitals whatever was typed.
            EXPECT_EQ(now.readAll() != before, c.written) << c.typed;
            EXPECT_EQ(form.CurrentFileName(), source) << c.typed;
        }
        // Removes the different-name file so the next case starts with one menu file.
        QFile::remove(dir.File("inne.mnu"));
    }
    // A new menu is offered in the spelling of the menu file that is there (in the folder it opens in).
    const QString previous = QDir::currentPath();
    // The current folder is moved to the one holding VELDAR.MNU so the new menu's dialog opens
    // there, and it is restored just after.
    ASSERT_TRUE(QDir::setCurrent(dir.File("")));
    TMainForm& form = StartWindow();
    Trigger(form, "Nowy1");
    form.Zapiszjako1Click(); // cancelled
    QDir::setCurrent(previous);
    EXPECT_EQ(scripted->fileRequests.back().fileName, "VELDAR.MNU");
}

TEST_F(MainFormTest, TextSaveWithoutRightsLeavesNoRightsFile) {
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("VELDAR.MNU"));
    scripted->answerFile(Answer(dir.File("bez.txt"), SaveTextFilter, {{SaveRightsExtra, false}}));
    ASSERT_TRUE(form.Zapiszjako1Click());
    EXPECT_TRUE(QFileInfo::exists(dir.File("bez.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.File("bez.ini")));
}

TEST_F(MainFormTest, NewMenuSaveRunsSaveAsAndCancelWritesNothing) {
    TMainForm& form = StartWindow();
    Trigger(form, "Nowy1");
    form.MarkModified();
    // A new menu has no file name, so Save runs Save As. With no file answer queued, the dialog
    // returns nothing and the save fails.
    EXPECT_FALSE(form.Zachowaj1Click());
    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    EXPECT_EQ(scripted->fileRequests[0].title, "Zapis menu...");
    EXPECT_TRUE(form.IsModified());
    EXPECT_TRUE(form.CurrentFileName().isEmpty());
}

TEST_F(MainFormTest, SaveDialogExtrasFollowTheChosenType) {
    TMainForm& form = StartWindow();
    // SaveRequest takes the starting folder and the offered name.
    gui::FileRequest request = form.DialogExtras().SaveRequest(dir.File(""), "VELDAR.MNU");
    // Set up as the program's prompt sets up every file dialog.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(QString::fromStdString(dir.Path().string()));
    dialog.setNameFilters(request.filters);
    dialog.selectNameFilter(request.filters.value(request.filterIndex));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    auto read = request.customize(dialog);
    auto* rights = dialog.findChild<QCheckBox*>("SaveRightsCheck");
    auto* codePages = dialog.findChild<QComboBox*>("CodePageList");
    ASSERT_NE(rights, nullptr);
    ASSERT_NE(codePages, nullptr);
    // Four code pages are offered for text output.
    EXPECT_EQ(codePages->count(), 4);
    // For a binary type the rights box is disabled but ticked, since the binary file holds the
    // rights anyway.
    EXPECT_FALSE(rights->isEnabled());
    EXPECT_TRUE(rights->isChecked());
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Zapisz");
    // The offered name stays as it is until the type changes, so that saving over it remains the default.
    EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), "VELDAR.MNU");

    // Called by hand to act as the user choosing the text type in the dialog.
    request.filterChanged(dialog, SaveTextFilter);
    EXPECT_TRUE(rights->isEnabled());
    EXPECT_TRUE(codePages->isEnabled());
    EXPECT_EQ(dialog.defaultSuffix(), "txt");
    // Another type changes the extension only; it follows the name's letter case.
    EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), "VELDAR.TXT");
    rights->setChecked(false);
    codePages->setCurrentIndex(2);
    QVariantMap extras;
    // The reader returned by customize copies the widgets' state into the extras map.
    read(extras);
    EXPECT_FALSE(extras.value(SaveRightsExtra).toBool());
    EXPECT_EQ(extras.value(CodePageExtra).toInt(), 2);

    request.filterChanged(dialog, SaveScrambledFilter);
    EXPECT_FALSE(rights->isEnabled());
    // Back on a binary type, the rights box is ticked again even though it was cleared for text.
    EXPECT_TRUE(rights->isChecked());
    EXPECT_FALSE(codePages->isEnabled());
    EXPECT_EQ(dialog.defaultSuffix(), "mnu");
    EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), "VELDAR.MNU");

    // An empty name field stays empty: the folder's own name is not offered as a file name.
    auto* nameField = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nameField, nullptr);
    nameField->clear();
    request.filterChanged(dialog, SaveTextFilter);
    EXPECT_TRUE(nameField->text().isEmpty()) << nameField->text().toStdString();
}

// ---------------------------------------------------------------------------------------------------------
// The save question

TEST_F(MainFormTest, SaveQuestionAnswers) {
    struct Case {
        PromptButton answer;
        bool allowed;
        bool written;
    };
    // Yes saves and allows closing, No allows it without writing, and Cancel refuses.
    for (const Case& c : {Case{PromptButton::Yes, true, true}, Case{PromptButton::No, true, false},
                          Case{PromptButton::Cancel, false, false}}) {
        const QString path = WriteSample("PYTANIE.MNU");
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        form.CurrentMenu()->Menu(0).Title = "Nowy tytul";
        form.MarkModified();
        scripted->messages.clear();
        scripted->answer(c.answer);
        EXPECT_EQ(form.QuerySaveChanges(), c.allowed);
        ASSERT_EQ(scripted->messages.size(), 1u);
        EXPECT_EQ(scripted->messages[0].text, QString::fromUtf8("Czy chcesz zapisać zamiany?"));
        EXPECT_EQ(scripted->messages[0].buttons, PromptButton::Yes | PromptButton::No | PromptButton::Cancel);
        // The file is read back from disk to see whether Yes actually wrote it.
        EXPECT_EQ(menu::TMenuFile::Load(path.toStdString())->Menu(0).Title == "Nowy tytul", c.written);
        // Nothing more is asked after Yes until the menu changes again.
        scripted->messages.clear();
        if (c.answer == PromptButton::Yes) {
            EXPECT_TRUE(form.QuerySaveChanges());
            EXPECT_TRUE(scripted->messages.empty());
            // A new change makes the next question appear again, this time answered with Cancel.
            form.MarkModified();
            scripted->answer(PromptButton::Cancel);
            EXPECT_FALSE(form.QuerySaveChanges());
        }
    }
}

TEST_F(MainFormTest, RightsChangedAfterASaveAreAskedAboutAgain) {
    const QString path = WriteSample("PRAWA.MNU");
    TMainForm& form = StartWindow();
    form.OpenMenuFile(path);
    form.MarkModified();
    // Saving first clears the document's modified state, so only the rights change below is left.
    ASSERT_TRUE(form.Zachowaj1Click());
    // Granting a label changes a rights list, which marks only the list modified.
    form.CurrentMenu()->UserLocks->AddAccess("KSIEGI", "EWA");
    // The menu reports changed rights even though MarkModified was not called again.
    ASSERT_TRUE(form.CurrentMenu()->RightsModified());
    scripted->messages.clear();
    scripted->answer(PromptButton::Yes);
    EXPECT_TRUE(form.QuerySaveChanges());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0].text, QString::fromUtf8("Czy chcesz zapisać zamiany?"));
    // Yes wrote the rights change to disk.
    EXPECT_TRUE(menu::TMenuFile::Load(path.toStdString())->UserLocks->GetObjectLocks("EWA"));
}

TEST_F(MainFormTest, YesAtCloseWritesTextMenuInItsFormat) {
    const QString path = dir.File("menu.txt");
    WriteTextSample(path, true);
    TMainForm& form = StartWindow();
    form.OpenMenuFile(path);
    form.CurrentMenu()->Menu(0).Title = Cp("Po zmianie");
    form.MarkModified();
    scripted->answer(PromptButton::Yes);
    // close runs the save question; Yes writes the file in the text format it was opened in.
    EXPECT_TRUE(form.close());
    auto reread = menu::TMenuFile::CreateEmpty();
    EXPECT_TRUE(menu::ReadTextMenu(*reread, path.toStdString()));
    EXPECT_EQ(reread->Menu(0).Title, "Po zmianie");
}

TEST_F(MainFormTest, CancelAtCloseKeepsWindowOpen) {
    TMainForm& form = StartWindow();
    Trigger(form, "Nowy1");
    form.MarkModified();
    scripted->answer(PromptButton::Cancel);
    // close returns false when the question is cancelled, and the menu stays loaded.
    EXPECT_FALSE(form.close());
    EXPECT_NE(form.CurrentMenu(), nullptr);
}

TEST_F(MainFormTest, FailedSaveKeepsTheMenuModified) {
    TMainForm& form = StartWindow();
    Trigger(form, "Nowy1");
    form.MarkModified();
    scripted->answer(PromptButton::Yes);
    // The folder does not exist, so writing fails after Yes.
    scripted->answerFile(Answer(dir.File("brak/katalogu/x.mnu")));
    EXPECT_FALSE(form.QuerySaveChanges());
    EXPECT_TRUE(form.IsModified());
    // Two messages: the save question, then the error of the failed write.
    ASSERT_EQ(scripted->messages.size(), 2u);
    EXPECT_EQ(scripted->messages[1].kind, gui::PromptKind::Error);
}

// ---------------------------------------------------------------------------------------------------------
// Stored values

TEST_F(MainFormTest, WindowValuesSurviveRestart) {
    TMainForm& first = StartWindow();
    Trigger(first, "MnuToolBar"); // checked at the start: the click unchecks it
    EXPECT_TRUE(Find<QToolBar>(first, "ToolPanel")->isHidden());
    first.resize(640, 480);
    // Closing stores the window values that the next start reads.
    CloseWindow();

    TMainForm& second = StartWindow();
    EXPECT_FALSE(Find<QAction>(second, "MnuToolBar")->isChecked());
    EXPECT_TRUE(Find<QToolBar>(second, "ToolPanel")->isHidden());
    EXPECT_EQ(second.size(), QSize(640, 480));
}

} // namespace
} // namespace kelmo::editor::test

namespace kelmo::editor::test {
namespace {

TEST_F(MainFormTest, SplashShowsStatesVersionAndProgressOnlyWhileReading) {
    TSplashForm splash;
    splash.show();
    struct Case {
        int state;
        const char* text;
        bool progress;
    };
    for (const Case& c : {Case{TSplashForm::Loading, "Ładowanie aplikacji...", false},
                          Case{TSplashForm::ReadingMenu, "Odczyt menu...", true},
                          Case{TSplashForm::ReadingUsers, "Odczyt użytkowników...", false},
                          Case{TSplashForm::Loaded, "Załadowane", false}}) {
        // The splash is shown, so isVisible reflects the progress bar's own state; only menu
        // reading shows it.
        splash.SetState(c.state);
        EXPECT_EQ(splash.StateLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(splash.ProgressBar()->isVisible(), c.progress) << c.text;
    }
    auto* version = splash.findChild<QLabel*>("VersionLabel");
    ASSERT_NE(version, nullptr);
    // Only the form of the version text is checked, not its value.
    EXPECT_TRUE(version->text().startsWith("Version ")) << version->text().toStdString();
    EXPECT_TRUE(version->text().contains(" (Build ")) << version->text().toStdString();
}

TEST_F(MainFormTest, AboutBoxListsVersionInformationInTwoColumns) {
    TMainForm& form = StartWindow();
    // The about box is a child of the form, found by object name.
    TAboutBox* about = Find<TAboutBox>(form, "AboutBox");
    EXPECT_EQ(about->windowTitle(), "O programie...");
    QTreeWidget* list = about->VersionList();
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), "Resource");
    EXPECT_EQ(list->headerItem()->text(1), "Value");
    EXPECT_GT(list->topLevelItemCount(), 0);
    EXPECT_FALSE(list->findItems("FileVersion", Qt::MatchExactly).isEmpty());
}

} // namespace
} // namespace kelmo::editor::test

namespace kelmo::editor::test {
namespace {

TEST_F(MainFormTest, CommandFilePickerOffersExecutablesUnderItsOwnLabels) {
    // The argument is the folder the picker starts in.
    gui::FileRequest request = CommandFileRequest("/start");
    EXPECT_EQ(request.title, QString::fromUtf8("Wskaż plik..."));
    ASSERT_EQ(request.filters.size(), 1);
    EXPECT_TRUE(request.filters[0].startsWith("Pliki wykonywalne"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(request.filters);
    request.customize(dialog);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QString::fromUtf8("Wskaż"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Reject), "Anuluj");
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), "Nazwa:");
    auto* types = dialog.findChild<QWidget*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    // With a single filter the type box is hidden.
    EXPECT_TRUE(types->isHidden());
}

} // namespace
} // namespace kelmo::editor::test

namespace kelmo::editor::test {
namespace {

TEST_F(MainFormTest, FieldsTakeNoMoreThanAMenuFileHolds) {
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("VELDAR.MNU"));
    MenuTree(form)->setCurrentItem(FindNode(form, "Edytor tekstów"));
    // 300 characters, more than the 255 the fields accept.
    const QString tooLong(300, QChar('A'));
    for (const char* field : {"I_Cmd", "I_Dir"}) {
        auto* edit = Find<QLineEdit>(form, field);
        EXPECT_EQ(edit->maxLength(), 255) << field;
        ASSERT_TRUE(FocusOn(form, field));
        edit->clear();
        QTest::keyClicks(edit, tooLong);
        // Typing stops at maxLength, so 255 characters remain.
        EXPECT_EQ(edit->text().size(), 255) << field;
    }
    ASSERT_TRUE(FocusOn(form, "MenuView"));
    // Starts editing the current node's title in place; the editor is a QLineEdit inside the
    // tree's viewport.
    Trigger(form, "Poprawiaj1");
    auto* title = MenuTree(form)->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->maxLength(), 255);
}

TEST_F(MainFormTest, TheInformationPageFollowsASaveAs) {
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("VELDAR.MNU"));
    // After opening, the root is current, so the information page is the active one.
    ASSERT_EQ(ActivePage(form), Find<QWidget>(form, "InfoPage"));
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_FN")->text(), dir.File("VELDAR.MNU"));
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_Ver")->text(), "2.2");
    scripted->answerFile(Answer(dir.File("KODOWANE.MNU"), SaveScrambledFilter));
    Trigger(form, "Zapiszjako1");
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_FN")->text(), dir.File("KODOWANE.MNU"));
    // The page refreshes after Save As: the scrambled save reads 2.3 where the opened file read
    // 2.2.
    EXPECT_EQ(Find<QLineEdit>(form, "Inf_Ver")->text(), "2.3");
    EXPECT_EQ(MenuTree(form)->topLevelItem(0)->text(0), "KODOWANE.MNU");
}

TEST_F(MainFormTest, TheTreePaneStartsWideAndKeepsTheWidthItWasGiven) {
    {
        TMainForm& form = StartWindow();
        form.OpenMenuFile(WriteSample("VELDAR.MNU"));
        form.show();
        auto* splitter = Find<QSplitter>(form, "MainSplitter");
        // The tree pane starts at least 300 pixels wide.
        EXPECT_GE(splitter->sizes().value(0), 300);
        // The user drags the splitter's handle to 420.
        QWidget* handle = splitter->handle(1);
        // Presses at the middle of the handle and moves by the gap to 420: from 350 the move is 70
        // pixels right.
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(420 - splitter->sizes().value(0), 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(420 - splitter->sizes().value(0), 0));
        ASSERT_EQ(splitter->sizes().value(0), 420);
        // Closing stores the 420 the user gave.
        CloseWindow();
    }
    // Kept as given however the window comes up (a menu opened before or after it is shown, another width,
    // a start without a menu in between), start after start; a window too narrow for it shows it narrower
    // for that run only.
    struct Start {
        bool menuFirst;
        int windowWidth;
        bool withMenu;
    };
    for (const Start& s : {Start{true, 900, true}, Start{false, 700, true}, Start{true, 1000, false},
                           Start{false, 800, true}, Start{true, 900, true}}) {
        TMainForm& again = StartWindow();
        again.resize(s.windowWidth, 500);
        if (s.menuFirst && s.withMenu)
            again.OpenMenuFile(WriteSample("VELDAR.MNU"));
        again.show();
        QApplication::processEvents();
        if (!s.menuFirst && s.withMenu)
            again.OpenMenuFile(WriteSample("VELDAR.MNU"));
        QApplication::processEvents();
        auto* splitter = Find<QSplitter>(again, "MainSplitter");
        if (s.withMenu) {
            // The pages keep at least 300 pixels or their minimum hint, and the tree gets what is
            // left up to 420. With a 700-pixel splitter, a 5-pixel handle and 300 for the pages,
            // room is 395, so the tree shows 395.
            const int pages = std::max(300, splitter->widget(1)->minimumSizeHint().width());
            const int room = splitter->width() - splitter->handleWidth() - pages;
            EXPECT_EQ(splitter->sizes().value(0), std::min(420, room)) << s.windowWidth;
        }
        CloseWindow();
    }
}

TEST_F(MainFormTest, AStoredTreeWidthOutOfBoundsIsBroughtWithin) {
    struct Case {
        int stored;
        int shown; // 0: what leaves the pages their 300 pixels
    };
    // A stored width of 20 is raised to 100; a width of 5000 is cut so that the pages keep their
    // 300 pixels.
    for (const Case& c : {Case{20, 100}, Case{5000, 0}}) {
        // Writes the stored sizes directly under the key the form reads at start.
        QSettings("Kelmo", "Tavolo")
            .setValue("MainForm/MainSplitter.Sizes", QVariant::fromValue(QList<int>{c.stored, 600}));
        TMainForm& form = StartWindow();
        form.resize(900, 500);
        form.OpenMenuFile(WriteSample("VELDAR.MNU"));
        form.show();
        QApplication::processEvents();
        auto* splitter = Find<QSplitter>(form, "MainSplitter");
        if (c.shown > 0) {
            EXPECT_EQ(splitter->sizes().value(0), c.shown) << c.stored;
        } else {
            EXPECT_GE(splitter->sizes().value(1), 300) << c.stored;
        }
        CloseWindow();
    }
}

TEST_F(MainFormTest, DatesQtTextsAndSystemErrorsArePolish) {
    // The default locale is kept and restored below so that later tests are not affected by the
    // Polish one.
    const QLocale previous;
    // Sets the process's time and message locales, checked through the environment just after.
    PreparePolishEnvironment();
    EXPECT_EQ(qgetenv("LC_TIME"), "pl_PL.UTF-8");
    EXPECT_EQ(qgetenv("LC_MESSAGES"), "pl_PL.UTF-8");
    InstallPolishLocale(*qApp);
    EXPECT_EQ(QLocale().name(), "pl_PL");
    // December is abbreviated "gru" in Polish, so the date shows that QLocale formats in Polish.
    EXPECT_EQ(QLocale().toString(QDate(2024, 12, 13), "d MMM"), QString::fromUtf8("13 gru"));
    // The file dialogs name a file of unknown type in Polish.
    EXPECT_NE(QMimeDatabase().mimeTypeForName("application/octet-stream").comment(), "unknown");
    // Qt's own buttons.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Anuluj");
    QLocale::setDefault(previous);

    // A system error with the file path as its message, as a failed write would raise.
    const std::system_error denied(std::make_error_code(std::errc::permission_denied), "/x/VELDAR.MNU");
    const QString text = FailureText(denied);
    // FailureText gives the Polish text of the error code followed by the path; only the start and
    // the path are checked.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("brak uprawnień"))) << text.toStdString();
    EXPECT_TRUE(text.contains("/x/VELDAR.MNU")) << text.toStdString();
    // A plain runtime_error's message is passed through unchanged.
    EXPECT_EQ(FailureText(std::runtime_error("Błędny plik menu")), QString::fromUtf8("Błędny plik menu"));
}

} // namespace
} // namespace kelmo::editor::test
