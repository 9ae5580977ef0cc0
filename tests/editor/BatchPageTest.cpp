// The batch file editor page: which file a command starts, found on the emulated network through the
// workstation's drive table, and how its text is opened, kept and saved.

#include "tests/editor/EditorTestSupport.h"

#include "base/Utf8Text.h"
#include "editor/core/EditorState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>

namespace kelmo::editor::test {
namespace {

using gui::PromptButton;

// A batch file as DOS keeps it: CR LF line ends and Mazovia bytes (86h, 8Dh, A5h...) that are no Polish
// letters in Windows-1250.
const std::string DosBatch = std::string("@ECHO OFF\r\nREM Zak\x86") + "\x8D" + "ad \xA5\r\nLOGIN\r\n";

// Fixture for the batch page: an emulated network of drives and logins, and helpers that open the
// sample menu and move between tabs; messages and file dialogs go to scripted, which records each
// request and answers from what the test queued.
class BatchPageTest : public EditorTest {
protected:
    // The network is built on dir, the same folder the failed-save test walks afterwards for stray
    // host files.
    BatchPageTest() : network(dir) {}

    // The sample menu opened and its first item selected, with the command and working directory given.
    TMainForm& ShowCommand(const char* command, const char* workDir, const std::function<void()>& configure = {}) {
        // A fresh window per call; configure runs on it before the menu file opens, so settings it
        // changes are in place before the item and its fields are set.
        TMainForm& form = StartWindow();
        if (configure)
            configure();
        // The menu file is written from the sample and opened; its item "Edytor tekstów" then gets
        // the working directory first and the command last.
        form.OpenMenuFile(WriteSample("VELDAR.MNU"));
        Select(form, "Edytor tekstów");
        Find<QLineEdit>(form, "I_Dir")->setText(workDir);
        Find<QLineEdit>(form, "I_Cmd")->setText(command);
        return form;
    }
    void Select(TMainForm& form, const char* utf8) {
        // Walks the whole tree, submenus included, and selects the first item whose first column
        // equals the text; a missing item fails the test with the text named but still returns
        // normally.
        for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it)
            if ((*it)->text(0) == QString::fromUtf8(utf8)) {
                MenuTree(form)->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << utf8;
    }
    // Whether the batch tab is visible at all, not whether it is the current one.
    bool TabShown(TMainForm& form) {
        return Find<QTabWidget>(form, "PropertiesPageControl")
            ->isTabVisible(Find<QTabWidget>(form, "PropertiesPageControl")->indexOf(Find<QWidget>(form, "BatchPage")));
    }
    // Changing the current tab is how the tests open the page and how they leave it, and leaving
    // is when a page with AutoSave down saves its text.
    void TurnTo(TMainForm& form, QWidget* page) {
        Find<QTabWidget>(form, "PropertiesPageControl")->setCurrentWidget(page);
    }

    TestNetwork network;
};

TEST_F(BatchPageTest, TheTabFollowsTheCommand) {
    network.WriteFile("F:\\PUBLIC\\START.BAT", DosBatch);
    // Each case: the command and folder typed, whether the tab shows, and the file name the page
    // worked out.
    struct Case {
        const char* command;
        const char* workDir;
        bool shown;
        const char* fileName;
    };
    // From the rows: a command with no extension or with .BAT shows the tab, .COM does not but
    // still gets a name; arguments after a space are dropped and the name upper-cased ("start.bat
    // /X" gives START.BAT); with no folder the bare name stays; an empty command hides the tab and
    // gives no name. LOGIN shows the tab though no such file was written.
    for (const Case& c : {Case{"LOGIN", "F:\\PUBLIC", true, "F:\\PUBLIC\\LOGIN"},
                          Case{"EDIT.COM", "F:\\PUBLIC", false, "F:\\PUBLIC\\EDIT.COM"},
                          Case{"start.bat /X", "F:\\PUBLIC", true, "F:\\PUBLIC\\START.BAT"},
                          Case{"START.BAT", "", true, "START.BAT"}, Case{"", "F:\\PUBLIC", false, ""}}) {
        TMainForm& form = ShowCommand(c.command, c.workDir);
        EXPECT_EQ(TabShown(form), c.shown) << c.command;
        EXPECT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), c.fileName) << c.command;
    }
    // Never for a menu or a submenu item.
    TMainForm& form = ShowCommand("START.BAT", "F:\\PUBLIC");
    // Menu and submenu items hide the tab even right after an item whose command names a batch
    // file.
    Select(form, "Narzędzia");
    EXPECT_FALSE(TabShown(form));
    Select(form, "Menu Główne");
    EXPECT_FALSE(TabShown(form));
}

