// ortconf's window on the real emulated network: start, the parameter tree, saving order, the close question
// (scripted, and once through the real message box), the server switch, and the pages' own flows. Widgets are
// found by their object names; dialogs of the window run through the scripted effects.

#include "base/Utf8Text.h"
#include "config/ShellHeader.h"
#include "config/ShellSettings.h"
#include "config/TerminalSettings.h"
#include "config/ortconf/TKWSStationDlg.h"
#include "config/ortconf/TMainForm.h"
#include "config/ortconf/TNetGradient.h"
#include "config/server/BinderyContext.h"
#include "config/server/MailUsers.h"
#include "gui/Cp1250Codec.h"
#include "gui/QtPrompt.h"
#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "netware/SetCommands.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/widgets/LoginDialog.h"
#include "netware/widgets/TNWConnRefBox.h"
#include "netware/widgets/TNWObjectsTree.h"
#include "tests/support/AccessibilityCheck.h"
#include "tests/support/TestNetwork.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QValidator>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace kelmo::config;
using kelmo::gui::PromptButton;
using kelmo::gui::ScriptedEffectsGuard;
using kelmo::gui::ScriptedPromptGuard;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, so a test can compare a file before and after a step byte for
// byte. A missing or unreadable file yields an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child of a window by its object name; the test fails when it is missing.
template <class T> T* Child(const QObject& parent, const char* name) {
    // The name is taken as Latin-1 and searched among all descendants. EXPECT_NE lets the test
    // continue and report further failures after a missing child.
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The station dialog, answered by filling its fields and pressing OK; its result is what OK left.
std::function<int(QDialog&)> EnterStation(const QString& network, const QString& node, const QString& description) {
    // Captures the three texts by value, so the returned answer can outlive the caller's arguments
    // and be reused for several dialog runs.
    return [=](QDialog& dialog) {
        Child<QLineEdit>(dialog, "Network")->setText(network);
        Child<QLineEdit>(dialog, "Node")->setText(node);
        Child<QLineEdit>(dialog, "Description")->setText(description);
        // Pressing the dialog's own OK button makes its checks run. result() is Accepted only when
        // OK actually closed the dialog; a refused OK leaves it Rejected, which the tests use to
        // tell a refusal from acceptance.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    };
}

// Every test starts with FS1 logged in under a directory-style name and FS2 as SUPERVISOR. Each
// server holds a one-line header, a shell configuration naming the server itself, a hand-written
// terminal file and an AUTOEXEC.NCF. The scripted prompt and effects record questions, dialogs and
// exit codes instead of showing them or ending the process.
class OrtconfTest : public kelmo::netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // QSettings for both scopes and both formats point into the test's own folder. The
        // installed server read by ServerToShow therefore comes only from what a test writes
        // there, never from the machine's settings.
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            const std::string folder = (dir / (scope == QSettings::UserScope ? "cfg" : "etc")).string();
            QSettings::setPath(QSettings::NativeFormat, scope, QString::fromStdString(folder));
            QSettings::setPath(QSettings::IniFormat, scope, QString::fromStdString(folder));
        }
        for (const char* server : {"FS1", "FS2"}) {
            const fs::path sys = serverFolder(server) / "SYS";
            fs::create_directories(sys / "LOGIN");
            fs::create_directories(sys / "ETC");
            fs::create_directories(sys / "SYSTEM");
            TShellHeader header;
            // The header line names its server, so a test can tell whose header is on the screen
            // after a switch.
            header.SetLines({std::string("Firma ") + server});
            WriteShellHeader(header, (sys / "LOGIN" / "VELDAR.HEA").string());
            TShellSettings settings;
            // loginServer holds the server's own name, which later tests check on the login field
            // after a start or a switch.
            settings.loginServer = server;
            WriteShellSettings((sys / "LOGIN" / "VELDAR.CFG").string(), settings);
            // Written by hand, not in the writer's layout: any save of it would show.
            writeFile(sys / "ETC" / "telsrv.cfg", "download=SYS:D\r\n1,80C8,1,Sekretariat\r\n");
            // AUTOEXEC.NCF starts with this single line. Context saves can then be checked as one
            // appended line, and the backup as exactly this text.
            writeFile(sys / "SYSTEM" / "AUTOEXEC.NCF", "mount all\r\n");
        }
        // FS1 is entered with a directory-style name and FS2 with a bindery account. The context
        // tests depend on FS1 showing a context tree and on FS2 showing the not-NDS note instead.
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
    }

    fs::path Login(const std::string& server, const char* name) {
        return serverFolder(server) / "SYS" / "LOGIN" / name;
    }
    fs::path Telsrv(const std::string& server) { return serverFolder(server) / "SYS" / "ETC" / "telsrv.cfg"; }

    std::unique_ptr<TMainForm> StartOn(const QString& server) {
        auto form = std::make_unique<TMainForm>();
        // Start's result is only expected, not asserted, so a failed start still hands back the
        // form for the checks that follow.
        EXPECT_TRUE(form->Start(server));
        return form;
    }

    void ChooseServer(TMainForm& form, const QString& name) {
        auto* servers = Child<QComboBox>(form, "Servers");
        // Matching ignores case. A name missing from the list gives index -1, which clears the
        // combo box's selection.
        servers->setCurrentIndex(servers->findText(name, Qt::MatchFixedString));
    }

    QTreeWidget* Tree(const TMainForm& form) { return Child<QTreeWidget>(form, "ParamTree"); }
    QWidget* ShownPage(const TMainForm& form) { return Child<QStackedWidget>(form, "Pages")->currentWidget(); }

    // Declared after nothing else that needs them and destroyed with the fixture, so every form
    // made inside a test body is gone before the prompt and effects are restored.
    ScriptedPromptGuard prompt;
    ScriptedEffectsGuard effects;
};

TEST_F(OrtconfTest, StartsOnTheNamedServerOrElseOnTheFirstAttachedOne) {
    // Lower-case "fs2" starts on FS2, so the server name is matched without regard to case.
    auto form = StartOn(QStringLiteral("fs2"));
    EXPECT_EQ(form->ServerName(), "FS2");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("FS2 - Konfiguracja parametrów Kelmo Ortana 2.0"));
    EXPECT_EQ(Child<QLineEdit>(*form, "loginServer")->text(), QStringLiteral("FS2"));
    EXPECT_TRUE(form->HeaderLoaded());
    EXPECT_FALSE(form->ConfigModified());

    // An unknown server falls back to index 0 of the server list, with the first tree node
    // selected and no message recorded.
    auto other = StartOn(QStringLiteral("NOWHERE"));
    EXPECT_FALSE(other->ServerName().empty());
    EXPECT_EQ(Child<QComboBox>(*other, "Servers")->currentIndex(), 0);
    EXPECT_EQ(Tree(*other)->currentItem()->text(0), QStringLiteral("Bindery Context"));
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(OrtconfTest, TheServerComesFromTheCommandLineElseFromTheInstallationUserSettingFirst) {
    auto installed = [](QSettings::Scope scope, const QString& server) {
        // Each call writes the Server value under one scope only, leaving the other scope's value
        // in place.
        QSettings(scope, QStringLiteral("Kelmo"), QStringLiteral("Ortana")).setValue(QStringLiteral("Server"), server);
    };
    // With nothing installed and no argument, the result is an empty string.
    EXPECT_EQ(TMainForm::ServerToShow({}), QString());
    installed(QSettings::SystemScope, QStringLiteral("FS2"));
    EXPECT_EQ(TMainForm::ServerToShow({}), QStringLiteral("FS2"));
    installed(QSettings::UserScope, QStringLiteral("FS1")); // a per-user installation
    // With both scopes holding a value, the user scope wins: FS1 over the system scope's FS2.
    EXPECT_EQ(TMainForm::ServerToShow({}), QStringLiteral("FS1"));
    // A command-line argument wins over both installed values.
    EXPECT_EQ(TMainForm::ServerToShow({QStringLiteral("FS2")}), QStringLiteral("FS2"));

    // Started without arguments, the window shows the installed server, not the first attached one.
    installed(QSettings::UserScope, QStringLiteral("fs2"));
    // The installed value is lower case here and still resolves to FS2, through the same
    // case-insensitive match as a start argument.
    auto form = StartOn(TMainForm::ServerToShow({}));
    EXPECT_EQ(form->ServerName(), "FS2");
}

