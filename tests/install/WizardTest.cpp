/*
 * Drives the installation wizard from its first page to its result page over the emulated network,
 * then checks what landed in the prefix, the user's settings, the desktop folders and the server.
 * SetUp logs in to two servers, points the user's configuration and data folders and the library's
 * environment into the test directory, builds a suite and seeds FS1's AUTOEXEC.NCF. Each test
 * builds a wizard with makeWizard, steps it with next and the page helpers, and compares
 * everything() before and after, with uninstall() undoing a finished installation. A failed ASSERT
 * inside a helper leaves only that helper, so callers re-check the page id afterwards.
 */
#include "install/engine/ServerFiles.h"
#include "install/engine/SuitePlan.h"
#include "install/engine/Uninstaller.h"
#include "install/kelmo-install/InstallerSettings.h"
#include "install/kelmo-install/QtSettingsStore.h"
#include "install/kelmo-install/StandardPages.h"
#include "install/kelmo-install/TMainForm.h"
#include "tests/support/TestFiles.h"

#include "FolderSnapshot.h"
#include "SuiteFixture.h"
#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "gui/SystemSettings.h"
#include "netware/widgets/LoginDialog.h"
#include "tests/support/TestNetwork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTreeWidget>
#include <fstream>
#include <utility>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;
using kelmo::test::ReadBytes;
using testing::Snapshot;

// The wizard over the emulated network, installing a small built suite into a temporary prefix; the
// user's settings and desktop menu folders are temporary too. libnetpick is the one in the build tree
// (next to this test) unless a test names another.
class WizardTest : public netware::testing::TestNetwork {
protected:
    // TestNetwork::SetUp comes first because dir, client and the server folders used below come
    // from it; the logins must exist before a wizard lists servers.
    void SetUp() override {
        TestNetwork::SetUp();
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
        // Pointing XDG_CONFIG_HOME and XDG_DATA_HOME into dir sends user-scope QSettings and the
        // desktop folders there, so everything() sees what the installation writes.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string()));
        // Qt's test mode would redirect the standard paths into its own folder and bypass the
        // variables just set, so it is switched off.
        QStandardPaths::setTestModeEnabled(false);
        // The library's own copy of the client finds the same network through the environment.
        qputenv("KELMO_NETWORK", QByteArray::fromStdString((dir / "network").string()));
        qputenv("KELMO_WORKSTATION", QByteArray::fromStdString((dir / "workstation.json").string()));
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "data");
        // Only the prefix's parent is made, so the destination starts absent and the wizard's
        // check that it holds nothing else passes.
        source = testing::MakeSuite(dir / "suite");
        prefix = dir / "prefix" / "kelmo";
        fs::create_directories(dir / "prefix");
        // The seeded context "Sales.Acme;Acme" is what the context page rewrites and the
        // uninstallation must restore; comparisons are byte for byte, CRLF line ends included.
        writeFile(autoexec(), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    }

    fs::path autoexec() const { return serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"; }

    // findText returns -1 for an unknown name, and setCurrentIndex(-1) would silently clear the
    // choice, so the assertion stops the helper first.
    static void choose(TMainForm& wizard, const char* server) {
        auto* list = wizard.currentPage()->findChild<QComboBox*>("NWConnRefBox1");
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->findText(server), 0);
        list->setCurrentIndex(list->findText(server));
    }

    // Leaves only the container "Acme" ticked on the context page.
    static void tickOnlyAcme(TMainForm& wizard) {
        ASSERT_EQ(wizard.currentId(), ContextPageId);
        auto* tree = wizard.currentPage()->findChild<QTreeWidget*>("NWObjects");
        ASSERT_NE(tree, nullptr);
        // Every item of the tree is visited, so "Sales" is unchecked at whatever depth it sits;
        // the page's Edit1 then shows "Acme;", the value later written as the bindery context.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("Sales"))
                (*it)->setCheckState(0, Qt::Unchecked);
        ASSERT_EQ(wizard.currentPage()->findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("Acme;"));
    }

    // Tests that want no library pass a path under "missing"; showing the wizard and processing
    // events lets the first page's posted work finish before a test looks at it.
    std::unique_ptr<TMainForm> makeWizard(const QString& netpickPath = NetpickLibrary::DefaultPath()) {
        InstallPlan plan = SuitePlan(source, prefix.string(), PlannedSettings());
        plan.manifestSetting = KeyOf(InstallerKey::Manifest);
        auto wizard = std::make_unique<TMainForm>(std::move(plan), settings, DesktopFolders::ForUser(), netpickPath);
        wizard->show();
        QApplication::processEvents();
        return wizard;
    }