TEST_F(BatchPageTest, AFileOnTheSearchPathIsFoundThroughItsDrive) {
    network.WriteFile("F:\\BAT\\RUN.BAT", DosBatch);
    // With SearchOnPath cleared and a path of C:\DOS;F:\BAT set first, RUN.BAT, absent from
    // F:\PUBLIC, is found on F:\BAT.
    TMainForm& form = ShowCommand("RUN.BAT", "F:\\PUBLIC", [this] {
        Find<QCheckBox>(*settings, "SearchOnPath")->setChecked(false);
        Find<QLineEdit>(*settings, "BatSearchPath")->setText("C:\\DOS;F:\\BAT");
    });
    EXPECT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), "F:\\BAT\\RUN.BAT");
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    EXPECT_EQ(Find<QTabWidget>(form, "PropertiesPageControl")->currentWidget(), Find<QWidget>(form, "BatchPage"));
    // The label shows the name after three spaces, and the editor shows the file's CR LF ends as
    // plain line breaks.
    EXPECT_EQ(Find<QLabel>(form, "BatchName")->text(), "   F:\\BAT\\RUN.BAT");
    EXPECT_TRUE(Find<QPlainTextEdit>(form, "Editor")->toPlainText().startsWith("@ECHO OFF\nREM"));
}

TEST_F(BatchPageTest, MissingFileIsCreatedOnlyWhenWanted) {
    // Both answers run in turn, each on a new window; the question about the missing file is asked
    // as the page is turned to.
    for (PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        TMainForm& form = ShowCommand("START.BAT", "F:\\PUBLIC");
        // Earlier messages are cleared so the single question can be counted, and the answer is
        // queued before the tab change that asks it.
        scripted->messages.clear();
        scripted->answer(answer);
        TurnTo(form, Find<QWidget>(form, "BatchPage"));
        ASSERT_EQ(scripted->messages.size(), 1u);
        EXPECT_EQ(
            scripted->messages[0].text,
            QString::fromUtf8("Plik F:\\PUBLIC\\START.BAT nie został znaleziony.\rCzy chcesz utworzyć nowy plik?"));
        EXPECT_EQ(scripted->messages[0].buttons, PromptButton::Yes | PromptButton::No);
        // No: the page gives way to ItemPage and nothing is created.
        if (answer == PromptButton::No) {
            EXPECT_EQ(Find<QTabWidget>(form, "PropertiesPageControl")->currentWidget(),
                      Find<QWidget>(form, "ItemPage"));
            EXPECT_FALSE(network.Exists("F:\\PUBLIC\\START.BAT"));
            continue;
        }
        // Yes: an empty page, and no file until the first save.
        EXPECT_EQ(Find<QTabWidget>(form, "PropertiesPageControl")->currentWidget(), Find<QWidget>(form, "BatchPage"));
        EXPECT_TRUE(Find<QPlainTextEdit>(form, "Editor")->toPlainText().isEmpty());
        // Written at the first save: with AutoSave down, leaving the page saves.
        Find<QPlainTextEdit>(form, "Editor")->insertPlainText("ECHO Nowy\nPAUSE\n");
        TurnTo(form, Find<QWidget>(form, "ItemPage"));
        // Typed LF ends are written as CR LF, and a new file gets no .BAK because there was no
        // older version.
        EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\START.BAT"), "ECHO Nowy\r\nPAUSE\r\n");
        EXPECT_FALSE(network.Exists("F:\\PUBLIC\\START.BAK"));
    }
}