TEST_F(OrtconfTest, TheStartParametersAreOneNodeUnderTheShellWithItsThreePages) {
    auto form = StartOn(QStringLiteral("FS1"));
    QStringList topLevel;
    for (int i = 0; i < Tree(*form)->topLevelItemCount(); ++i)
        topLevel << Tree(*form)->topLevelItem(i)->text(0);
    // Exactly four top-level nodes, in this order.
    EXPECT_EQ(topLevel, (QStringList{"Bindery Context", "Kalvor dla NetWare", "Morvane", "Poczta"}));
    int copies = 0;
    // The iterator visits nodes at every depth. A count of one means the start-parameter node is
    // not repeated under several parents.
    for (QTreeWidgetItemIterator it(Tree(*form)); *it; ++it)
        copies += (*it)->text(0) == QStringLiteral("Parametry startowe menu") ? 1 : 0;
    EXPECT_EQ(copies, 1);

    // Kalvor's list page offers the node; choosing it shows its own list of three pages.
    ASSERT_TRUE(form->SelectNode(QStringLiteral("Kalvor dla NetWare")));
    auto* list = Child<QListWidget>(*form, "ListPage");
    ASSERT_EQ(ShownPage(*form), list);
    const QList<QListWidgetItem*> entry = list->findItems(QStringLiteral("Parametry startowe menu"), Qt::MatchExactly);
    ASSERT_EQ(entry.size(), 1);
    list->setCurrentItem(entry.first());
    // Return on a list entry opens it. The tree moves to that node, still under its top-level
    // parent, and the same list widget now lists the node's own pages.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(Tree(*form)->currentItem()->parent()->text(0), QStringLiteral("Kalvor dla NetWare"));
    ASSERT_EQ(ShownPage(*form), list);
    QStringList pages;
    for (int i = 0; i < list->count(); ++i)
        pages << list->item(i)->text();
    EXPECT_EQ(pages, (QStringList{"Emulacja polskich znaków", "Logowanie", "Zaawansowane"}));
    EXPECT_EQ(form->ShownPageCaption(), QStringLiteral("Parametry startowe menu"));

    // Row 1 is the second of the three pages. Return moves the tree to it and shows its dedicated
    // page instead of the list.
    list->setCurrentRow(1);
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(Tree(*form)->currentItem()->text(0), QStringLiteral("Logowanie"));
    EXPECT_EQ(ShownPage(*form), Child<QWidget>(*form, "LoginPage"));
    EXPECT_EQ(form->ShownPageCaption(), QStringLiteral("Logowanie"));
}

TEST_F(OrtconfTest, ClosingRightAfterStartAsksNothing) {
    auto form = StartOn(QStringLiteral("FS1"));
    // Nothing was changed, so close() succeeds without recording any question.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(OrtconfTest, ChangedHeaderAsksOnCloseAndYesWritesHeaderAndConfigurationNotTheTerminalSettings) {
    auto form = StartOn(QStringLiteral("FS1"));
    const std::string configBefore = ReadAll(Login("FS1", "VELDAR.CFG"));
    fs::remove(Login("FS1", "VELDAR.CFG"));
    Child<QPlainTextEdit>(*form, "HeaderMemo")->setPlainText(QStringLiteral("Nowy nagłówek"));
    EXPECT_TRUE(form->ConfigModified());

    // Queues one Yes for the next question the scripted prompt receives.
    prompt->answer(PromptButton::Yes);
    EXPECT_TRUE(form->close());
    ASSERT_EQ(prompt->messages.size(), 1u);
    // The scripted prompt records the two lines joined by "\r". The real message box below shows
    // them joined by "\n".
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Parametry zostały zmodyfikowane.\rCzy chcesz zapisać zmiany?"));
    // The header is stored in Windows-1250, so the expected line is converted from UTF-8 before
    // the comparison.
    EXPECT_EQ(ReadShellHeader(Login("FS1", "VELDAR.HEA").string()).Lines(),
              std::vector<std::string>{kelmo::base::Utf8ToCp1250("Nowy nagłówek")});
    EXPECT_EQ(ReadAll(Login("FS1", "VELDAR.CFG")), configBefore);
    // The terminal file still has its hand-written layout, byte for byte, so closing with Yes did
    // not rewrite it.
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "download=SYS:D\r\n1,80C8,1,Sekretariat\r\n");
}

TEST_F(OrtconfTest, DismissingOrAFailedSaveKeepsTheWindowOpenAndTheChanges) {
    auto form = StartOn(QStringLiteral("FS1"));
    Child<QLineEdit>(*form, "ShortHeader")->setText(QStringLiteral("X"));
    // Cancel keeps the window open. The question offers exactly Yes, No and Cancel.
    prompt->answer(PromptButton::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompt->messages[0].buttons, PromptButton::Yes | PromptButton::No | PromptButton::Cancel);

    // The login folder turns into a file: nothing can be written there.
    fs::remove_all(Login("FS1", "VELDAR.HEA").parent_path());
    // An empty regular file now takes the folder's name, so writing anything below it fails.
    writeFile(Login("FS1", "VELDAR.HEA").parent_path(), "");
    prompt->answer(PromptButton::Yes);
    // The write fails, so close() returns false and the changes stay marked as modified.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->ConfigModified());
    EXPECT_GE(prompt->messages.size(), 3u); // the question twice and the write error

    prompt->answer(PromptButton::No);
    // No discards the changes, and the window closes without writing.
    EXPECT_TRUE(form->close());
}

