// ortconf's window on the real emulated network: start, page choice, saving order, the close question, the
// server switch, and the pages' own flows. Every message box goes through the scripted prompt.

#include "base/Utf8Text.h"
#include "config/ShellHeader.h"
#include "config/ShellSettings.h"
#include "config/TerminalSettings.h"
#include "config/ortconf/TBinderyContextPage.h"
#include "config/ortconf/TKWSStationDlg.h"
#include "config/ortconf/TMailPage.h"
#include "config/ortconf/TMainForm.h"
#include "config/ortconf/TNetGradient.h"
#include "config/ortconf/TShellPages.h"
#include "config/ortconf/TTerminalPage.h"
#include "config/server/MailUsers.h"
#include "config/server/ServerFiles.h"
#include "gui/ScriptedPrompt.h"
#include "netware/widgets/TNWConnRefBox.h"
#include "netware/widgets/TNWObjectsTree.h"
#include "tests/support/TestNetwork.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QValidator>

#include <fstream>
#include <sstream>

using namespace kelmo::config;
using kelmo::gui::PromptButton;
using kelmo::gui::ScriptedPromptGuard;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OrtconfTest : public kelmo::netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((dir / "cfg").string()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((dir / "cfg").string()));
        for (const char* server : {"FS1", "FS2"}) {
            const fs::path sys = serverFolder(server) / "SYS";
            fs::create_directories(sys / "LOGIN");
            fs::create_directories(sys / "ETC");
            fs::create_directories(sys / "SYSTEM");
            TShellHeader header;
            header.SetLines({std::string("Firma ") + server});
            WriteShellHeader(header, (sys / "LOGIN" / "VELDAR.HEA").string());
            TShellSettings settings;
            settings.loginServer = server;
            WriteShellSettings((sys / "LOGIN" / "VELDAR.CFG").string(), settings);
            // Written by hand, not in the writer's layout: any save of it would show.
            writeFile(sys / "ETC" / "telsrv.cfg", "download=SYS:D\r\n1,80C8,1,Sekretariat\r\n");
            writeFile(sys / "SYSTEM" / "AUTOEXEC.NCF", "mount all\r\n");
        }
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
    }

    fs::path Login(const std::string& server, const char* name) {
        return serverFolder(server) / "SYS" / "LOGIN" / name;
    }
    fs::path Telsrv(const std::string& server) { return serverFolder(server) / "SYS" / "ETC" / "telsrv.cfg"; }

    std::unique_ptr<TMainForm> StartOn(const QString& server) {
        auto form = std::make_unique<TMainForm>();
        EXPECT_TRUE(form->Start(server));
        return form;
    }

    void ChooseServer(TMainForm& form, const QString& name) {
        form.ServerBox()->setCurrentIndex(form.ServerBox()->findText(name, Qt::MatchFixedString));
    }

    ScriptedPromptGuard prompt;
};

TEST_F(OrtconfTest, StartsOnTheNamedServerOrElseOnTheFirstAttachedOne) {
    auto form = StartOn(QStringLiteral("fs2"));
    EXPECT_EQ(form->ServerName(), "FS2");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("FS2 - Konfiguracja parametrów Kelmo Ortana 2.0"));
    EXPECT_EQ(form->ShellPages()->LoginServerEdit()->text(), QStringLiteral("FS2"));
    EXPECT_TRUE(form->HeaderLoaded());
    EXPECT_FALSE(form->ConfigModified());

    auto other = StartOn(QStringLiteral("NOWHERE"));
    EXPECT_FALSE(other->ServerName().empty());
    EXPECT_EQ(other->ServerBox()->currentIndex(), 0);
    EXPECT_EQ(other->ParamTree()->currentItem()->text(0), QStringLiteral("Bindery Context"));
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(OrtconfTest, TheServerComesFromTheCommandLineElseFromTheSystemSetting) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QString::fromStdString((dir / "etc").string()));
    EXPECT_EQ(TMainForm::ServerToShow({}), QString());
    QSettings(QSettings::SystemScope, QStringLiteral("Kelmo"), QStringLiteral("Ortana"))
        .setValue(QStringLiteral("Server"), QStringLiteral("FS2"));
    EXPECT_EQ(TMainForm::ServerToShow({}), QStringLiteral("FS2"));
    EXPECT_EQ(TMainForm::ServerToShow({QStringLiteral("FS1")}), QStringLiteral("FS1"));
}