TEST_F(BatchPageTest, SavesKeepTheBytesAndABackup) {
    network.WriteFile("F:\\PUBLIC\\START.BAT", DosBatch);
    TMainForm& form = ShowCommand("START.BAT", "F:\\PUBLIC");
    // AutoSave is down by default, so leaving the page saves without asking.
    EXPECT_TRUE(Find<TBatchPage>(form, "BatchPage")->AutoSaveDown());
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    // Saved without an edit: the same bytes.
    Find<QPlainTextEdit>(form, "Editor")->document()->setModified(true);
    ASSERT_TRUE(Find<TBatchPage>(form, "BatchPage")->SaveBatchBtnClick());
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\START.BAT"), DosBatch);
    // An edit is saved when the command field changes, the old version kept as .BAK.
    Find<QPlainTextEdit>(form, "Editor")->moveCursor(QTextCursor::End);
    Find<QPlainTextEdit>(form, "Editor")->insertPlainText("PAUSE\n");
    EXPECT_TRUE(Find<QToolButton>(form, "UndoBtn")->isEnabled());
    // With AutoSave down the save button stays disabled even after an edit; saving happens when
    // something else moves the page on.
    EXPECT_FALSE(Find<QToolButton>(form, "SaveBatchBtn")->isEnabled()) << "AutoSave is down";
    // Changing the command saves without a question, as the empty message list shows, and keeps
    // the previous bytes as START.BAK.
    Find<QLineEdit>(form, "I_Cmd")->setText("START.BAT /Y");
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\START.BAT"), DosBatch + "PAUSE\r\n");
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\START.BAK"), DosBatch);
}

TEST_F(BatchPageTest, NoToTheSaveQuestionNeverWritesOneFileIntoAnother) {
    network.WriteFile("F:\\PUBLIC\\A.BAT", "ECHO A\r\n");
    network.WriteFile("F:\\PUBLIC\\B.BAT", "ECHO B\r\n");
    TMainForm& form = ShowCommand("A.BAT", "F:\\PUBLIC");
    // With AutoSave up the page asks before dropping an edit instead of saving it.
    Find<TBatchPage>(form, "BatchPage")->SetAutoSaveDown(false);
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    Find<QPlainTextEdit>(form, "Editor")->insertPlainText("REM zmiana A\n");
    EXPECT_TRUE(Find<QToolButton>(form, "SaveBatchBtn")->isEnabled());
    scripted->answer(PromptButton::No);
    // After the question, answered No, the new command moves the page to B.BAT.
    Find<QLineEdit>(form, "I_Cmd")->setText("B.BAT");
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0].text, QString::fromUtf8("Plik został zmodyfikowany\rCzy chcesz zapisać zmiany ?"));
    EXPECT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), "F:\\PUBLIC\\B.BAT");
    // Whatever happens to B now, A's dropped text is gone.
    TurnTo(form, Find<QWidget>(form, "ItemPage"));
    // A save now, with the page on B, must not carry A's dropped edit into B: both files keep what
    // was written first.
    Find<TBatchPage>(form, "BatchPage")->SaveBatchBtnClick();
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\A.BAT"), "ECHO A\r\n");
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\B.BAT"), "ECHO B\r\n");
}

TEST_F(BatchPageTest, FailedSaveIsReportedAndKeepsTheTextModified) {
    // Drive X: is mapped nowhere, so its file cannot be written.
    TMainForm& form = ShowCommand("NOWY.BAT", "X:\\NIC");
    // X: is on no network drive, yet the page still builds the name from the folder and the
    // command.
    EXPECT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), "X:\\NIC\\NOWY.BAT");
    // Yes to creating the missing file, which the page asks as it is opened.
    scripted->answer(PromptButton::Yes);
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    Find<QPlainTextEdit>(form, "Editor")->insertPlainText("ECHO\n");
    scripted->messages.clear();
    // The save returns false and shows exactly one error.
    EXPECT_FALSE(Find<TBatchPage>(form, "BatchPage")->SaveBatchBtnClick());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0].kind, gui::PromptKind::Error);
    // Said in Polish, its letters whole.
    EXPECT_TRUE(scripted->messages[0].text.contains(QString::fromUtf8("ścieżka nie leży na żadnym dysku sieciowym")))
        << scripted->messages[0].text.toStdString();
    // After the failure the text stays modified; the walk that follows checks that no host file
    // name holds a backslash, which would mean the DOS path was used as a host name.
    EXPECT_TRUE(Find<TBatchPage>(form, "BatchPage")->IsModified());
    // No host file named with backslashes was made anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