// Plik › Zakończ with a change, answered on the real message box by Esc and by its close button: the window
// stays open, the change stays on the screen and the file keeps what it held.
TEST_F(OrtconfTest, EscOrTheCloseButtonOnTheRealCloseQuestionKeepTheWindowAndTheChange) {
    auto form = StartOn(QStringLiteral("FS1"));
    form->show();
    const std::string fileBefore = ReadAll(Login("FS1", "VELDAR.CFG"));
    Child<QLineEdit>(*form, "defaultDirectory")->setText(QStringLiteral("Q:"));
    std::unique_ptr<kelmo::gui::Prompt> scripted = kelmo::gui::installPrompt(std::make_unique<kelmo::gui::QtPrompt>());

    const std::pair<const char*, std::function<void(QMessageBox&)>> dismissals[] = {
        {"Esc",
         [](QMessageBox& box) { QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape); }},
        {"the close button", [](QMessageBox& box) { box.close(); }},
    };
    for (const auto& [how, dismiss] : dismissals) {
        SCOPED_TRACE(how);
        QStringList buttons;
        QString text;
        // Queued before the action runs, this single shot fires inside the box's modal loop. It
        // records the text and button captions, then dismisses the box. dismiss is copied in by
        // the init-capture, while text and buttons are taken by reference and read after trigger()
        // returns.
        QTimer::singleShot(0, [&, dismiss = dismiss] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                ADD_FAILURE() << "no message box is open";
                return;
            }
            text = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            dismiss(*box);
        });
        // trigger() returns only after the box has been dismissed, so the expectations below see
        // what the timer recorded.
        Child<QAction>(*form, "Zakoncz1")->trigger();
        EXPECT_EQ(text, QStringLiteral("Parametry zostały zmodyfikowane.\nCzy chcesz zapisać zmiany?"));
        // Three buttons on the real box, matching the Yes, No and Cancel of the scripted question.
        EXPECT_EQ(buttons.size(), 3) << buttons.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->ConfigModified());
        EXPECT_EQ(Child<QLineEdit>(*form, "defaultDirectory")->text(), QStringLiteral("Q:"));
        // Neither dismissal wrote the file.
        EXPECT_EQ(ReadAll(Login("FS1", "VELDAR.CFG")), fileBefore);
    }
    kelmo::gui::installPrompt(std::move(scripted));
    // With the scripted prompt back in place, No lets the test close the window without saving.
    prompt->answer(PromptButton::No);
    EXPECT_TRUE(form->close());
}

TEST_F(OrtconfTest, SwitchingServerWithChangesAsksFirst) {
    auto form = StartOn(QStringLiteral("FS1"));
    Child<QLineEdit>(*form, "loginServer")->setText(QStringLiteral("INNY"));

    // Cancel on the switch question keeps FS1 as the shown server and puts the combo box back to
    // FS1.
    prompt->answer(PromptButton::Cancel);
    ChooseServer(*form, QStringLiteral("FS2"));
    EXPECT_EQ(form->ServerName(), "FS1");
    EXPECT_EQ(Child<QComboBox>(*form, "Servers")->currentText(), QStringLiteral("FS1"));
    EXPECT_TRUE(form->ConfigModified());

    // Yes saves FS1's edit first and then switches. FS1's file holds "INNY", and the field shows
    // FS2's own value with nothing marked modified.
    prompt->answer(PromptButton::Yes);
    ChooseServer(*form, QStringLiteral("FS2"));
    EXPECT_EQ(form->ServerName(), "FS2");
    EXPECT_EQ(ReadShellSettings(Login("FS1", "VELDAR.CFG").string()).loginServer, "INNY");
    EXPECT_EQ(Child<QLineEdit>(*form, "loginServer")->text(), QStringLiteral("FS2"));
    EXPECT_FALSE(form->ConfigModified());
}

TEST_F(OrtconfTest, AnUnreadableConfigurationIsNotOverwrittenWithTheOtherServersValues) {
    // Five raw bytes that the test expects the settings reader to reject.
    writeFile(Login("FS2", "VELDAR.CFG"), std::string("\x77\x56\x34\x12\x01", 5));
    auto form = StartOn(QStringLiteral("FS1"));
    ChooseServer(*form, QStringLiteral("FS2"));
    auto* loginServer = Child<QLineEdit>(*form, "loginServer");
    EXPECT_EQ(loginServer->text(), QStringLiteral("FS1")); // kept from FS1
    // The save must not write FS1's values, still on the screen, over FS2's unread file, so the
    // file keeps its five bytes.
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadAll(Login("FS2", "VELDAR.CFG")), std::string("\x77\x56\x34\x12\x01", 5));

    // Once the value is edited, the save does replace FS2's file.
    loginServer->setText(QStringLiteral("FS2"));
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadShellSettings(Login("FS2", "VELDAR.CFG").string()).loginServer, "FS2");
}

// FIFOs in place of the three files: the window starts (nothing waits for a writer), reports the header as
// unreadable and never writes into them.
TEST_F(OrtconfTest, FifosInPlaceOfTheFilesNeitherHoldTheStartUpNorAreWritten) {
    const fs::path files[] = {Login("FS1", "VELDAR.CFG"), Login("FS1", "VELDAR.HEA"), Telsrv("FS1")};
    for (const fs::path& file : files) {
        fs::remove(file);
        // Each file becomes a named pipe. Opening a pipe for reading can wait for a writer, so a
        // completed start shows that none of them blocked it.
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    }
    auto form = StartOn(QStringLiteral("FS1"));
    // Only the header reports a read error. The pipe in place of the configuration and the one in
    // place of the terminal file raise no message.
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Błąd podczas odczytu nagłówka"));
    EXPECT_FALSE(form->HeaderLoaded());
    EXPECT_EQ(Child<QTreeWidget>(*form, "Stations")->topLevelItemCount(), 0);
    // Save reports success, yet as the loop below checks, every path is still a FIFO and nothing
    // was written into it.
    EXPECT_TRUE(form->Save());
    for (const fs::path& file : files)
        EXPECT_TRUE(fs::is_fifo(file)) << file;
}