    // Everything outside the network's state databases that the installation may touch.
    std::map<std::string, std::string> everything() {
        // The root is the prefix's parent, so creating the kelmo folder itself shows as a
        // difference; the "config/", "data/" and "FS1/" prefixes stop equal relative paths from
        // different roots overwriting each other.
        auto all = Snapshot(dir / "prefix");
        for (const auto& [k, v] : Snapshot(dir / "config"))
            all["config/" + k] = v;
        // The desktop's own MIME cache, refreshed after an installation, is not the installation's.
        for (const auto& [k, v] : Snapshot(dir / "data"))
            if (!k.ends_with("mimeinfo.cache"))
                all["data/" + k] = v;
        for (const auto& [k, v] : Snapshot(serverFolder("FS1") / "SYS"))
            all["FS1/" + k] = v;
        return all;
    }

    static void next(TMainForm& wizard) {
        // Stepping is only allowed when Next or Commit is enabled, so a test cannot walk past a
        // page that should refuse; the message names the page id where it stopped.
        ASSERT_TRUE(wizard.button(QWizard::NextButton)->isEnabled() ||
                    wizard.button(QWizard::CommitButton)->isEnabled())
            << "page " << wizard.currentId();
        wizard.next();
        // What the pages post for after their show runs, as in the program's event loop.
        QApplication::processEvents();
    }