TEST_F(BatchPageTest, NoDropsTheEditsButThePageStaysWithTheFile) {
    network.WriteFile("F:\\PUBLIC\\A.BAT", "ECHO A\r\n");
    TMainForm& form = ShowCommand("A.BAT", "F:\\PUBLIC");
    // AutoSave up, so leaving with an edit asks first.
    Find<TBatchPage>(form, "BatchPage")->SetAutoSaveDown(false);
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    auto* editor = Find<QPlainTextEdit>(form, "Editor");
    editor->insertPlainText("REM stara zmiana\n");
    scripted->answer(PromptButton::No);
    // No drops the edit; that question is the only message.
    TurnTo(form, Find<QWidget>(form, "ItemPage"));
    ASSERT_EQ(scripted->messages.size(), 1u);
    // Back on the page: the file as it is on disk, and a new edit is an edit like any other.
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    // Turning back reloads the file from disk: the dropped line is gone, the name stays, and the
    // save button is off until a new edit.
    EXPECT_EQ(editor->toPlainText(), "ECHO A\n");
    EXPECT_EQ(Find<QLabel>(form, "BatchName")->text(), "   F:\\PUBLIC\\A.BAT");
    EXPECT_FALSE(Find<QToolButton>(form, "SaveBatchBtn")->isEnabled());
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText("PAUSE\n");
    EXPECT_TRUE(Find<TBatchPage>(form, "BatchPage")->IsModified());
    ASSERT_TRUE(Find<QToolButton>(form, "SaveBatchBtn")->isEnabled());
    // The button writes at once and asks nothing, so the message count stays at the earlier one.
    Find<QToolButton>(form, "SaveBatchBtn")->click();
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\A.BAT"), "ECHO A\r\nPAUSE\r\n");
    EXPECT_EQ(scripted->messages.size(), 1u);
}

TEST_F(BatchPageTest, ASaveWithoutAFileSaysWhy) {
    // Empty command and folder give no file name, so a save has nothing to write and says so in
    // one message.
    TMainForm& form = ShowCommand("", "");
    scripted->messages.clear();
    EXPECT_FALSE(Find<TBatchPage>(form, "BatchPage")->SaveBatchBtnClick());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_FALSE(scripted->messages[0].text.isEmpty());
}

TEST_F(BatchPageTest, CallRunsTheBatchFileNamedAfterIt) {
    network.WriteFile("F:\\APPS\\FK\\MAPUJ.BAT", "MAP G:=SYS:APPS\r\n");
    // After CALL the path is the batch file, taken whole with its drive and folders.
    TMainForm& form = ShowCommand("CALL F:\\APPS\\FK\\MAPUJ.BAT", "F:\\APPS\\FK");
    EXPECT_TRUE(TabShown(form));
    EXPECT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), "F:\\APPS\\FK\\MAPUJ.BAT");
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    EXPECT_EQ(Find<QPlainTextEdit>(form, "Editor")->toPlainText(), "MAP G:=SYS:APPS\n");
    // The file exists, so opening the page asks nothing.
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(BatchPageTest, AFailedSaveIsReportedOnceUntilTheTextChanges) {
    // Drive X: leads nowhere.
    TMainForm& form = ShowCommand("CALL NOWY.BAT", "X:\\NIC");
    // CALL with a bare name is joined to the working directory like a plain command.
    ASSERT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), "X:\\NIC\\NOWY.BAT");
    scripted->answer(PromptButton::Yes);
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    Find<QPlainTextEdit>(form, "Editor")->insertPlainText("ECHO\n");
    scripted->messages.clear();
    // Counts only error messages, so questions asked on the way are not counted.
    auto errors = [this] {
        return std::count_if(scripted->messages.begin(), scripted->messages.end(),
                             [](const gui::MessageRequest& m) { return m.kind == gui::PromptKind::Error; });
    };
    // Leaving with AutoSave down tries the save, which fails on X: and is reported.
    TurnTo(form, Find<QWidget>(form, "ItemPage"));
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(scripted->messages.back().text.startsWith(QString::fromUtf8("Błąd zapisu pliku X:\\NIC\\NOWY.BAT")));
    // Tabs and other leaves do not repeat it.
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    // Turning back, leaving again and changing the command give no new report while the text is
    // unchanged, and the text stays modified.
    TurnTo(form, Find<QWidget>(form, "ItemPage"));
    Find<QLineEdit>(form, "I_Cmd")->setText("CALL NOWY.BAT /Q");
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(Find<TBatchPage>(form, "BatchPage")->IsModified());
}

