// kelmo-install --unattended and --uninstall as administrators run them: the real program, on the emulated
// network of the fixture (which the program finds through KELMO_NETWORK and KELMO_WORKSTATION), installing
// a small built suite per-user and into a prefix.
#include "install/engine/SuitePlan.h"
#include "tests/support/TestFiles.h"

#include "FolderSnapshot.h"
#include "SuiteFixture.h"
#include "tests/support/TestNetwork.h"

#include <QProcess>
#include <QSettings>
#include <fstream>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;
using testing::Snapshot;

using kelmo::test::ReadBytes;

struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
};

class UnattendedTest : public netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
        testing::MakeSuite(dir / "suite");
        // A user's home as a desktop leaves it: settings and menu entries have their folders.
        home = dir / "home";
        fs::create_directories(home / ".config");
        fs::create_directories(home / ".local" / "share" / "applications");
        writeFile(autoexec(), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    }

    fs::path autoexec() const { return serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"; }

    ProgramRun run(QStringList arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        const auto set = [&](const char* name, const fs::path& value) {
            environment.insert(QString::fromLatin1(name), QString::fromStdString(value.string()));
        };
        set("HOME", home);
        set("XDG_CONFIG_HOME", home / ".config");
        set("XDG_DATA_HOME", home / ".local" / "share");
        // The system-wide settings of an installation for everybody.
        set("XDG_CONFIG_DIRS", dir / "etc");
        set("KELMO_NETWORK", dir / "network");
        set("KELMO_WORKSTATION", dir / "workstation.json");
        process.setProcessEnvironment(environment);
        arguments << "--source" << QString::fromStdString((dir / "suite").string());
        process.start(QStringLiteral(KELMO_INSTALL_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // What the configuration program reads as the installed server: the user's settings, or the system's.
    std::string installedServer(const fs::path& configFolder) const {
        const QSettings ortana(QString::fromStdString((configFolder / "Kelmo" / "Ortana.conf").string()),
                               QSettings::IniFormat);
        return ortana.value("Server").toString().toStdString();
    }

    std::map<std::string, std::string> everything() {
        auto all = Snapshot(home);
        for (auto it = all.begin(); it != all.end();)
            it = it->first.ends_with("mimeinfo.cache") ? all.erase(it) : std::next(it);
        for (const auto& [k, v] : Snapshot(dir / "prefix"))
            all["prefix/" + k] = v;
        for (const auto& [k, v] : Snapshot(serverFolder("FS1") / "SYS"))
            all["FS1/" + k] = v;
        return all;
    }

    fs::path home;
};

TEST_F(UnattendedTest, APerUserInstallationAndItsUninstallation) {
    fs::create_directories(dir / "prefix");
    // An installation for everybody chose another server: the user's installation neither takes that value
    // for its own nor leaves it behind in the user's settings.
    writeFile(dir / "etc" / "Kelmo" / "Ortana.conf", "[General]\nServer=FS2\n");
    const auto before = everything();
    const ProgramRun installed = run({"--unattended", "--scope", "user", "--server", "FS1", "--setup-type", "full"});
    ASSERT_EQ(installed.code, 0) << installed.err;
    EXPECT_NE(installed.err.find("kelmo-install: [100%]"), std::string::npos) << installed.err;
    const fs::path destination = home / ".local" / "opt" / "kelmo";
    EXPECT_EQ(ReadBytes(destination / "bin" / "tavolo"), "bytes of tavolo");
    EXPECT_EQ(ReadBytes(destination / "bin" / "nwemu"), "bytes of nwemu");
    EXPECT_EQ(ReadBytes(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU"), "bytes of VELDAR.MNU");
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "applications" / "kelmo-tavolo.desktop"));
    EXPECT_EQ(installedServer(home / ".config"), "FS1");

    const ProgramRun removed = run({"--uninstall", "--scope", "user"});
    EXPECT_EQ(removed.code, 0) << removed.err;
    EXPECT_EQ(removed.out.find("kept:"), std::string::npos) << removed.out;
    EXPECT_EQ(everything(), before);
}

TEST_F(UnattendedTest, AnInstallationForEverybodyIntoAPrefixFromAResponseFileWithTheBinderyContext) {
    writeFile(dir / "choices.ini", "# the choices of the test\n"
                                   "setup-type = compact\n"
                                   "server = FS1\n"
                                   "bindery-context = Acme;\n"
                                   "menu-folder =\n");
    const ProgramRun installed = run({"--unattended", "--scope", "system", "--response-file",
                                      QString::fromStdString((dir / "choices.ini").string()), "--destination",
                                      QString::fromStdString((dir / "prefix" / "kelmo").string())});
    ASSERT_EQ(installed.code, 0) << installed.err;
    EXPECT_TRUE(fs::exists(dir / "prefix" / "kelmo" / "bin" / "tavolo"));
    EXPECT_FALSE(fs::exists(dir / "prefix" / "kelmo" / "bin" / "nwemu")) << "compact installs no tools";
    EXPECT_FALSE(fs::exists(dir / "prefix" / "kelmo" / "share" / "kelmo" / "examples"));
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Acme;\r\nmount all\r\n");
    // No menu folder: the entries keep the package's categories.
    EXPECT_FALSE(fs::exists(home / ".config" / "menus"));
    // An installation for everybody records the server for everybody.
    EXPECT_EQ(installedServer(dir / "etc"), "FS1");
    EXPECT_EQ(installedServer(home / ".config"), "");

    const ProgramRun removed = run(
        {"--uninstall", "--scope", "system",
         QString::fromStdString((dir / "prefix" / "kelmo" / "share" / "kelmo" / "install-manifest.json").string())});
    EXPECT_EQ(removed.code, 0) << removed.err;
    EXPECT_NE(removed.out.find("bindery context of FS1 restored"), std::string::npos) << removed.out;
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    EXPECT_FALSE(fs::exists(dir / "prefix" / "kelmo"));
    EXPECT_EQ(installedServer(dir / "etc"), "");
}

TEST_F(UnattendedTest, ChoicesTheServerRefusesOrThatFailAreReportedWithTheirExitCodes) {
    const QString prefix = QString::fromStdString((dir / "prefix" / "kelmo").string());
    fs::create_directories(dir / "prefix");
    writeFile(dir / "bad.ini", "setup-type = full\nspeed = fast\n");
    const struct {
        const char* what;
        QStringList arguments;
        std::function<void()> arrange;
        int code;
        const char* message;
    } cases[] = {
        {"an unknown component", {"--components", "programs,games"}, {}, 1, "unknown component \"games\""},
        {"an unknown setup type", {"--setup-type", "huge"}, {}, 1, "unknown setup type"},
        {"a relative destination", {"--destination", "kelmo"}, {}, 1, "full path"},
        {"a server not logged in to", {"--server", "FS3"}, {}, 1, "not logged in to the server FS3"},
        {"a bindery context for a bindery server",
         {"--server", "FS2", "--bindery-context", "Acme;"},
         {},
         1,
         "not an NDS server"},
        {"a response file with an unknown choice",
         {"--response-file", QString::fromStdString((dir / "bad.ini").string())},
         {},
         1,
         "line 2: unknown choice \"speed\""},
        {"a chosen component's files are missing",
         {"--setup-type", "full"},
         [&] { fs::remove(dir / "suite" / "bin" / "screendump"); },
         2,
         "screendump"},
        {"a file in the way of the destination",
         {},
         [&] {
             testing::MakeSuite(dir / "suite");
             writeFile(dir / "prefix" / "kelmo" / "lib", "in the way");
         },
         2,
         "rolled back"},
        {"an unknown option", {"--fast"}, {}, 2, "Unknown option 'fast'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        const auto before = everything();
        QStringList arguments{"--unattended", "--scope", "user", "--destination", prefix};
        const ProgramRun result = run(arguments + c.arguments);
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(everything(), before);
    }
}

} // namespace
} // namespace kelmo::install
