/*
 * Tests NetpickLibrary, the host-side loader for libnetpick. It is tried first with files it must
 * refuse, which must answer every call with a neutral default and report an error string, and then
 * with the library from the build tree on an emulated network. The fixture logs in to both
 * servers, writes a known AUTOEXEC.NCF for FS1, and opens the server and context panels before
 * registering the proceed callback. Tests pick a server in the panel's combo box, read the context
 * edit and tick tree by object name, and check AcceptData against the startup file and the running
 * server's Bindery Context.
 */
#include "install/kelmo-install/NetpickLibrary.h"

#include "gui/ScriptedPrompt.h"
#include "netware/SetCommands.h"
#include "tests/support/TestNetwork.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;

// Records what the library reports through the proceed callback.
struct ProceedLog {
    // Every value passed to the callback, in order. last() gives -1 when nothing came, so a
    // missing report is told apart from a 0.
    std::vector<int> answers;
    // A plain function taking a void* context, as the C interface calls back; the context must
    // point to a ProceedLog.
    static void Callback(void* context, int mayProceed) {
        static_cast<ProceedLog*>(context)->answers.push_back(mayProceed);
    }
    int last() const { return answers.empty() ? -1 : answers.back(); }
};

// Each path fails a different way. In every case the panels are null, no server is selected, IsNDS
// is false, AcceptData succeeds with nothing changed, and the remaining calls do nothing.
TEST(NetpickLoader, ALibraryThatCannotBeUsedGivesTheDefaults) {
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing file", QStringLiteral("/nonexistent/libnetpick.so.1")},
        {"relative path", QStringLiteral("libnetpick.so.1")},
        {"another interface version", QStringLiteral(FAKE_OTHER_VERSION)},
        {"an operation missing", QStringLiteral(FAKE_MISSING_OPERATION)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetpickLibrary library(c.path);
        EXPECT_EQ(library.GetSelectServerForm(), nullptr);
        EXPECT_EQ(library.GetSelectContextForm(), nullptr);
        EXPECT_EQ(library.SelectedServer(), QString());
        EXPECT_FALSE(library.IsNDS());
        int changed = -1;
        EXPECT_TRUE(library.AcceptData(&changed));
        EXPECT_EQ(changed, 0);
        // With nothing loaded, the callback is not called, so the null context is never used.
        library.EnableProceed(&ProceedLog::Callback, nullptr);
        library.FreeForms();
        EXPECT_FALSE(library.isLoaded());
        EXPECT_FALSE(library.errorString().isEmpty());
        library.release();
    }
}

// libnetpick from the build tree on the emulated network (FS1: NDS tree ACME with the bindery context
// "Sales.Acme;Acme"; FS2: bindery), the workstation logged in to both.
class NetpickTest : public netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // Points the configuration folder into the test's own folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
        // FS1 gets a known Bindery Context line among other lines, so tests can check that
        // AcceptData rewrites that line alone.
        writeFile(autoexec("FS1"), "# FS1\r\nSet Time Zone = MET-1MEST\r\nSet Bindery Context = Sales.Acme;Acme\r\n"
                                   "load KELMO\r\nmount all\r\n");
    }
    void TearDown() override {
        // Unloads the library before the emulated network is torn down.
        library.release();
        TestNetwork::TearDown();
    }

    fs::path autoexec(const std::string& server) const {
        return serverFolder(server) / "SYS" / "SYSTEM" / "AUTOEXEC.NCF";
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Both panels, with the proceed callback registered after them, as the installer does.
    void openPanels() {
        serverPanel = library.GetSelectServerForm();
        contextPanel = library.GetSelectContextForm();
        ASSERT_NE(serverPanel, nullptr) << library.errorString().toStdString();
        ASSERT_NE(contextPanel, nullptr);
        library.EnableProceed(&ProceedLog::Callback, &log);
    }

    // The library reacts to the index change, so tests read the proceed log and the context
    // straight after.
    void choose(const char* server) {
        auto* list = serverPanel->findChild<QComboBox*>("NWConnRefBox1");
        ASSERT_NE(list, nullptr);
        const int index = list->findText(server);
        ASSERT_GE(index, 0) << server;
        list->setCurrentIndex(index);
    }

    QString context() const { return contextPanel->findChild<QLineEdit*>("Edit1")->text(); }
    QTreeWidget* tree() const { return contextPanel->findChild<QTreeWidget*>("NWObjects"); }

    // Reads the Bindery Context setting from the running FS1 over a new login, or "(none)" when no
    // such setting is listed.
    std::string serverContext() {
        netware::TSetCmdList list;
        netware::ReadSetCommands(loginTo("FS1", "Admin.Acme"), "", list);
        const netware::TSetCmd* command = list.Find("Bindery Context");
        return command ? command->ValueText : std::string("(none)");
    }

    // NETPICK_PATH comes from the build; TearDown releases the library.
    NetpickLibrary library{QStringLiteral(NETPICK_PATH)};
    QWidget* serverPanel = nullptr;
    QWidget* contextPanel = nullptr;
    ProceedLog log;
    gui::ScriptedPromptGuard prompt;
};

TEST_F(NetpickTest, BeforeAnyPanelTheAnswersAreEmptyAndFreeFormsIsHarmless) {
    EXPECT_EQ(library.SelectedServer(), QString());
    EXPECT_FALSE(library.IsNDS());
    ASSERT_TRUE(library.isLoaded()) << library.errorString().toStdString();
    // A callback given before the server panel exists is lost.
    library.EnableProceed(&ProceedLog::Callback, &log);
    // FreeForms may be called with no panels, and more than once.
    library.FreeForms();
    library.FreeForms();
    openPanels();
    // Drops whatever opening the panels reported, so only answers given after FreeForms count.
    log.answers.clear();
    library.FreeForms();
    library.FreeForms();
    EXPECT_EQ(library.SelectedServer(), QString());
    EXPECT_TRUE(log.answers.empty());
}