TEST_F(BatchPageTest, LettersAreReadAndWrittenInTheChosenDosCodePage) {
    // "Zamknięcie miesiąca" in Mazovia.
    network.WriteFile("F:\\PUBLIC\\KONIEC.BAT", std::string("REM Zamkni\x91") + "cie miesi\x86" + "ca\r\n");
    // Mazovia is the page a file gets when nothing else was chosen, and it reads these bytes as
    // Polish letters.
    TMainForm& form = ShowCommand("KONIEC.BAT", "F:\\PUBLIC");
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    auto* editor = Find<QPlainTextEdit>(form, "Editor");
    EXPECT_EQ(editor->toPlainText(), QString::fromUtf8("REM Zamknięcie miesiąca\n"));
    EXPECT_EQ(Find<QToolButton>(form, "CodePageButton")->text(), "Mazovia");
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QString::fromUtf8("ECHO Gotowe, żółw\n"));
    // Leaving the page writes the added line back in Mazovia, the earlier bytes unchanged.
    TurnTo(form, Find<QWidget>(form, "ItemPage")); // AutoSave is down: saved on leaving
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\KONIEC.BAT"),
              std::string("REM Zamkni\x91") + "cie miesi\x86" + "ca\r\nECHO Gotowe, \xA7\xA2\x92w\r\n");

    // Read as Latin 2 the same bytes are other letters; a character no DOS page has is refused.
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    // Choosing Latin 2 rereads the file just written from its bytes, so the same bytes show other
    // letters.
    Find<QAction>(form, "CodePageLatin2")->trigger();
    EXPECT_EQ(Find<QToolButton>(form, "CodePageButton")->text(), "Latin2");
    EXPECT_TRUE(editor->toPlainText().startsWith(QString::fromUtf8("REM Zamkni")));
    EXPECT_FALSE(editor->toPlainText().contains(QString::fromUtf8("ę")));
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QString::fromUtf8("ECHO 100 €\n"));
    scripted->messages.clear();
    // The euro sign is in no DOS page, so the save is refused with a message naming the character
    // and the page, and the file gets no part of the new line.
    EXPECT_FALSE(Find<TBatchPage>(form, "BatchPage")->SaveBatchBtnClick());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->messages[0].text.contains(QString::fromUtf8("€")));
    EXPECT_TRUE(scripted->messages[0].text.contains("Latin2"));
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\KONIEC.BAT").find("100"), std::string::npos);
}

TEST_F(BatchPageTest, TheWorkingDirectoryBrowserOpensOnTheNetworkDrives) {
    network.WriteFile("F:\\PUBLIC\\LOGIN.EXE", "MZ");
    // Host folder of the F: root, where the browser opens when the folder is empty or its drive is
    // not mapped.
    const QString driveRoot = QString::fromStdString(network.HostPath("F:\\"));
    struct Case {
        const char* workDir;
        QString opensIn;
    };
    for (const Case& c :
         {Case{"", driveRoot}, Case{"F:\\PUBLIC", QString::fromStdString(network.HostPath("F:\\PUBLIC"))},
          Case{"X:\\NIGDZIE", driveRoot}}) {
        TMainForm& form = ShowCommand("EDIT.COM", c.workDir);
        scripted->fileRequests.clear();
        Find<QToolButton>(form, "I_DirButton")->click(); // cancelled: no answer queued
        // One request per click, carrying the directory the dialog opens in.
        ASSERT_EQ(scripted->fileRequests.size(), 1u) << c.workDir;
        const gui::FileRequest& request = scripted->fileRequests[0];
        EXPECT_EQ(request.title, "Katalogi...");
        EXPECT_EQ(request.mode, gui::FileDialogMode::Directory);
        EXPECT_EQ(QDir(request.directory).canonicalPath(), QDir(c.opensIn).canonicalPath()) << c.workDir;
        // The real dialog: its heading, and the network's drives among its places.
        QFileDialog dialog;
        // The request's customize is applied to a real non-native dialog to check the heading it
        // adds and that the F: root is among the side bar places.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        request.customize(dialog);
        EXPECT_EQ(Find<QLabel>(dialog, "BrowseHeading")->text(),
                  QString::fromUtf8("Wskaż katalog roboczy dla programu..."));
        EXPECT_TRUE(dialog.sidebarUrls().contains(QUrl::fromLocalFile(driveRoot))) << c.workDir;
        // Cancelling leaves the folder field as it was.
        EXPECT_EQ(Find<QLineEdit>(form, "I_Dir")->text(), c.workDir);
    }
}