// The header page of a file that could not be read says why and takes no typing, so nothing typed there is
// silently left unsaved; the file keeps what it held and closing asks nothing.
TEST_F(OrtconfTest, AnUnreadableHeaderIsReportedOnItsPageWhichCannotBeEdited) {
    // Three ways the header can fail to read, each with a fragment that must appear in the page's
    // note.
    const struct {
        const char* what;
        std::optional<std::string> content; // none: the file is missing
        const char* cause;
    } cases[] = {
        {"cut short", std::string("TORBEKA0"), "krótszy"},
        {"another signature", std::string(40, 'x'), "sygnatury"},
        {"missing", std::nullopt, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so each case starts from its own state, including the case where the file
        // stays absent.
        fs::remove(Login("FS2", "VELDAR.HEA"));
        if (c.content)
            writeFile(Login("FS2", "VELDAR.HEA"), *c.content);
        prompt->messages.clear();
        auto form = StartOn(QStringLiteral("FS2"));
        form->show();
        ASSERT_EQ(prompt->messages.size(), 1u);
        EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Błąd podczas odczytu nagłówka"));
        EXPECT_FALSE(form->HeaderLoaded());

        ASSERT_TRUE(form->SelectNode(QStringLiteral("Nagłówek")));
        auto* note = Child<QLabel>(*form, "HeaderNote");
        EXPECT_TRUE(note->isVisible());
        // The note names the file in UNC form: double backslash, server, volume, then the path.
        EXPECT_TRUE(note->text().contains(QStringLiteral("\\\\FS2\\SYS\\LOGIN\\VELDAR.HEA")))
            << note->text().toStdString();
        EXPECT_TRUE(note->text().contains(QString::fromUtf8(c.cause))) << note->text().toStdString();
        auto* memo = Child<QPlainTextEdit>(*form, "HeaderMemo");
        auto* shortHeader = Child<QLineEdit>(*form, "ShortHeader");
        EXPECT_TRUE(memo->toPlainText().isEmpty()) << "no lines of another server";
        // Typed keys change neither field. Both stay empty, and nothing is left pending.
        QTest::keyClicks(memo, QStringLiteral("Firma"));
        QTest::keyClicks(shortHeader, QStringLiteral("F"));
        EXPECT_TRUE(memo->toPlainText().isEmpty());
        EXPECT_TRUE(shortHeader->text().isEmpty());
        EXPECT_FALSE(form->PendingChanges());

        // Save succeeds, and it leaves the file's bytes as they were, or leaves the file absent.
        EXPECT_TRUE(form->Save());
        if (c.content)
            EXPECT_EQ(ReadAll(Login("FS2", "VELDAR.HEA")), *c.content);
        else
            EXPECT_FALSE(fs::exists(Login("FS2", "VELDAR.HEA")));
        EXPECT_TRUE(form->close());
        // Still only the single start-up message, so closing asked nothing.
        EXPECT_EQ(prompt->messages.size(), 1u) << "closing asks nothing";
    }

    // The next server's header is read and editable again.
    auto form = StartOn(QStringLiteral("FS2"));
    // Switching to FS1 reads its header. The memo is editable again, the note is hidden, and the
    // text is FS1's own line.
    ChooseServer(*form, QStringLiteral("FS1"));
    EXPECT_TRUE(form->HeaderLoaded());
    EXPECT_FALSE(Child<QPlainTextEdit>(*form, "HeaderMemo")->isReadOnly());
    EXPECT_TRUE(Child<QLabel>(*form, "HeaderNote")->isHidden());
    EXPECT_EQ(Child<QPlainTextEdit>(*form, "HeaderMemo")->toPlainText(), QStringLiteral("Firma FS1"));
}

// A telsrv.cfg that exists but cannot be read is shown as such, its page cannot be edited and saving leaves it
// alone: an empty page saved over it would lose every station and both folders. A missing one is made anew.
TEST_F(OrtconfTest, AnUnreadableTerminalSettingsFileIsShownAsSuchAndNeverOverwritten) {
    const auto tooLarge = [this] {
        fs::remove(Telsrv("FS1"));
        writeFile(Telsrv("FS1"), "");
        // 5ull << 30 is 5368709120 bytes, set by resizing an empty file, so the file takes almost
        // no disk space.
        fs::resize_file(Telsrv("FS1"), 5ull << 30); // sparse
    };
    const auto aFolder = [this] {
        fs::remove(Telsrv("FS1"));
        fs::create_directory(Telsrv("FS1"));
    };
    // Two unreadable forms: an oversized file and a folder at the file's path.
    const std::pair<const char*, std::function<void()>> unreadable[] = {{"5 GB", tooLarge}, {"a folder", aFolder}};
    for (const auto& [what, make] : unreadable) {
        SCOPED_TRACE(what);
        make();
        auto form = StartOn(QStringLiteral("FS1"));
        form->show();
        ASSERT_TRUE(form->SelectNode(QStringLiteral("Morvane")));
        auto* note = Child<QLabel>(*form, "TerminalNote");
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains(QStringLiteral("\\\\FS1\\SYS\\ETC\\telsrv.cfg")))
            << note->text().toStdString();
        // Every terminal control is disabled: both folder fields, the password, the station list
        // and the add button.
        for (const char* control : {"Password", "Download", "Upload", "Stations", "AddStationBtn"})
            EXPECT_FALSE(Child<QWidget>(*form, control)->isEnabled()) << control;
        // Typing into the disabled password and triggering the add action open no dialog and leave
        // nothing pending.
        QTest::keyClicks(Child<QLineEdit>(*form, "Password"), QStringLiteral("tajne"));
        Child<QAction>(*form, "Dodaj1")->trigger();
        EXPECT_TRUE(effects->dialogTitles.empty());
        EXPECT_FALSE(form->PendingChanges());
        EXPECT_TRUE(form->Save());
        EXPECT_TRUE(form->close());
        // The oversized file keeps its exact size, or the folder is still a folder.
        if (fs::is_regular_file(Telsrv("FS1")))
            EXPECT_EQ(fs::file_size(Telsrv("FS1")), 5ull << 30);
        else
            EXPECT_TRUE(fs::is_directory(Telsrv("FS1")));
        EXPECT_TRUE(prompt->messages.empty());
        // Removed so the next case, and the part after the loop, start without the file.
        fs::remove_all(Telsrv("FS1"));
    }

    // With the file absent there is no note. Saving writes a new file in the writer's layout with
    // the typed password and empty folders.
    auto form = StartOn(QStringLiteral("FS1"));
    EXPECT_TRUE(Child<QLabel>(*form, "TerminalNote")->isHidden());
    Child<QLineEdit>(*form, "Password")->setText(QStringLiteral("Tajne1"));
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "; Konfiguracja Morvane\r\n;\r\ndownload=\r\nupload=\r\npassword=Tajne1\r\n");
}