TEST_F(OrtconfTest, ANodeWithoutAPageListsItsChildrenAndEnterOnOneChoosesIt) {
    auto form = StartOn(QStringLiteral("FS1"));
    QTreeWidgetItem* start = form->ParamTree()->topLevelItem(2);
    ASSERT_EQ(start->text(0), QStringLiteral("Parametry startowe menu"));
    form->ParamTree()->setCurrentItem(start);
    EXPECT_EQ(form->Pages()->currentWidget(), form->ListPage());
    ASSERT_EQ(form->ListPage()->count(), 3);
    EXPECT_EQ(form->ShownPageCaption(), QStringLiteral("Parametry startowe menu"));

    form->ListPage()->setCurrentRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->ListPage(), &enter);
    EXPECT_EQ(form->ParamTree()->currentItem()->text(0), QStringLiteral("Logowanie"));
    EXPECT_EQ(form->Pages()->currentWidget(), form->ShellPages()->LoginPage());
    EXPECT_EQ(form->ShownPageCaption(), QStringLiteral("Logowanie"));
}

TEST_F(OrtconfTest, ClosingRightAfterStartAsksNothing) {
    auto form = StartOn(QStringLiteral("FS1"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(OrtconfTest, ChangedHeaderAsksOnCloseAndYesWritesHeaderAndConfigurationNotTheTerminalSettings) {
    auto form = StartOn(QStringLiteral("FS1"));
    const std::string configBefore = ReadAll(Login("FS1", "VELDAR.CFG"));
    fs::remove(Login("FS1", "VELDAR.CFG"));
    form->ShellPages()->HeaderMemo()->setPlainText(QStringLiteral("Nowy nagłówek"));
    EXPECT_TRUE(form->ConfigModified());

    prompt->answer(PromptButton::Yes);
    EXPECT_TRUE(form->close());
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Parametry zostały zmodyfikowane.\rCzy chcesz zapisać zmiany?"));
    EXPECT_EQ(ReadShellHeader(Login("FS1", "VELDAR.HEA").string()).Lines(),
              std::vector<std::string>{kelmo::base::Utf8ToCp1250("Nowy nagłówek")});
    EXPECT_EQ(ReadAll(Login("FS1", "VELDAR.CFG")), configBefore);
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "download=SYS:D\r\n1,80C8,1,Sekretariat\r\n");
}

TEST_F(OrtconfTest, DismissingOrAFailedSaveKeepsTheWindowOpenAndTheChanges) {
    auto form = StartOn(QStringLiteral("FS1"));
    form->ShellPages()->ShortHeaderEdit()->setText(QStringLiteral("X"));
    prompt->answer(PromptButton::Cancel);
    EXPECT_FALSE(form->close());

    // The login folder turns into a file: nothing can be written there.
    fs::remove_all(Login("FS1", "VELDAR.HEA").parent_path());
    writeFile(Login("FS1", "VELDAR.HEA").parent_path(), "");
    prompt->answer(PromptButton::Yes);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->ConfigModified());
    EXPECT_GE(prompt->messages.size(), 3u); // the question twice and the write error

    prompt->answer(PromptButton::No);
    EXPECT_TRUE(form->close());
}

TEST_F(OrtconfTest, SwitchingServerWithChangesAsksFirst) {
    auto form = StartOn(QStringLiteral("FS1"));
    form->ShellPages()->LoginServerEdit()->setText(QStringLiteral("INNY"));

    prompt->answer(PromptButton::Cancel);
    ChooseServer(*form, QStringLiteral("FS2"));
    EXPECT_EQ(form->ServerName(), "FS1");
    EXPECT_EQ(form->ServerBox()->currentText(), QStringLiteral("FS1"));
    EXPECT_TRUE(form->ConfigModified());

    prompt->answer(PromptButton::Yes);
    ChooseServer(*form, QStringLiteral("FS2"));
    EXPECT_EQ(form->ServerName(), "FS2");
    EXPECT_EQ(ReadShellSettings(Login("FS1", "VELDAR.CFG").string()).loginServer, "INNY");
    EXPECT_EQ(form->ShellPages()->LoginServerEdit()->text(), QStringLiteral("FS2"));
    EXPECT_FALSE(form->ConfigModified());
}

TEST_F(OrtconfTest, AnUnreadableConfigurationIsNotOverwrittenWithTheOtherServersValues) {
    writeFile(Login("FS2", "VELDAR.CFG"), std::string("\x77\x56\x34\x12\x01", 5));
    auto form = StartOn(QStringLiteral("FS1"));
    ChooseServer(*form, QStringLiteral("FS2"));
    EXPECT_EQ(form->ShellPages()->LoginServerEdit()->text(), QStringLiteral("FS1")); // kept from FS1
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadAll(Login("FS2", "VELDAR.CFG")), std::string("\x77\x56\x34\x12\x01", 5));

    form->ShellPages()->LoginServerEdit()->setText(QStringLiteral("FS2"));
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadShellSettings(Login("FS2", "VELDAR.CFG").string()).loginServer, "FS2");
}