TEST_F(NetpickTest, PanelsAreFreedOnceWhateverTheHostDidWithItsPages) {
    openPanels();
    {
        // The contract: the page takes its panel out before it goes.
        auto page = std::make_unique<QWidget>();
        serverPanel->setParent(page.get());
        serverPanel->setParent(nullptr);
    }
    {
        // A careless host deletes its page with the panel still inside; the library must notice.
        auto* page = new QWidget;
        contextPanel->setParent(page);
        delete page;
    }
    // Without its context panel an NDS server has no ticked contexts: the host may not go on.
    choose("FS1");
    EXPECT_EQ(log.last(), 0);
    choose("FS2");
    EXPECT_EQ(log.last(), 1);
    // The context panel was deleted with its page, so freeing twice and then unloading must not
    // touch it again.
    library.FreeForms();
    library.FreeForms();
    library.release();
    // Loaded again, the library starts without panels.
    EXPECT_EQ(library.SelectedServer(), QString());
    openPanels();
    EXPECT_EQ(library.SelectedServer(), QString());
    choose("FS1");
    EXPECT_EQ(library.SelectedServer(), QStringLiteral("FS1"));
}

// For a bindery server, the host may go on at once, the tree stays empty, and AcceptData writes
// nothing.
TEST_F(NetpickTest, ABinderyServerMayProceedAtOnceAndHasNoContexts) {
    openPanels();
    choose("FS2");
    EXPECT_EQ(library.SelectedServer(), QStringLiteral("FS2"));
    EXPECT_FALSE(library.IsNDS());
    EXPECT_EQ(log.last(), 1);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(context(), QString());
    const std::string before = read(autoexec("FS2"));
    int changed = -1;
    EXPECT_TRUE(library.AcceptData(&changed));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(read(autoexec("FS2")), before);
}

TEST_F(NetpickTest, TheCurrentContextIsTickedAndEachTickRederivesIt) {
    openPanels();
    choose("FS1");
    EXPECT_TRUE(library.IsNDS());
    // "Sales.Acme;Acme" comes back in tree order, each name followed by ";".
    EXPECT_EQ(context(), QStringLiteral("Acme;Sales.Acme;"));
    EXPECT_EQ(log.last(), 1);

    // Collects the ticked items in tree order, which is the order the context text lists them.
    std::vector<QTreeWidgetItem*> checked;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            checked.push_back(*it);
    ASSERT_EQ(checked.size(), 2u);
    checked[0]->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(context(), QStringLiteral("Sales.Acme;"));
    EXPECT_EQ(log.last(), 1);
    checked[1]->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(context(), QString());
    // With no context ticked, the host may not go on.
    EXPECT_EQ(log.last(), 0);

    // Choosing the server again reads the context anew; the unsaved ticks are gone.
    choose("FS2");
    choose("FS1");
    EXPECT_EQ(context(), QStringLiteral("Acme;Sales.Acme;"));
}

// Unticking Sales leaves "Acme;". AcceptData must then report both the running server and the
// startup file as changed, set the running value to that text, alter only the Bindery Context
// line, and keep the old file as AUTOEXEC.BAK.
TEST_F(NetpickTest, AcceptDataChangesTheRunningServerAndOnlyTheContextLine) {
    openPanels();
    choose("FS1");
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        if ((*it)->text(0) == QStringLiteral("Sales"))
            (*it)->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(context(), QStringLiteral("Acme;"));
    const std::string before = read(autoexec("FS1"));

    int changed = 0;
    QString reason;
    ASSERT_TRUE(library.AcceptData(&changed, &reason)) << reason.toStdString();
    EXPECT_EQ(changed, NETPICK_CHANGED_RUNNING_SERVER | NETPICK_CHANGED_STARTUP_FILE);
    EXPECT_EQ(serverContext(), "Acme;");
    EXPECT_EQ(read(autoexec("FS1")), "# FS1\r\nSet Time Zone = MET-1MEST\r\nSet Bindery Context = Acme;\r\n"
                                     "load KELMO\r\nmount all\r\n");
    EXPECT_EQ(read(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), before);
}

// A context holding CR LF is refused: AcceptData returns false with a reason, reports nothing
// changed, and leaves both the file and the running value as they were.
TEST_F(NetpickTest, AContextWithControlCharactersIsRefusedAndNothingIsWritten) {
    openPanels();
    choose("FS1");
    contextPanel->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("Acme;\r\nload EVIL"));
    const std::string before = read(autoexec("FS1"));
    int changed = -1;
    QString reason;
    EXPECT_FALSE(library.AcceptData(&changed, &reason));
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(read(autoexec("FS1")), before);
    EXPECT_EQ(serverContext(), "Sales.Acme;Acme");
}

// Only the server chosen last counts. After FS1 and then FS2, AcceptData writes neither startup
// file, and the context edit is empty.
TEST_F(NetpickTest, AfterSwitchingToABinderyServerNothingOfTheFirstServerIsWritten) {
    openPanels();
    choose("FS1");
    choose("FS2");
    const std::string fs1 = read(autoexec("FS1"));
    const std::string fs2 = read(autoexec("FS2"));
    EXPECT_TRUE(library.AcceptData());
    EXPECT_EQ(read(autoexec("FS1")), fs1);
    EXPECT_EQ(read(autoexec("FS2")), fs2);
    EXPECT_EQ(context(), QString());
}

} // namespace
} // namespace kelmo::install