// Changes waiting behind a page's own "Zastosuj" are changes too: the close question asks about them and
// "Zapisz" applies them.
TEST_F(OrtconfTest, PendingContextAndMailChangesAreAskedAboutOnCloseAndAppliedBySaving) {
    struct Case {
        const char* what;
        const char* server;
        std::function<void(TMainForm&)> change;
        std::function<bool(const TMainForm&)> applied;
    };
    const Case cases[] = {
        {"a container unticked on the bindery context page", "FS1",
         [](TMainForm& form) {
             // CheckByName ticks the named container and returns its item. Unticking it leaves a
             // change waiting on the context page.
             Child<kelmo::netware::TNWObjectsTree>(form, "ContextTree")
                 ->CheckByName("Acme")
                 ->setCheckState(0, Qt::Unchecked);
         },
         [this](const TMainForm&) {
             // Applied means AUTOEXEC.NCF gained a Set Bindery Context line holding only
             // Sales.Acme.
             return ReadAll(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF") ==
                    "mount all\r\nSet Bindery Context = Sales.Acme;\r\n";
         }},
        {"a user ticked on the mail page", "FS2",
         [](TMainForm& form) {
             auto* users = Child<kelmo::netware::TNWObjectsTree>(form, "MailUsers");
             // An ASSERT inside a lambda returns only from the lambda, so a missing user ends just
             // this change, not the whole test.
             ASSERT_NE(users->SelectByName("JNOWAK"), nullptr);
             users->SelectByName("JNOWAK")->setCheckState(0, Qt::Checked);
         },
         [](const TMainForm& form) { return IsMailUser(form.ShownConnRef(), "JNOWAK"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt->messages.clear();
        auto form = StartOn(QString::fromLatin1(c.server));
        c.change(*form);
        EXPECT_TRUE(form->PendingChanges());
        // Cancel keeps the window open. The close question still counts the waiting change, though
        // nothing has been applied yet.
        prompt->answer(PromptButton::Cancel);
        EXPECT_FALSE(form->close());
        ASSERT_EQ(prompt->messages.size(), 1u);
        EXPECT_EQ(prompt->messages[0].text,
                  QStringLiteral("Parametry zostały zmodyfikowane.\rCzy chcesz zapisać zmiany?"));
        EXPECT_FALSE(c.applied(*form));

        // The toolbar save button applies the change waiting behind the page's own apply button.
        Child<QToolButton>(*form, "SaveBtn")->click();
        EXPECT_TRUE(c.applied(*form));
        EXPECT_FALSE(form->PendingChanges());
        EXPECT_TRUE(form->close());
        // Closing after the save asks nothing, so the message count stays at one.
        EXPECT_EQ(prompt->messages.size(), 1u) << prompt->messages.back().text.toStdString();
    }

    // Applied with its own button, the mail page has nothing left to ask about.
    auto form = StartOn(QStringLiteral("FS2"));
    Child<kelmo::netware::TNWObjectsTree>(*form, "MailUsers")->SelectByName("JNOWAK")->setCheckState(0, Qt::Unchecked);
    // The page's own apply button applies the unticking, and no change remains pending.
    Child<QPushButton>(*form, "MailAplyBtn")->click();
    EXPECT_FALSE(IsMailUser(form->ShownConnRef(), "JNOWAK"));
    EXPECT_FALSE(form->PendingChanges());
}

// Without any server and with the login offer given up, the program ends with the exit code the offer asked for,
// and no second box follows it.
TEST_F(OrtconfTest, GivingUpTheLoginOfferEndsTheProgramWithItsExitCode) {
    // Both servers are logged out, so the window finds no connection when it starts.
    ASSERT_EQ(client->logout(attachTo("FS1")), 0);
    ASSERT_EQ(client->logout(attachTo("FS2")), 0);
    // Abort is the answer to the login offer.
    prompt->answer(PromptButton::Abort);
    TMainForm form;
    EXPECT_FALSE(form.Start(QStringLiteral("FS1")));
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_TRUE(prompt->messages[0].text.startsWith(QStringLiteral("No connections found.")));
    // The exit code 2 is recorded by the scripted effects rather than ending the test process.
    EXPECT_EQ(effects->exitCodes, std::vector<int>{2});
}

TEST_F(OrtconfTest, ASeventhHeaderLineIsRefusedAsItIsTyped) {
    auto form = StartOn(QStringLiteral("FS1"));
    auto* memo = Child<QPlainTextEdit>(*form, "HeaderMemo");
    // Six lines already, so Return at the end would start a seventh.
    const QString six = QStringLiteral("1\n2\n3\n4\n5\n6");
    memo->setPlainText(six);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    // The key is refused and one message is shown.
    EXPECT_EQ(memo->toPlainText(), six);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Nagłówek może mieć maksymalnie 6 lini."));

    // A pasted block that would make more lines is refused whole; typing within six lines goes on.
    memo->moveCursor(QTextCursor::Start);
    // Two line breaks pasted at the start would give eight lines. The whole paste is refused, with
    // a second message.
    memo->insertPlainText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(memo->toPlainText(), six);
    EXPECT_EQ(prompt->messages.size(), 2u);
    QTest::keyClicks(memo, QStringLiteral("x"));
    // A character without a line break is accepted even though the memo is full.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("x") + six);

    EXPECT_TRUE(form->Save());
    const std::vector<std::string> saved = ReadShellHeader(Login("FS1", "VELDAR.HEA").string()).Lines();
    // The typed x joins the first line, so six lines are saved.
    EXPECT_EQ(saved, (std::vector<std::string>{"x1", "2", "3", "4", "5", "6"}));
}

// What the screen shows is what is saved: a text edit takes no more than its line in VELDAR.CFG can carry.
TEST_F(OrtconfTest, TextEditsHoldNoMoreThanTheFileCanCarry) {
    auto form = StartOn(QStringLiteral("FS1"));
    auto* loginServer = Child<QLineEdit>(*form, "loginServer");
    loginServer->setText(QString(300, QLatin1Char('S')));
    // A 255-character line minus the 8 characters of "DSERVER=" leaves 247 for the value, and the
    // 300 typed characters are cut to that.
    EXPECT_EQ(loginServer->text().size(), 255 - 8); // "DSERVER=" and the value
    auto* switcher = Child<QLineEdit>(*form, "switcherDirectory");
    switcher->setText(QString(300, QLatin1Char('A')));
    // 255 minus the 7 characters of "ALC=/D-" leaves 248.
    EXPECT_EQ(switcher->text().size(), 255 - 7); // "ALC=/D-" and the value
    EXPECT_TRUE(form->Save());
    const TShellSettings saved = ReadShellSettings(Login("FS1", "VELDAR.CFG").string());
    // The saved values equal what the fields show.
    EXPECT_EQ(saved.loginServer, loginServer->text().toStdString());
    EXPECT_EQ(saved.switcherDirectory, switcher->text().toStdString());
}

TEST_F(OrtconfTest, HistoryPathAndMinimalVersionDriveTheirBoxes) {
    auto form = StartOn(QStringLiteral("FS1"));
    auto* historyPath = Child<QLineEdit>(*form, "historyPath");
    auto* history = Child<QCheckBox>(*form, "history");
    historyPath->setText(QStringLiteral("SYS:LOG"));
    // Typing a history path ticks the box, and clearing the path unticks it.
    EXPECT_TRUE(history->isChecked());
    historyPath->clear();
    EXPECT_FALSE(history->isChecked());
    auto* minimal = Child<QCheckBox>(*form, "minimalVersion");
    auto* responder = Child<QCheckBox>(*form, "loadResponder");
    minimal->setChecked(true);
    // The minimal version disables the responder box, and unticking the minimal version enables it
    // again.
    EXPECT_FALSE(responder->isEnabled());
    minimal->setChecked(false);
    EXPECT_TRUE(responder->isEnabled());
    EXPECT_TRUE(form->ConfigModified());
}

TEST_F(OrtconfTest, TerminalStationsAreAddedChangedDeletedAndSaved) {
    auto form = StartOn(QStringLiteral("FS1"));
    auto* stations = Child<QTreeWidget>(*form, "Stations");
    // The fixture's terminal file holds one station.
    ASSERT_EQ(stations->topLevelItemCount(), 1);
    EXPECT_EQ(Child<QLineEdit>(*form, "Password")->echoMode(), QLineEdit::Password);

    // answerDialog queues this answer for the next dialog the effects run.
    effects->answerDialog(EnterStation("2", "AA", "Nowa"));
    Child<QToolButton>(*form, "AddStationBtn")->click();
    ASSERT_EQ(stations->topLevelItemCount(), 2);
    // In the list the network is padded to 8 hexadecimal digits and the node to 12.
    EXPECT_EQ(stations->topLevelItem(1)->text(0), QStringLiteral("00000002,0000000000AA"));
    effects->answerDialog([](QDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "Network")->text(), QStringLiteral("1")); // zero-padded, shown bare
        EXPECT_EQ(Child<QLineEdit>(dialog, "Node")->text(), QStringLiteral("0000000080C8"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "Description")->text(), QStringLiteral("Sekretariat"));
        return EnterStation("2", "AA", "Nowa")(dialog);
    });
    // Double-clicking the first station opens the same dialog filled with its values. The answer
    // then changes that station to the same values as the added one.
    emit stations->itemDoubleClicked(stations->topLevelItem(0), 0);
    // Both dialog runs went through the scripted effects and are recorded by their titles.
    EXPECT_EQ(effects->dialogTitles, (std::vector<QString>{"TKWSStationDlg", "TKWSStationDlg"}));

    stations->setCurrentItem(stations->topLevelItem(1));
    // No on the delete question keeps both stations. Yes, given through the menu action, deletes
    // the selected second station.
    prompt->answer(PromptButton::No);
    Child<QToolButton>(*form, "DeleteStationBtn")->click();
    EXPECT_EQ(stations->topLevelItemCount(), 2);
    prompt->answer(PromptButton::Yes);
    Child<QAction>(*form, "Skasuj1")->trigger();
    EXPECT_EQ(prompt->messages.back().text, QStringLiteral("Czy chcesz skasować stację z listy?"));
    EXPECT_TRUE(form->TerminalModified());

    EXPECT_TRUE(form->Save());
    EXPECT_FALSE(form->TerminalModified());
    // The file is rewritten in the writer's layout. The edited station keeps its third field, 1,
    // and the download folder comes from the hand-written file.
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "; Konfiguracja Morvane\r\n;\r\ndownload=SYS:D\r\nupload=\r\npassword=\r\n"
                                      "00000002,0000000000AA,1,Nowa\r\n");

    stations->setCurrentItem(stations->topLevelItem(0));
    prompt->answer(PromptButton::Yes);
    Child<QToolButton>(*form, "DeleteStationBtn")->click();
    EXPECT_TRUE(form->Save());
    // With the last station deleted, only the comment and setting lines remain.
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "; Konfiguracja Morvane\r\n;\r\ndownload=SYS:D\r\nupload=\r\npassword=\r\n");
}