TEST_F(OrtconfTest, AnUnreadableHeaderIsReportedAndNeverWritten) {
    writeFile(Login("FS2", "VELDAR.HEA"), "TORBEKA0");
    auto form = StartOn(QStringLiteral("FS2"));
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Błąd podczas odczytu nagłówka"));
    EXPECT_FALSE(form->HeaderLoaded());
    form->ShellPages()->HeaderMemo()->setPlainText(QStringLiteral("x"));
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadAll(Login("FS2", "VELDAR.HEA")), "TORBEKA0");
}

TEST_F(OrtconfTest, HistoryPathAndMinimalVersionDriveTheirBoxes) {
    auto form = StartOn(QStringLiteral("FS1"));
    TShellPages* shell = form->ShellPages();
    shell->HistoryPathEdit()->setText(QStringLiteral("SYS:LOG"));
    EXPECT_TRUE(shell->HistoryBox()->isChecked());
    shell->HistoryPathEdit()->clear();
    EXPECT_FALSE(shell->HistoryBox()->isChecked());
    shell->MinimalVersionBox()->setChecked(true);
    EXPECT_FALSE(shell->LoadResponderBox()->isEnabled());
    shell->MinimalVersionBox()->setChecked(false);
    EXPECT_TRUE(shell->LoadResponderBox()->isEnabled());
    EXPECT_TRUE(form->ConfigModified());
}

TEST_F(OrtconfTest, TerminalStationsAreAddedChangedDeletedAndSaved) {
    auto form = StartOn(QStringLiteral("FS1"));
    TTerminalPage* page = form->TerminalPage();
    ASSERT_EQ(page->Stations()->topLevelItemCount(), 1);
    EXPECT_EQ(page->PasswordEdit()->echoMode(), QLineEdit::Password);

    page->EditStation = [](TTerminalStation& station) {
        station = {"00000002", "0000000000AA", "Nowa"};
        return true;
    };
    page->AddStation();
    page->ChangeStation(page->Stations()->topLevelItem(0));
    page->Stations()->setCurrentItem(page->Stations()->topLevelItem(1));
    prompt->answer(PromptButton::No);
    page->DeleteStation();
    EXPECT_EQ(page->Stations()->topLevelItemCount(), 2);
    prompt->answer(PromptButton::Yes);
    page->DeleteStation();
    EXPECT_EQ(prompt->messages.back().text, QStringLiteral("Czy chcesz skasować stację z listy?"));
    EXPECT_TRUE(form->TerminalModified());

    EXPECT_TRUE(form->Save());
    EXPECT_FALSE(form->TerminalModified());
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "; Konfiguracja Morvane\r\n;\r\ndownload=SYS:D\r\nupload=\r\npassword=\r\n"
                                      "00000002,0000000000AA,1,Nowa\r\n");

    page->Stations()->setCurrentItem(page->Stations()->topLevelItem(0));
    prompt->answer(PromptButton::Yes);
    page->DeleteStation();
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(ReadAll(Telsrv("FS1")), "; Konfiguracja Morvane\r\n;\r\ndownload=SYS:D\r\nupload=\r\npassword=\r\n");
}