TEST_F(BatchPageTest, BrowsersAnswerTheStationsDosPaths) {
    network.WriteFile("F:\\APPS\\WP51\\WP.EXE", "MZ");
    const QString folder = QString::fromStdString(network.HostPath("F:\\APPS\\WP51"));
    // Host paths a file dialog would hand back for the folder and for the program.
    const QString program = QString::fromStdString(network.HostPath("F:\\APPS\\WP51\\WP.EXE"));
    struct Case {
        const char* what;
        QString chosen;
        const char* field;
        const char* button;
        const char* expected; // nullptr: refused, the field keeps its text
    };
    const std::vector<Case> cases = {
        {"folder", folder, "I_Dir", "I_DirButton", "F:\\APPS\\WP51"},
        {"program", program, "I_Cmd", "I_CmdButton", "F:\\APPS\\WP51\\WP.EXE"},
        {"folder off the network", QString::fromStdString(dir.Path().string()), "I_Dir", "I_DirButton", nullptr},
    };
    for (const Case& c : cases) {
        TMainForm& form = ShowCommand("EDIT.COM", "F:\\PUBLIC");
        scripted->messages.clear();
        // The next file dialog answers with the chosen host path.
        scripted->answerFile(gui::FileAnswer{{c.chosen}, 0, {}});
        const QString before = Find<QLineEdit>(form, c.field)->text();
        Find<QToolButton>(form, c.button)->click();
        ASSERT_FALSE(scripted->fileRequests.empty());
        // A host path on the network becomes the station's DOS path in the field; one off the
        // network is refused with one message and the field keeps its text.
        EXPECT_EQ(Find<QLineEdit>(form, c.field)->text(), c.expected ? QString(c.expected) : before) << c.what;
        EXPECT_EQ(scripted->messages.size(), c.expected ? 0u : 1u) << c.what;
    }
}

TEST_F(BatchPageTest, ACharacterTheCodePageLacksIsRefusedAsItIsTyped) {
    network.WriteFile("F:\\PUBLIC\\CENA.BAT", "ECHO\r\n");
    TMainForm& form = ShowCommand("CENA.BAT", "F:\\PUBLIC");
    TurnTo(form, Find<QWidget>(form, "BatchPage"));
    Find<QAction>(form, "CodePageLatin2")->trigger();
    auto* editor = Find<QPlainTextEdit>(form, "Editor");
    ASSERT_TRUE(FocusOn(form, "Editor"));
    editor->moveCursor(QTextCursor::End);
    // Each character as a key that types it, as a keyboard layout would send it.
    for (const QChar character : QString::fromUtf8("Cena 100 € łącznie")) {
        // Key_unknown with the character as text, so only the text says what is typed.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(editor, &key);
    }
    // Typed: everything but the euro sign, which the window says it refused.
    EXPECT_EQ(editor->toPlainText(), QString::fromUtf8("ECHO\nCena 100  łącznie"));
    // The refused euro leaves the two spaces that were around it, and the status line names both
    // the sign and the page.
    const QString status = Find<QLabel>(form, "StatusPanel1")->text();
    EXPECT_TRUE(status.contains(QString::fromUtf8("€")) && status.contains("Latin2")) << status.toStdString();

    // A pasted text goes in whole or not at all.
    for (const char* pasted : {"Koszt: 5 €", "Koszt: 5 zł"}) {
        const QString before = editor->toPlainText();
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        // Ctrl+V pastes from the clipboard; a text with one character the page lacks is refused
        // whole.
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        const bool refused = QString::fromUtf8(pasted).contains(QString::fromUtf8("€"));
        // The accepted paste follows "łącznie" with no line break between, as the written bytes
        // show.
        EXPECT_EQ(editor->toPlainText(), refused ? before : before + QString::fromUtf8(pasted)) << pasted;
    }
    // What was typed is written at the first leave, in Latin 2.
    scripted->messages.clear();
    // The button writes the typed text, with no message, in Latin 2 bytes.
    ASSERT_TRUE(Find<TBatchPage>(form, "BatchPage")->SaveBatchBtnClick());
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(network.ReadFile("F:\\PUBLIC\\CENA.BAT"), "ECHO\r\nCena 100  \x88\xA5"
                                                        "cznieKoszt: 5 z\x88");
}