// A "=" in a description would make the station's line read back as a setting: the station would vanish.
TEST_F(OrtconfTest, AStationDescriptionWithAnEqualsSignIsRefusedByTheDialog) {
    auto form = StartOn(QStringLiteral("FS1"));
    effects->answerDialog([this](QDialog& dialog) {
        // The first OK with "=" in the description is refused and the dialog stays open. The
        // answer then retries with a valid description.
        EXPECT_EQ(EnterStation("1", "80C9", "Pokój=12")(dialog), QDialog::Rejected) << "OK kept the dialog open";
        EXPECT_EQ(prompt->messages.size(), 1u);
        return EnterStation("1", "80C9", "Pokój 12")(dialog);
    });
    Child<QToolButton>(*form, "AddStationBtn")->click();
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Opis stacji nie może zawierać znaku \"=\"."));
    EXPECT_TRUE(form->Save());
    const TTerminalSettings saved = ReadTerminalSettingsFile(Telsrv("FS1").string());
    // Two stations are saved, the fixture's and the new one, and the description is stored in
    // Windows-1250.
    ASSERT_EQ(saved.Stations().size(), 2u);
    EXPECT_EQ(saved.Stations()[1].description, kelmo::base::Utf8ToCp1250("Pokój 12"));
}

// What telsrv.cfg cannot hold is refused where it is typed, with what is wrong and the limit, not written as
// "?" or cut; a pasted line break is the space the field shows, and that is what is saved.
TEST_F(OrtconfTest, TheStationDialogRefusesWhatTheFileCannotHoldAndSaysWhy) {
    // MaxStationDescription characters long. The refusal cases below expect their message to name
    // 1002 as the limit.
    const QString longest(static_cast<qsizetype>(MaxStationDescription), QLatin1Char('d'));
    const struct {
        const char* what;
        QString typed;
        QString refusal; // a part of the message shown under the field and on OK; empty: accepted
        std::string saved;
    } cases[] = {
        {"letters outside Windows-1250", QStringLiteral("Biuro 中文 ☃"), QStringLiteral("中文☃"), {}},
        {"a character outside the basic plane", QStringLiteral("Biuro 😀"), QStringLiteral("😀"), {}},
        {"5000 characters", QString(5000, QLatin1Char('d')), QStringLiteral("najwyżej 1002 znaki (wpisano 5000)"), {}},
        {"one character too many", longest + QLatin1Char('d'), QStringLiteral("najwyżej 1002 znaki"), {}},
        {"the longest description", longest, {}, longest.toStdString()},
        {"Polish letters", QStringLiteral("Księgowość"), {}, kelmo::base::Utf8ToCp1250("Księgowość")},
        {"pasted line breaks", QStringLiteral("Biuro\r\npokój\n12"), {}, kelmo::base::Utf8ToCp1250("Biuro pokój 12")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = StartOn(QStringLiteral("FS1"));
        prompt->messages.clear();
        QString shownUnder;
        QString fieldText;
        int firstResult = -1;
        // Tries the case's text and records the note under the field and the field's text. When
        // that is refused, the answer retries with "Biuro", so the dialog always ends accepted and
        // a second station is always added.
        effects->answerDialog([&](QDialog& dialog) {
            firstResult = EnterStation("1", "80C9", c.typed)(dialog);
            auto* problem = Child<QLabel>(dialog, "DescriptionProblem");
            shownUnder = problem->isHidden() ? QString() : problem->text();
            fieldText = Child<QLineEdit>(dialog, "Description")->text();
            if (firstResult == QDialog::Accepted)
                return firstResult;
            return EnterStation("1", "80C9", QStringLiteral("Biuro"))(dialog);
        });
        Child<QToolButton>(*form, "AddStationBtn")->click();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(firstResult, QDialog::Accepted);
            EXPECT_TRUE(shownUnder.isEmpty()) << shownUnder.toStdString();
            EXPECT_TRUE(prompt->messages.empty());
            // The lengths are compared in characters after decoding Windows-1250. Three pasted
            // line breaks become three spaces, and the field holds the same 14 characters that are
            // saved.
            EXPECT_EQ(fieldText.size(), kelmo::gui::fromCp1250(c.saved).size()) << "the field shows what is saved";
        } else {
            EXPECT_EQ(firstResult, QDialog::Rejected) << "OK kept the dialog open";
            EXPECT_TRUE(shownUnder.contains(c.refusal)) << shownUnder.toStdString();
            ASSERT_EQ(prompt->messages.size(), 1u);
            // The message shown on OK is the same text as the note under the field.
            EXPECT_EQ(prompt->messages[0].text, shownUnder);
        }
        EXPECT_TRUE(form->Save());
        const std::vector<TTerminalStation> saved = ReadTerminalSettingsFile(Telsrv("FS1").string()).Stations();
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[1].description, c.refusal.isEmpty() ? c.saved : std::string("Biuro"));
        // Restores the fixture's file so the next case again starts with one station.
        writeFile(Telsrv("FS1"), "download=SYS:D\r\n1,80C8,1,Sekretariat\r\n");
    }
}

TEST_F(OrtconfTest, MorvaneTabsThroughEachFolderAndItsButtonThenThePassword) {
    auto form = StartOn(QStringLiteral("FS1"));
    QWidget* expected[] = {Child<QWidget>(*form, "Download"), Child<QWidget>(*form, "DownloadDirBtn"),
                           Child<QWidget>(*form, "Upload"),   Child<QWidget>(*form, "UploadDirBtn"),
                           Child<QWidget>(*form, "Password"), Child<QWidget>(*form, "Stations")};
    // Follows the focus chain to the next widget that accepts Tab focus, skipping those that do
    // not.
    auto nextTabStop = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while ((widget->focusPolicy() & Qt::TabFocus) == 0);
        return widget;
    };
    // Each widget in the array must be followed by the next: a folder field, its button, the other
    // folder, its button, the password, then the list.
    for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
        EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << expected[i]->objectName().toStdString();

    // The station dialog's description has room for a description.
    effects->answerDialog([](QDialog& dialog) {
        dialog.adjustSize();
        auto* description = Child<QLineEdit>(dialog, "Description");
        // At least 40 average characters wide once the dialog is laid out.
        EXPECT_GE(description->width(), description->fontMetrics().averageCharWidth() * 40);
        return int(QDialog::Rejected);
    });
    Child<QToolButton>(*form, "AddStationBtn")->click();
    EXPECT_EQ(Child<QTreeWidget>(*form, "Stations")->topLevelItemCount(), 1);
}