    // Runs the copying page to its end.
    static void waitForResult(TMainForm& wizard) {
        // Up to 10000 rounds of at most 50 ms each, ending as soon as the wizard leaves the
        // copying page; the bound stops a hung copy from blocking the run, and the caller's
        // page-id assertion then reports it.
        for (int i = 0; i < 10000 && wizard.currentId() == CopyPageId; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // From the setup-type page on: destination, typical setup, the default folder, install.
    void finishFromSetupType(TMainForm& wizard) {
        // Second next is the commit on the folder page, which starts the copying that
        // waitForResult runs to its end.
        ASSERT_EQ(wizard.currentId(), SetupTypePageId);
        wizard.findChild<QLineEdit*>("Destination")->setText(QString::fromStdString(prefix.string()));
        next(wizard);
        ASSERT_EQ(wizard.currentId(), FolderPageId);
        next(wizard);
        waitForResult(wizard);
    }

    void acceptLicence(TMainForm& wizard) {
        ASSERT_EQ(wizard.currentId(), LicensePageId);
        EXPECT_TRUE(wizard.currentPage()->findChild<QTextBrowser*>("View")->toPlainText().contains("UMOWA"));
        // Next stays disabled until the Accept box is ticked; after the readme the wizard is on
        // the setup-type page.
        EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
        wizard.currentPage()->findChild<QCheckBox*>("Accept")->setChecked(true);
        next(wizard);
        ASSERT_EQ(wizard.currentId(), ReadmePageId);
        next(wizard);
    }

    UninstallResult uninstall() {
        // Reads the manifest the installation wrote under the prefix, so it only works after a
        // successful install; the plan is built with an empty prefix and the manifest supplies the
        // real one.
        return Uninstall(ReadInstallation(Installer::ManifestPath(prefix.string()), InstallScope::User),
                         SuitePlan(source, {}, PlannedSettings()), settings,
                         UninstallScope{DesktopFolders::ForUser(), InstallerSettingsKeys()});
    }

    // The installation's desktop entry of a program.
    fs::path entryFile(const std::string& program) const {
        // A fresh plan gives the same shared file prefix the installation used, so the name
        // matches the entry it wrote.
        InstallPlan plan = SuitePlan(source, prefix.string());
        return DesktopFolders::ForUser().applications() / (plan.sharedFilePrefix() + "-" + program + ".desktop");
    }

    // The server the configuration program starts on: the user's setting, where it reads it first.
    static QString installedServer() {
        return gui::SharedSettings(gui::InstalledServer, QSettings::UserScope)
            .value(QString::fromLatin1(gui::InstalledServer.key))
            .toString();
    }

    SuiteSource source;
    fs::path prefix;
    QtSettingsStore settings{QSettings::UserScope};
    // Records each prompt shown and answers it with what a test set through answer(); it lives for
    // the whole test, so loops must clear its messages.
    gui::ScriptedPromptGuard prompt;
};

// Lines of one paragraph join with a single space and CRLF becomes LF, so "przeczytaj\r\nwarunki"
// shows as "przeczytaj warunki"; a blank line keeps paragraphs apart, indented continuation lines
// join under their heading, and list items and column-aligned rows keep their own lines.
TEST(ReflowText, ParagraphsWrapAtTheViewAndEverythingElseKeepsItsLines) {
    const struct {
        const char* what;
        const char* text;
        const char* shown;
    } cases[] = {
        {"a paragraph in lines", "Przed instalacją przeczytaj\r\nwarunki umowy.\r\n",
         "Przed instalacją przeczytaj warunki umowy.\n"},
        {"a heading and its indented paragraph", "1. Przedmiot\n   Pakiet obejmuje\n   programy.",
         "1. Przedmiot\n   Pakiet obejmuje programy."},
        {"paragraphs apart", "Jeden\nciąg.\n\nDrugi\nciąg.", "Jeden ciąg.\n\nDrugi ciąg."},
        {"list items", "  - pierwszy\n  - drugi", "  - pierwszy\n  - drugi"},
        {"a table", "  tavolo    edytor menu\n  ortconf   konfiguracja",
         "  tavolo    edytor menu\n  ortconf   konfiguracja"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReflowText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.what;
}

TEST_F(WizardTest, WithoutTheLibraryTheNoticeShowsAndTheInstallationGoesOnLocally) {
    const auto before = everything();
    // No library under this path: the server page shows the notice and the installation stays on
    // this computer.
    auto wizard = makeWizard(QString::fromStdString((dir / "missing" / "libnetpick.so.1").string()));
    ASSERT_EQ(wizard->currentId(), ServerPageId);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Instalacja Kelmo Ortana"));
    EXPECT_TRUE(wizard->currentPage()->findChild<QLabel*>("Notice")->isVisible());
    // The first page has no Back button.
    EXPECT_FALSE(wizard->button(QWizard::BackButton)->isVisible());
    next(*wizard);
    EXPECT_TRUE(wizard->selectedServerName().isEmpty());
    ASSERT_EQ(wizard->currentId(), WelcomePageId);
    next(*wizard);
    acceptLicence(*wizard);
    finishFromSetupType(*wizard);

    ASSERT_EQ(wizard->currentId(), GoodInstallPageId) << wizard->installResult().reason;
    EXPECT_EQ(wizard->currentPage()->title(), QStringLiteral("Setup complete"));
    // With no server chosen, the result text has no server line.
    EXPECT_FALSE(wizard->currentPage()->findChild<QLabel*>("ResultText")->text().contains("Server:"));
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "bytes of tavolo");
    // No server was chosen: nothing went to a server, and no server is recorded.
    EXPECT_FALSE(fs::exists(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO"));
    EXPECT_EQ(settings.read("Install", "Path"), prefix.string());
    EXPECT_EQ(installedServer(), QString());
    EXPECT_TRUE(fs::exists(entryFile("tavolo")));
    wizard.reset();

    const UninstallResult removed = uninstall();
    EXPECT_TRUE(removed.failed.empty());
    // gtest evaluates the streamed message only on failure, so front() is read only when kept is
    // not empty.
    EXPECT_TRUE(removed.kept.empty()) << removed.kept.front();
    // Equality with the snapshot taken before the wizard existed proves the uninstallation removed
    // all the installation made outside the network's databases.
    EXPECT_EQ(everything(), before);
}

TEST_F(WizardTest, ADestinationWithSomethingElseInItIsRefusedOnItsPageWithTheReason) {
    // A file of the suite's own name already in the destination makes it "not empty", whatever its
    // content.
    writeFile(prefix / "bin" / "tavolo", "mine");
    auto wizard = makeWizard(QString::fromStdString((dir / "missing" / "libnetpick.so.1").string()));
    next(*wizard);
    next(*wizard);
    acceptLicence(*wizard);
    wizard->findChild<QLineEdit*>("Destination")->setText(QString::fromStdString(prefix.string()));
    wizard->next();
    EXPECT_EQ(wizard->currentId(), SetupTypePageId);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].kind, gui::PromptKind::Error);
    EXPECT_TRUE(prompt->messages[0].text.contains(QStringLiteral("nie jest pusty")))
        << prompt->messages[0].text.toStdString();
    // The refusal left the existing file untouched.
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "mine");
}

TEST_F(WizardTest, AFailedInstallationShowsSetupIncompleteWithTheReasonAndLeavesNothing) {
    // A file of the programs is missing from the suite: the copying cannot go on.
    fs::remove(source.programs() / "telark");
    const auto before = everything();
    auto wizard = makeWizard(QString::fromStdString((dir / "missing" / "libnetpick.so.1").string()));
    next(*wizard);
    next(*wizard);
    acceptLicence(*wizard);
    finishFromSetupType(*wizard);

    ASSERT_EQ(wizard->currentId(), BadInstallPageId);
    EXPECT_EQ(wizard->currentPage()->title(), QStringLiteral("Setup incomplete"));
    const QString text = wizard->currentPage()->findChild<QLabel*>("ResultText")->text();
    EXPECT_TRUE(text.contains(QString::fromStdString((source.programs() / "telark").string()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Brak plików"))) << text.toStdString();
    // The failed installation rolled back everything it had already written.
    EXPECT_EQ(everything(), before);
}

TEST_F(WizardTest, ARelativeDestinationIsRefusedOnItsPage) {
    auto wizard = makeWizard(QString::fromStdString((dir / "missing" / "libnetpick.so.1").string()));
    next(*wizard);
    next(*wizard);
    acceptLicence(*wizard);
    // A relative path is refused like a non-empty one: one error prompt and the page stays put.
    wizard->findChild<QLineEdit*>("Destination")->setText("relative/kelmo");
    wizard->next();
    EXPECT_EQ(wizard->currentId(), SetupTypePageId);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].kind, gui::PromptKind::Error);
}

TEST_F(WizardTest, AnNDSServerShowsTheContextPageWhichIsWrittenOnlyWhenTheInstallationCommits) {
    auto wizard = makeWizard();
    ASSERT_TRUE(wizard->netpick().isLoaded()) << wizard->netpick().errorString().toStdString();
    EXPECT_FALSE(wizard->currentPage()->findChild<QLabel*>("Notice")->isVisible());
    // No server chosen yet: no way on.
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    choose(*wizard, "FS1");
    next(*wizard);
    ASSERT_EQ(wizard->selectedServerName(), QStringLiteral("FS1"));
    next(*wizard);
    ASSERT_EQ(wizard->currentId(), ContextPageId);
    EXPECT_EQ(wizard->currentPage()->title(), QStringLiteral("Ustaw kontekst emulatora bindery"));
    tickOnlyAcme(*wizard);
    // Read after ticking, so the comparison shows that leaving the context page writes nothing;
    // AUTOEXEC changes only at commit.
    const std::string before = ReadBytes(autoexec());
    next(*wizard);
    EXPECT_EQ(ReadBytes(autoexec()), before);
    acceptLicence(*wizard);
    finishFromSetupType(*wizard);

    ASSERT_EQ(wizard->currentId(), GoodInstallPageId) << wizard->installResult().reason;
    // Only the bindery context line changed, to the "Acme;" built on the context page; the other
    // lines and their CRLF ends stay.
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Acme;\r\nmount all\r\n");
    EXPECT_EQ(ReadBytes(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU"), "bytes of VELDAR.MNU");
    // The configuration program finds the chosen server where it looks for it.
    EXPECT_EQ(installedServer(), QStringLiteral("FS1"));
    // Accepting the finished wizard unloads the library.
    wizard->accept();
    EXPECT_FALSE(wizard->netpick().isLoaded());

    // The uninstallation puts the server's bindery context back as it was.
    const UninstallResult removed = uninstall();
    // front() is read only when the expectation fails, so an empty list is never dereferenced.
    EXPECT_TRUE(removed.failed.empty()) << removed.failed.front();
    EXPECT_FALSE(fs::exists(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO"));
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    EXPECT_EQ(installedServer(), QString());
}

TEST_F(WizardTest, ABinderyServerSkipsTheContextPageAndAnotherChoiceRewritesThePathsAgain) {
    auto wizard = makeWizard();
    choose(*wizard, "FS1");
    // The chosen server becomes the UNC destination of the plan's "server" group.
    next(*wizard);
    EXPECT_EQ(wizard->plan().group("server")->destination, R"(\\FS1\SYS\PUBLIC\KELMO)");
    wizard->back();
    ASSERT_EQ(wizard->currentId(), ServerPageId);
    choose(*wizard, "FS2");
    next(*wizard);
    // Choosing again after Back rewrites the destination rather than keeping FS1's.
    EXPECT_EQ(wizard->plan().group("server")->destination, R"(\\FS2\SYS\PUBLIC\KELMO)");
    // From the welcome page FS2, logged in under a bindery name, goes straight to the licence,
    // skipping the context page FS1 got.
    next(*wizard);
    EXPECT_EQ(wizard->currentId(), LicensePageId);
}

TEST_F(WizardTest, CancelAfterTheContextPageChangesNothingOnTheServer) {
    auto wizard = makeWizard();
    choose(*wizard, "FS1");
    next(*wizard);
    next(*wizard);
    tickOnlyAcme(*wizard);
    next(*wizard);
    const std::string before = ReadBytes(autoexec());
    // Cancelling after the context page leaves AUTOEXEC as it was, with no backup file made, and
    // unloads the library.
    wizard->reject();
    EXPECT_FALSE(wizard->netpick().isLoaded());
    EXPECT_EQ(ReadBytes(autoexec()), before);
    EXPECT_FALSE(fs::exists(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"));
}

TEST_F(WizardTest, WithNoServerAttachedThePageSaysWhyOffersTheLoginAndGoesOnLocally) {
    // Logging out of both servers before the wizard starts leaves the server page with nothing to
    // list.
    for (const char* server : {"FS1", "FS2"})
        client->logout(LoggedInConnection(server));
    gui::ScriptedEffectsGuard effects;
    auto wizard = makeWizard();
    ASSERT_TRUE(wizard->netpick().isLoaded());
    QWidget* page = wizard->currentPage();
    EXPECT_FALSE(page->findChild<QLabel*>("Notice")->isVisible());
    EXPECT_TRUE(page->findChild<QWidget*>("NoServers")->isVisible());
    // Going on now installs on this computer only.
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());

    // The login: the dialog is filled in as the user would, and its own login runs.
    effects->answerDialog([](QDialog& dialog) {
        auto& login = dynamic_cast<netware::TLoginDialog&>(dialog);
        login.serverBox()->setCurrentIndex(login.serverBox()->findText("FS2"));
        login.userEdit()->setText("SUPERVISOR");
        login.passwordEdit()->setText(netware::testing::TestPassword);
        return login.tryLogin() ? QDialog::Accepted : QDialog::Rejected;
    });
    // The click opens the login dialog, which the scripted effects answer through the lambda
    // above; a successful login fills the list, hides NoServers and now requires a choice.
    page->findChild<QPushButton*>("LoginButton")->click();
    EXPECT_FALSE(page->findChild<QWidget*>("NoServers")->isVisible());
    // Now a server must be chosen first.
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    choose(*wizard, "FS2");
    next(*wizard);
    EXPECT_EQ(wizard->selectedServerName(), QStringLiteral("FS2"));
}

TEST_F(WizardTest, CancelWhileCopyingAsksFirstAndOnlyYesUndoesTheInstallation) {
    const struct {
        const char* what;
        gui::PromptButton answer;
        PageId result;
    } cases[] = {
        {"Yes stops and undoes", gui::PromptButton::Yes, BadInstallPageId},
        {"No goes on", gui::PromptButton::No, GoodInstallPageId},
        {"Esc goes on", gui::PromptButton::Cancel, GoodInstallPageId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = everything();
        // The prompt guard spans all cases, so messages from the previous case are cleared before
        // counting.
        prompt->messages.clear();
        auto wizard = makeWizard(QString::fromStdString((dir / "missing" / "libnetpick.so.1").string()));
        next(*wizard);
        next(*wizard);
        acceptLicence(*wizard);
        // Cancel is pressed once the first file is being copied.
        auto* progress = wizard->page(CopyPageId)->findChild<QProgressBar*>("Progress");
        bool pressed = false;
        // Connected with the wizard as context, so the connection goes away with each wizard;
        // std::exchange makes the cancel fire only once, at the first progress above zero.
        QObject::connect(progress, &QProgressBar::valueChanged, wizard.get(), [&](int value) {
            if (value > 0 && !std::exchange(pressed, true)) {
                // The answer is set before reject so the question cancelling asks gets it.
                prompt->answer(c.answer);
                wizard->reject();
            }
        });
        finishFromSetupType(*wizard);
        ASSERT_EQ(prompt->messages.size(), 1u);
        EXPECT_EQ(prompt->messages[0].kind, gui::PromptKind::Question);
        // The question defaults to No, so Enter keeps installing.
        EXPECT_EQ(prompt->messages[0].defaultButton, gui::PromptButton::No);
        ASSERT_EQ(wizard->currentId(), c.result) << wizard->installResult().reason;
        if (c.result == BadInstallPageId) {
            EXPECT_TRUE(wizard->currentPage()->findChild<QLabel*>("ResultText")->text().contains("przerwana"));
            EXPECT_EQ(everything(), before);
        } else {
            // A finished installation is removed so the next case's destination is empty again;
            // otherwise the setup-type page would refuse it as not empty.
            wizard.reset();
            uninstall();
        }
    }
}

} // namespace
} // namespace kelmo::install