TEST_F(BatchPageTest, TheChosenCodePageIsTheFilesNextTime) {
    network.WriteFile("F:\\PUBLIC\\L2.BAT", "REM \xA5\r\n"); // "ą" in Latin 2
    {
        // The chosen page is remembered for the file, not for the window or the item selection.
        TMainForm& form = ShowCommand("L2.BAT", "F:\\PUBLIC");
        TurnTo(form, Find<QWidget>(form, "BatchPage"));
        Find<QAction>(form, "CodePageLatin2")->trigger();
        EXPECT_EQ(Find<QPlainTextEdit>(form, "Editor")->toPlainText(), QString::fromUtf8("REM ą\n"));
        // Another item and back: still Latin 2.
        Select(form, "Księgowość");
        Select(form, "Edytor tekstów");
        EXPECT_EQ(Find<QToolButton>(form, "CodePageButton")->text(), "Latin2");
    }
    // The next run of the program reads it in Latin 2 as well; another file keeps its item's page.
    TMainForm& again = ShowCommand("L2.BAT", "F:\\PUBLIC");
    // A new window, as on the next run, reads L2.BAT in Latin 2 at once.
    TurnTo(again, Find<QWidget>(again, "BatchPage"));
    EXPECT_EQ(Find<QToolButton>(again, "CodePageButton")->text(), "Latin2");
    EXPECT_EQ(Find<QPlainTextEdit>(again, "Editor")->toPlainText(), QString::fromUtf8("REM ą\n"));
    // Another file in the same item gets Mazovia again.
    Find<QLineEdit>(again, "I_Cmd")->setText("INNY.BAT");
    EXPECT_EQ(Find<QToolButton>(again, "CodePageButton")->text(), "Mazovia");
}

// Where the client does not let the station write, the file is not written (no backup either), the refusal is
// shown with the client's text, and the typed text stays on the page with its node until the user drops it.
TEST_F(BatchPageTest, AFileTheStationMayNotWriteKeepsTheTextAndItsNode) {
    // Counts the cases that got past the permission checks.
    int cases = 0;
    struct Case {
        const char* who; // "": logged out
        const char* file;
        const char* workDir;
    };
    // Everyone reads SYS:PUBLIC and SYS:LOGIN and only the supervisor writes there, as a new server has it;
    // logged out, the station reads SYS:LOGIN only. Each case is a file its user may read and not write.
    for (const Case& c :
         {Case{"ZWYKLY", "F:\\PUBLIC\\START.BAT", "F:\\PUBLIC"}, Case{"ZWYKLY", "F:\\LOGIN\\LOGIN.BAT", "F:\\LOGIN"},
          Case{"", "F:\\LOGIN\\LOGIN.BAT", "F:\\LOGIN"}}) {
        // The file is written as the supervisor, then the station logs in as the case's user, ""
        // meaning logged out.
        network.LoginAs("SUPERVISOR");
        network.WriteFile(c.file, "ECHO\r\n");
        network.LoginAs(c.who);
        std::string host;
        std::optional<netware::WritableHostPath> writable;
        // The client confirms the setup: localPath gives 0 and localPathForWriting something else,
        // so each file is readable and not writable.
        ASSERT_EQ(netware::Client().localPath(c.file, host), 0) << c.file << " is read";
        ASSERT_NE(netware::Client().localPathForWriting(c.file, writable), 0) << c.file << " is not written";
        ++cases;
        // The command is the file name after the working directory: "F:\PUBLIC\START.BAT" less
        // "F:\PUBLIC" and its backslash is "START.BAT".
        const std::string command = std::string(c.file).substr(std::string(c.workDir).size() + 1);
        TMainForm& form = ShowCommand(command.c_str(), c.workDir);
        TurnTo(form, Find<QWidget>(form, "BatchPage"));
        auto* editor = Find<QPlainTextEdit>(form, "Editor");
        ASSERT_EQ(editor->toPlainText(), "ECHO\n") << c.file;
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText("PAUSE\n");
        // The node holding the edit, which must stay current while the text is unsaved.
        QTreeWidgetItem* node = MenuTree(form)->currentItem();

        // Another node: the save is refused with the client's text; the node and the text stay.
        scripted->messages.clear();
        Select(form, "Księgowość");
        // Pending events are handled before the messages are counted.
        QApplication::processEvents();
        ASSERT_EQ(scripted->messages.size(), 1u) << c.file;
        EXPECT_EQ(scripted->messages[0].kind, gui::PromptKind::Error);
        EXPECT_TRUE(scripted->messages[0].text.startsWith(QString::fromUtf8("Błąd zapisu pliku ") + c.file))
            << scripted->messages[0].text.toStdString();
        // The message carries the client's error text, checked only by the part that begins "(89".
        EXPECT_TRUE(scripted->messages[0].text.contains("(89")) << scripted->messages[0].text.toStdString();
        EXPECT_EQ(MenuTree(form)->currentItem(), node) << c.file;
        EXPECT_EQ(editor->toPlainText(), "ECHO\nPAUSE\n");

        // Again, and closing: the user is asked whether to drop the text; No keeps it and the window.
        for (const std::function<void()>& leave :
             std::vector<std::function<void()>>{[&] { Select(form, "Księgowość"); }, [&] { form.close(); }}) {
            // Each way of leaving, another node or closing the window, asks whether to drop the
            // text once its save has failed; No keeps the node, the text and the open window.
            scripted->messages.clear();
            scripted->answer(PromptButton::No);
            leave();
            QApplication::processEvents();
            ASSERT_EQ(scripted->messages.size(), 1u) << c.file;
            EXPECT_TRUE(scripted->messages[0].text.contains(QString::fromUtf8("nie zostały zapisane")));
            EXPECT_EQ(MenuTree(form)->currentItem(), node);
            EXPECT_EQ(editor->toPlainText(), "ECHO\nPAUSE\n");
        }
        EXPECT_TRUE(Find<TBatchPage>(form, "BatchPage")->IsModified());
        // Yes drops it: the next node is shown.
        scripted->answer(PromptButton::Yes);
        Select(form, "Księgowość");
        QApplication::processEvents();
        EXPECT_EQ(MenuTree(form)->currentItem()->text(0), QString::fromUtf8("Księgowość"));

        // As the supervisor again, the file still holds what was written first, and the backup
        // name, its last three letters turned to BAK, does not exist.
        network.LoginAs("SUPERVISOR");
        EXPECT_EQ(network.ReadFile(c.file), "ECHO\r\n") << c.file;
        EXPECT_FALSE(network.Exists(std::string(c.file).substr(0, std::string(c.file).size() - 3) + "BAK"));
    }
    EXPECT_EQ(cases, 3) << "two of an ordinary user and the logged-out one";
}