TEST_F(OrtconfTest, MailUsersAreCheckedAppliedAndShownAgain) {
    auto form = StartOn(QStringLiteral("FS2"));
    TMailPage* page = form->MailPage();
    ASSERT_GE(page->Users()->topLevelItemCount(), 2);
    page->CheckAll();
    EXPECT_TRUE(page->ApplyMailUsers()) << prompt->messages.back().text.toStdString();
    EXPECT_TRUE(IsMailUser(form->ShownConnRef(), "JNOWAK"));
    page->LoadMailUsers(form->ShownConnRef());
    for (int i = 0; i < page->Users()->topLevelItemCount(); ++i)
        EXPECT_EQ(page->Users()->topLevelItem(i)->checkState(0), Qt::Checked);
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(OrtconfTest, BinderyContextKeepsUnknownContextsAndSavingAppliesIt) {
    auto form = StartOn(QStringLiteral("FS1"));
    TBinderyContextPage* page = form->ContextPage();
    EXPECT_FALSE(page->ApplyEnabled());
    EXPECT_EQ(page->ContextEdit()->text(), QStringLiteral("Acme;Sales.Acme;")); // the server's, in tree order
    for (QTreeWidgetItemIterator it(page->Tree()); *it; ++it)
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();
    page->ShowContextList("Sales.Acme;Gone.Acme;");
    EXPECT_EQ(page->ContextEdit()->text(), QStringLiteral("Acme;Sales.Acme;Gone.Acme;"));
    EXPECT_TRUE(page->ApplyEnabled());
    QTreeWidgetItem* acme = page->Tree()->CheckByName("Acme");
    ASSERT_NE(acme, nullptr);
    acme->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(page->ContextEdit()->text(), QStringLiteral("Sales.Acme;Gone.Acme;"));

    EXPECT_TRUE(form->Save());
    EXPECT_FALSE(page->ApplyEnabled());
    EXPECT_EQ(ReadAll(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"),
              "mount all\r\nSet Bindery Context = Sales.Acme;Gone.Acme;\r\n");
    EXPECT_EQ(ReadAll(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), "mount all\r\n");

    ChooseServer(*form, QStringLiteral("FS2"));
    EXPECT_TRUE(page->Tree()->isHidden());
}

TEST(TNetGradient, FewColoursPaintWithoutDividingByZeroAndManyRunFromBeginToEnd) {
    TNetGradient gradient;
    gradient.resize(200, 25);
    gradient.SetBeginColor(QColor(0, 0, 0));
    gradient.SetEndColor(QColor(255, 255, 255));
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
    EXPECT_EQ(gradient.BandLeft(128, 200), 128 * 200 / 255);
    gradient.SetFillDirection(TNetGradient::FillDirection::RightToLeft);
    EXPECT_EQ(gradient.BandColor(0), QColor(255, 255, 255));
}

TEST(TKWSStationDlg, PadsTheAddressAndAllowsOkOnlyWithEveryField) {
    TKWSStationDlg dialog;
    dialog.Load({});
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.NetworkEdit()->setText(QStringLiteral("1"));
    dialog.NodeEdit()->setText(QStringLiteral("80C8"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.DescriptionEdit()->setText(QStringLiteral("Pokój"));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.Entered().Address(), "00000001,0000000080C8");

    dialog.Load({"00000000", "0000000000AB", "x"});
    EXPECT_EQ(dialog.NetworkEdit()->text(), QString()); // zero shows empty
    QString typed = QStringLiteral("G1");
    int at = 0;
    EXPECT_EQ(dialog.NodeEdit()->validator()->validate(typed, at), QValidator::Invalid); // hexadecimal only
    typed = QStringLiteral("1234567890ABC");
    EXPECT_EQ(dialog.NodeEdit()->validator()->validate(typed, at), QValidator::Invalid); // at most 12 digits
}

} // namespace