TEST_F(OrtconfTest, MailUsersAreCheckedAppliedAndShownAgain) {
    auto form = StartOn(QStringLiteral("FS2"));
    auto* users = Child<kelmo::netware::TNWObjectsTree>(*form, "MailUsers");
    ASSERT_GE(users->topLevelItemCount(), 2);
    // Ticks every user and applies the page. No message means no user failed.
    Child<QPushButton>(*form, "CheckAllBtn")->click();
    Child<QPushButton>(*form, "MailAplyBtn")->click();
    EXPECT_TRUE(prompt->messages.empty()) << prompt->messages.back().text.toStdString();
    EXPECT_TRUE(IsMailUser(form->ShownConnRef(), "JNOWAK"));

    // Shown again from the server: every user checked.
    ChooseServer(*form, QStringLiteral("FS1"));
    ChooseServer(*form, QStringLiteral("FS2"));
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        EXPECT_EQ(users->topLevelItem(i)->checkState(0), Qt::Checked);
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(OrtconfTest, BinderyContextKeepsUnknownContextsAndSavingAppliesIt) {
    // FS1's Bindery Context parameter is set to a list that includes a context not found in the
    // tree.
    kelmo::netware::emulation::NetworkAdmin(client->network())
        .setParameter("FS1", "Bindery Context", "Sales.Acme;Gone.Acme;");
    auto form = StartOn(QStringLiteral("FS1"));
    auto* edit = Child<QLineEdit>(*form, "ContextEdit");
    auto* tree = Child<kelmo::netware::TNWObjectsTree>(*form, "ContextTree");
    auto* apply = Child<QPushButton>(*form, "ContextApplyBtn");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("Sales.Acme;Gone.Acme;")); // a context outside the tree is kept
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();
    QTreeWidgetItem* acme = tree->CheckByName("Acme");
    ASSERT_NE(acme, nullptr);
    // The ticked container is placed first, in tree order. Contexts the tree does not know stay at
    // the end.
    EXPECT_EQ(edit->text(), QStringLiteral("Acme;Sales.Acme;Gone.Acme;")); // in tree order
    EXPECT_TRUE(apply->isEnabled());
    acme->setCheckState(0, Qt::Unchecked);
    // Unticking returns the list to the server's value, so apply is disabled again.
    EXPECT_FALSE(apply->isEnabled()) << "back to what the server holds";
    tree->CheckByName("Acme");

    // Save applies the list by appending a Set line to AUTOEXEC.NCF and keeps the previous file as
    // AUTOEXEC.BAK.
    EXPECT_TRUE(form->Save());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(ReadAll(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"),
              "mount all\r\nSet Bindery Context = Acme;Sales.Acme;Gone.Acme;\r\n");
    EXPECT_EQ(ReadAll(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), "mount all\r\n");

    ChooseServer(*form, QStringLiteral("FS2"));
    // FS2 shows no context tree.
    EXPECT_TRUE(tree->isHidden());
}

// A change of the context list stays on the screen while other pages are shown, and what the screen shows is
// what saving applies: leaving and returning to the page neither disables "&Zastosuj" nor drops the change.
TEST_F(OrtconfTest, AContextChangeSurvivesLeavingThePageAndIsSaved) {
    auto form = StartOn(QStringLiteral("FS1"));
    ASSERT_TRUE(form->SelectNode(QStringLiteral("Bindery Context")));
    Child<kelmo::netware::TNWObjectsTree>(*form, "ContextTree")->CheckByName("Acme")->setCheckState(0, Qt::Unchecked);
    auto* apply = Child<QPushButton>(*form, "ContextApplyBtn");
    ASSERT_TRUE(apply->isEnabled());
    // Leaving for another page and coming back keeps both the unticked box and the enabled apply
    // button.
    ASSERT_TRUE(form->SelectNode(QStringLiteral("Morvane")));
    ASSERT_TRUE(form->SelectNode(QStringLiteral("Bindery Context")));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadAll(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"),
              "mount all\r\nSet Bindery Context = Sales.Acme;\r\n");
}

TEST_F(OrtconfTest, ABinderyServersContextPageSaysWhyItHasNothingToSet) {
    auto form = StartOn(QStringLiteral("FS2"));
    form->show();
    ASSERT_TRUE(form->SelectNode(QStringLiteral("Bindery Context")));
    // On FS2, a bindery server, the context page shows a non-empty note instead of the tree.
    auto* note = Child<QLabel>(*form, "NotNdsNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(note->text().isEmpty());
    EXPECT_FALSE(Child<QWidget>(*form, "ContextTree")->isVisible());

    // Switching to FS1 hides the note and shows the tree again.
    ChooseServer(*form, QStringLiteral("FS1"));
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(Child<QWidget>(*form, "ContextTree")->isVisible());
}

// Once the window is usable the keys go to the parameter tree, and a screen reader can name every control that
// takes the focus, on every page and in the station dialog.
TEST_F(OrtconfTest, TheTreeHasTheFocusAndEveryFocusableControlHasANameAndARole) {
    TMainForm form;
    // Shown before Start, so the focus can be checked once the queued events have been processed.
    form.show();
    ASSERT_TRUE(form.Start(QStringLiteral("FS1")));
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), Tree(form));
    QTest::keyClick(Tree(form), Qt::Key_Down);
    // Down from the first node moves to the second top-level node, so the tree really receives the
    // keys.
    EXPECT_EQ(Tree(form)->currentItem()->text(0), QStringLiteral("Kalvor dla NetWare"));

    QStringList unnamed;
    // Selects every node in turn so the controls of each page are checked. Each unnamed control is
    // listed only once.
    for (QTreeWidgetItemIterator it(Tree(form)); *it; ++it) {
        Tree(form)->setCurrentItem(*it);
        for (const QString& control : kelmo::testing::UnnamedFocusableControls(&form))
            if (!unnamed.contains(control))
                unnamed << control;
    }
    // The station dialog is shown inside its scripted run so its focusable controls are checked
    // too.
    effects->answerDialog([&unnamed](QDialog& dialog) {
        dialog.show();
        unnamed << kelmo::testing::UnnamedFocusableControls(&dialog);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(form.SelectNode(QStringLiteral("Morvane")));
    Child<QToolButton>(form, "AddStationBtn")->click();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

TEST(TNetGradient, FewColoursPaintWithoutDividingByZeroAndManyRunFromBeginToEnd) {
    TNetGradient gradient;
    gradient.resize(200, 25);
    gradient.SetBeginColor(QColor(0, 0, 0));
    gradient.SetEndColor(QColor(255, 255, 255));
    // Zero and one colour both give a single band, and the bottom-right pixel still has the begin
    // colour.
    for (const int count : {0, 1}) {
        gradient.SetNumberOfColors(static_cast<std::uint8_t>(count));
        EXPECT_EQ(gradient.BandCount(), 1);
        QImage image(gradient.size(), QImage::Format_RGB32);
        gradient.render(&image);
        EXPECT_EQ(image.pixelColor(199, 24), QColor(0, 0, 0));
    }
    gradient.SetNumberOfColors(255);
    EXPECT_EQ(gradient.BandColor(0), QColor(0, 0, 0));
    EXPECT_EQ(gradient.BandColor(254), QColor(255, 255, 255));
    // Band 128 on a width of 200 starts at 128 * 200 / 255 = 25600 / 255, which is 100 in integer
    // division.
    EXPECT_EQ(gradient.BandLeft(128, 200), 128 * 200 / 255);
    gradient.SetFillDirection(TNetGradient::FillDirection::RightToLeft);
    // Right to left reverses the bands, so band 0 takes the end colour.
    EXPECT_EQ(gradient.BandColor(0), QColor(255, 255, 255));
}

// The station dialog itself, run through the real modal loop of the effects (no scripted effects here).
TEST(TKWSStationDlg, PadsTheAddressAndAllowsOkOnlyWithEveryField) {
    ScriptedPromptGuard prompt;
    // The network "00000000" is zero, which shows as an empty field, so OK starts disabled.
    TTerminalStation station{"00000000", "0000000000AB", "x"};
    bool checked = false;
    // The dialog runs its real modal loop, and this single shot fires inside it.
    QTimer::singleShot(0, [&checked] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog is open";
            return;
        }
        auto* network = Child<QLineEdit>(*dialog, "Network");
        auto* node = Child<QLineEdit>(*dialog, "Node");
        auto* description = Child<QLineEdit>(*dialog, "Description");
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_EQ(network->text(), QString()); // zero shows empty
        EXPECT_FALSE(ok->isEnabled());
        QString typed = QStringLiteral("G1");
        int at = 0;
        // "G1" contains a digit that is not hexadecimal, so it is invalid.
        EXPECT_EQ(node->validator()->validate(typed, at), QValidator::Invalid); // hexadecimal only
        typed = QStringLiteral("1234567890ABC");
        // Thirteen digits exceed the node's limit of 12.
        EXPECT_EQ(node->validator()->validate(typed, at), QValidator::Invalid); // at most 12 digits
        network->setText(QStringLiteral("1"));
        node->setText(QStringLiteral("80C8"));
        description->clear();
        // An empty description keeps OK disabled even with the network and node filled.
        EXPECT_FALSE(ok->isEnabled());
        description->setText(QStringLiteral("Pokój"));
        EXPECT_TRUE(ok->isEnabled());
        checked = true;
        ok->click();
    });
    ASSERT_TRUE(TKWSStationDlg().Execute(station));
    EXPECT_TRUE(checked);
    // The network "1" is padded to 8 digits and the node "80C8" to 12, giving
    // "00000001,0000000080C8".
    EXPECT_EQ(station.Address(), "00000001,0000000080C8");
    EXPECT_EQ(station.description, kelmo::base::Utf8ToCp1250("Pokój"));
}

// Another program logs a server out (nwemu logout FS1): choosing it is announced as a broken connection, the
// list is scanned again, and no server's values are shown under another's name.
TEST_F(OrtconfTest, AServerLoggedOutMeanwhileIsAnnouncedAndNotShown) {
    auto form = StartOn(QStringLiteral("FS2"));
    // A second client over the same network and workstation files logs FS1 out behind the form's
    // back.
    kelmo::netware::emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    kelmo::netware::NWConnRef fs1 = 0;
    ASSERT_EQ(other.attachToServer("FS1", fs1), 0);
    ASSERT_EQ(other.logout(fs1), 0);
    ChooseServer(*form, QStringLiteral("FS1"));
    ASSERT_FALSE(prompt->messages.empty());
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Connection to server FS1 broken !"));
    EXPECT_EQ(form->ServerName(), "FS2");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("FS2 - Konfiguracja parametrów Kelmo Ortana 2.0"));
    auto* servers = Child<QComboBox>(*form, "Servers");
    // The rescanned list holds only FS2.
    EXPECT_EQ(servers->count(), 1) << "the list was scanned again";
    EXPECT_EQ(servers->currentText(), QStringLiteral("FS2"));
    EXPECT_EQ(Child<QLineEdit>(*form, "loginServer")->text(), QStringLiteral("FS2"));
}