TEST_F(BatchPageTest, TheSettingsFolderForNewBatchFilesIsTheStationsDosPath) {
    network.WriteFile("F:\\PUBLIC\\START.BAT", "ECHO\r\n");
    const QString folder = QString::fromStdString(network.HostPath("F:\\PUBLIC"));
    // Empty working directory, so a new batch file's folder comes from the settings.
    TMainForm& form = ShowCommand("EDIT.COM", "");
    auto* field = Find<QLineEdit>(*settings, "NewBatchPath");
    struct Case {
        QString chosen;
        const char* expected; // nullptr: refused, the field keeps its text
    };
    // A network folder becomes its DOS path in NewBatchPath; a host folder off the network is
    // refused with one message.
    for (const Case& c : {Case{folder, "F:\\PUBLIC"}, Case{QString::fromStdString(dir.Path().string()), nullptr}}) {
        scripted->messages.clear();
        scripted->fileRequests.clear();
        scripted->answerFile(gui::FileAnswer{{c.chosen}, 0, {}});
        const QString before = field->text();
        Find<QPushButton>(*settings, "OvcAttachedButton1")->click();
        ASSERT_EQ(scripted->fileRequests.size(), 1u);
        EXPECT_EQ(scripted->fileRequests[0].mode, gui::FileDialogMode::Directory);
        EXPECT_EQ(field->text(), c.expected ? QString(c.expected) : before);
        EXPECT_EQ(scripted->messages.size(), c.expected ? 0u : 1u);
    }
    // The browser opens where the field leads, and a new batch file lies there.
    scripted->fileRequests.clear();
    // The browser now opens in the folder NewBatchPath names.
    Find<QPushButton>(*settings, "OvcAttachedButton1")->click(); // cancelled
    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    EXPECT_EQ(QDir(scripted->fileRequests[0].directory).canonicalPath(), QDir(folder).canonicalPath());
    // A bare new name with no working directory lands in the NewBatchPath folder.
    Find<QLineEdit>(form, "I_Cmd")->setText("NOWY.BAT");
    EXPECT_EQ(Find<TBatchPage>(form, "BatchPage")->FileName(), "F:\\PUBLIC\\NOWY.BAT");
}

} // namespace
} // namespace kelmo::editor::test