// The shown server logged out while its values were being edited: "Zapisz" writes nothing anywhere, keeps the
// edit, and offers a new login; after it the edit is saved where it belongs.
TEST_F(OrtconfTest, ASaveAfterTheShownServersLogoutOffersALoginAndKeepsTheWork) {
    auto form = StartOn(QStringLiteral("FS1"));
    auto* loginServer = Child<QLineEdit>(*form, "loginServer");
    loginServer->setText(QStringLiteral("INNY"));
    kelmo::netware::emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    kelmo::netware::NWConnRef fs1 = 0;
    ASSERT_EQ(other.attachToServer("FS1", fs1), 0);
    ASSERT_EQ(other.logout(fs1), 0);
    const std::string before = ReadAll(Login("FS1", "VELDAR.CFG"));

    // Ok answers the broken-connection message, and No declines the new login.
    prompt->answer(PromptButton::Ok);
    prompt->answer(PromptButton::No); // no new login
    EXPECT_FALSE(form->Save());
    ASSERT_GE(prompt->messages.size(), 2u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Connection to server FS1 broken !"));
    EXPECT_EQ(prompt->messages[1].text, QStringLiteral("Zalogować się ponownie do serwera FS1?"));
    EXPECT_EQ(ReadAll(Login("FS1", "VELDAR.CFG")), before);
    // FS2's file did not receive the edit either.
    EXPECT_EQ(ReadAll(Login("FS2", "VELDAR.CFG")).find("INNY"), std::string::npos);
    EXPECT_EQ(loginServer->text(), QStringLiteral("INNY"));
    EXPECT_TRUE(form->ConfigModified());
    EXPECT_EQ(form->ServerName(), "FS1");

    // Ok, then Yes: the login dialog runs with FS1 preselected and logs in with the test password.
    prompt->answer(PromptButton::Ok);
    prompt->answer(PromptButton::Yes);
    effects->answerDialog([](QDialog& dialog) {
        auto& login = static_cast<kelmo::netware::TLoginDialog&>(dialog);
        EXPECT_EQ(login.serverBox()->currentText(), QStringLiteral("FS1"));
        login.userEdit()->setText(QStringLiteral("Admin.Acme"));
        login.passwordEdit()->setText(QString::fromLatin1(kelmo::netware::testing::TestPassword));
        login.accept();
        return login.result();
    });
    // After the new login, the save writes FS1's file, and nothing is left modified.
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadShellSettings(Login("FS1", "VELDAR.CFG").string()).loginServer, "INNY");
    EXPECT_FALSE(form->ConfigModified());
}

// An ordinary user of the server reads the shell's settings but may not change them: the save is refused with
// the server's reason and the file stays as it was.
TEST_F(OrtconfTest, AnOrdinaryUserIsRefusedWithTheServersReason) {
    kelmo::netware::NWConnRef fs2 = 0;
    ASSERT_EQ(client->attachToServer("FS2", fs2), 0);
    // The same client logs into FS2 as the ordinary user before the form starts.
    ASSERT_EQ(client->login(fs2, "JNOWAK", kelmo::netware::testing::TestPassword), 0);
    const std::string before = ReadAll(Login("FS2", "VELDAR.CFG"));
    auto form = StartOn(QStringLiteral("FS2"));
    EXPECT_EQ(Child<QLineEdit>(*form, "loginServer")->text(), QStringLiteral("FS2")) << "SYS:LOGIN is read by all";
    Child<QLineEdit>(*form, "loginServer")->setText(QStringLiteral("INNY"));
    prompt->messages.clear();
    EXPECT_FALSE(form->Save());
    bool refused = false;
    // Looks for 8982 in any recorded message, however the message around it is worded.
    for (const auto& message : prompt->messages)
        refused = refused || message.text.contains(QStringLiteral("8982"));
    EXPECT_TRUE(refused) << "the server's refusal is shown";
    EXPECT_EQ(ReadAll(Login("FS2", "VELDAR.CFG")), before);
    EXPECT_TRUE(form->ConfigModified());
}

} // namespace
