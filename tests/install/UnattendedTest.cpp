// kelmo-install --unattended and --uninstall as administrators run them: the real program, on the emulated
// network of the fixture (which the program finds through KELMO_NETWORK and KELMO_WORKSTATION), installing
// a small built suite per-user and into a prefix, and undoing it again from a manifest that a local attacker
// may have changed.
#include "install/engine/FileDigest.h"
#include "install/engine/SuitePlan.h"
#include "netware/emulation/Network.h"
#include "tests/support/TestFiles.h"

#include "FolderSnapshot.h"
#include "SuiteFixture.h"
#include "tests/support/TestNetwork.h"

#include <QProcess>
#include <QSettings>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;
using testing::Snapshot;

using kelmo::test::ReadBytes;

// Exit code plus everything the process wrote to standard output and standard error, as run
// collects them once the process has ended.
struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
};

// An empty part always matches, since find returns 0 for it.
bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Runs the real installer as a child process against TestNetwork's emulated servers. Its home,
// prefix and system-wide folders all lie under dir, so snapshots of those folders capture every
// effect of a run.
class UnattendedTest : public netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // Only FS1 and FS2 get a login. The tests depend on this: FS3 must be reported as not
        // logged in, and FS2 is the server expected to reject a bindery context.
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
        // The suite is built per test under dir/suite, which is the folder run passes with
        // --source.
        testing::MakeSuite(dir / "suite");
        // A user's home as a desktop leaves it: settings and menu entries have their folders.
        home = dir / "home";
        fs::create_directories(home / ".config");
        fs::create_directories(home / ".local" / "share" / "applications");
        // Tests compare AUTOEXEC.NCF against this exact text, CRLF endings and the context
        // Sales.Acme;Acme included, to tell whether a run changed the file or restored it.
        writeFile(autoexec(), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    }

    fs::path autoexec() const { return serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"; }
    fs::path applications() const { return home / ".local" / "share" / "applications"; }
    // Target for prefix installations; uninstalling must remove this kelmo folder, while
    // dir/prefix itself stays.
    fs::path prefix() const { return dir / "prefix" / "kelmo"; }
    QString prefixText() const { return QString::fromStdString(prefix().string()); }

    // Runs the program; `prefixCommand` runs it through another program first (setpriv).
    ProgramRun run(QStringList arguments, bool withSource = true, QStringList prefixCommand = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Display variables are dropped so the program never finds a display; the wizard cases
        // rely on that. DPKG_ADMINDIR is dropped so that only a test's environmentAdded can point
        // the package check at another database.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DPKG_ADMINDIR"})
            environment.remove(QString::fromLatin1(name));
        // Every place the program writes to is pointed under dir: home, the XDG config and data
        // folders, the system-wide XDG dirs, and the network and workstation files.
        const auto set = [&](const char* name, const fs::path& value) {
            environment.insert(QString::fromLatin1(name), QString::fromStdString(value.string()));
        };
        set("HOME", home);
        set("XDG_CONFIG_HOME", home / ".config");
        set("XDG_DATA_HOME", home / ".local" / "share");
        // The system-wide settings and desktop folders of an installation for everybody.
        set("XDG_CONFIG_DIRS", dir / "etc");
        set("XDG_DATA_DIRS", dir / "everybody");
        set("KELMO_NETWORK", dir / "network");
        set("KELMO_WORKSTATION", dir / "workstation.json");
        // Applied after the fixed variables, so a test's entries can override them.
        for (const auto& [name, value] : environmentAdded)
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));
        process.setProcessEnvironment(environment);
        // The wizard cases and the setpriv run pass false, so their command line holds only their
        // own arguments.
        if (withSource)
            arguments << "--source" << QString::fromStdString((dir / "suite").string());
        QString program = QStringLiteral(KELMO_INSTALL_PROGRAM);
        // With the prefix command {setpriv, --reuid=65534, ...}, the process started is setpriv,
        // and its arguments are --reuid=65534 ... followed by KELMO_INSTALL_PROGRAM and the
        // installer's own arguments.
        if (!prefixCommand.isEmpty()) {
            arguments.prepend(program);
            program = prefixCommand.takeFirst();
            arguments = prefixCommand + arguments;
        }
        process.start(program, arguments);
        // A run longer than 120000 ms fails the test here without stopping it, and whatever was
        // captured is still returned.
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // What the configuration program reads as the installed server: the user's settings, or the system's.
    std::string installedServer(const fs::path& configFolder) const {
        // A missing file or key reads as an empty string, which tests use to assert that nothing
        // was recorded.
        const QSettings ortana(QString::fromStdString((configFolder / "Kelmo" / "Ortana.conf").string()),
                               QSettings::IniFormat);
        return ortana.value("Server").toString().toStdString();
    }

    // Merges snapshots of every watched folder into one map whose keys are prefixed with a label
    // such as home/ or FS1/. A single equality check then shows that a run changed nothing, or
    // that uninstalling restored the earlier state. Only FS1's SYS volume is watched, and
    // mimeinfo.cache files are left out of the comparison.
    std::map<std::string, std::string> everything() {
        std::map<std::string, std::string> all;
        for (const auto& [name, folder] : std::map<std::string, fs::path>{{"home/", home},
                                                                          {"prefix/", dir / "prefix"},
                                                                          {"etc/", dir / "etc"},
                                                                          {"everybody/", dir / "everybody"},
                                                                          {"FS1/", serverFolder("FS1") / "SYS"}})
            for (const auto& [k, v] : Snapshot(folder))
                if (!k.ends_with("mimeinfo.cache"))
                    all[name + k] = v;
        return all;
    }

    // The desktop files of the given kind in a folder ("-tavolo.desktop").
    static std::vector<fs::path> filesEndingWith(const fs::path& folder, const std::string& end) {
        std::vector<fs::path> found;
        std::error_code error;
        // Using an error_code means a missing folder yields an empty list instead of an exception,
        // and iteration stops at the first error.
        for (fs::directory_iterator it(folder, error), last; !error && it != last; it.increment(error))
            if (it->path().filename().string().ends_with(end))
                found.push_back(it->path());
        return found;
    }

    fs::path home;
    // Extra variables for run. A case's arrange step sets them, and they stay in force for later
    // runs in the same test until cleared.
    std::map<std::string, std::string> environmentAdded;
};

// A system-wide setting names FS2, yet the user's own settings must get FS1. Uninstalling must
// then return every watched folder, that system file included, to its snapshot from before the
// install.
TEST_F(UnattendedTest, APerUserInstallationAndItsUninstallation) {
    fs::create_directories(dir / "prefix");
    // An installation for everybody chose another server: the user's installation neither takes that value
    // for its own nor leaves it behind in the user's settings.
    writeFile(dir / "etc" / "Kelmo" / "Ortana.conf", "[General]\nServer=FS2\n");
    const auto before = everything();
    const ProgramRun installed = run({"--unattended", "--scope", "user", "--server", "FS1", "--setup-type", "full"});
    ASSERT_EQ(installed.code, 0) << installed.err;
    // Progress is written to standard error; reaching 100% shows the run completed.
    EXPECT_TRUE(Holds(installed.err, "kelmo-install: [100%]")) << installed.err;
    // A user-scope install without --destination goes to ~/.local/opt/kelmo.
    const fs::path destination = home / ".local" / "opt" / "kelmo";
    EXPECT_EQ(ReadBytes(destination / "bin" / "tavolo"), "bytes of tavolo");
    EXPECT_EQ(ReadBytes(destination / "bin" / "nwemu"), "bytes of nwemu");
    EXPECT_EQ(ReadBytes(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU"), "bytes of VELDAR.MNU");
    ASSERT_EQ(filesEndingWith(applications(), "-tavolo.desktop").size(), 1u);
    EXPECT_EQ(installedServer(home / ".config"), "FS1");
    // The menu-file type is the user's: its entries open menu files.
    const fs::path mime = home / ".local" / "share" / "mime";
    ASSERT_EQ(filesEndingWith(mime / "packages", "-menu.xml").size(), 1u);
    // globs2 is only regenerated when update-mime-database exists on the host, so the check is
    // skipped otherwise.
    if (fs::exists("/usr/bin/update-mime-database")) {
        EXPECT_TRUE(Holds(ReadBytes(mime / "globs2"), "application/x-kelmo-menu:*.mnu"));
    }

    const ProgramRun removed = run({"--uninstall", "--scope", "user"});
    EXPECT_EQ(removed.code, 0) << removed.err;
    // No kept: line means uninstall refused nothing it was asked to remove or restore.
    EXPECT_FALSE(Holds(removed.out, "kept:")) << removed.out;
    EXPECT_EQ(everything(), before);
}

// A compact install for everybody, with its choices read from a response file. The file holds a
// comment line and key = value lines, one of them a bindery context that rewrites FS1's
// AUTOEXEC.NCF.
TEST_F(UnattendedTest, AnInstallationForEverybodyIntoAPrefixFromAResponseFileWithTheBinderyContext) {
    writeFile(dir / "choices.ini", "# the choices of the test\n"
                                   "setup-type = compact\n"
                                   "server = FS1\n"
                                   "bindery-context = Acme;\n");
    const ProgramRun installed =
        run({"--unattended", "--scope", "system", "--response-file",
             QString::fromStdString((dir / "choices.ini").string()), "--destination", prefixText()});
    ASSERT_EQ(installed.code, 0) << installed.err;
    EXPECT_TRUE(fs::exists(prefix() / "bin" / "tavolo"));
    EXPECT_FALSE(fs::exists(prefix() / "bin" / "nwemu")) << "compact installs no tools";
    EXPECT_FALSE(fs::exists(prefix() / "share" / "kelmo" / "examples"));
    // The notifier's chime comes with the programs.
    EXPECT_EQ(ReadBytes(prefix() / "share" / "kelmo" / "NEWMAIL.WAV"), "bytes of NEWMAIL.WAV");
    // Only the value on the Set Bindery Context line changes; the comment, the other commands and
    // the CRLF endings stay as written.
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Acme;\r\nmount all\r\n");
    // For everybody: the desktop's folders of every user (XDG_DATA_DIRS, XDG_CONFIG_DIRS), not root's own.
    EXPECT_EQ(filesEndingWith(dir / "everybody" / "applications", "-tavolo.desktop").size(), 1u);
    EXPECT_EQ(filesEndingWith(dir / "etc" / "menus" / "applications-merged", ".menu").size(), 1u);
    EXPECT_EQ(filesEndingWith(dir / "everybody" / "mime" / "packages", "-menu.xml").size(), 1u);
    // The invoking user's own desktop and menu folders receive nothing.
    EXPECT_TRUE(filesEndingWith(applications(), ".desktop").empty());
    EXPECT_FALSE(fs::exists(home / ".config" / "menus"));
    // An installation for everybody records the server, and its scope, for everybody.
    EXPECT_EQ(installedServer(dir / "etc"), "FS1");
    EXPECT_EQ(installedServer(home / ".config"), "");
    const auto manifest = nlohmann::json::parse(ReadBytes(prefix() / "share" / "kelmo" / "install-manifest.json"));
    // This recorded scope is what makes the later uninstall ignore the --scope user it is given.
    EXPECT_EQ(manifest["scope"], "system");

    // Asked as the user's, it is still undone in the scope it was installed for.
    const ProgramRun removed =
        run({"--uninstall", "--scope", "user",
             QString::fromStdString((prefix() / "share" / "kelmo" / "install-manifest.json").string())});
    EXPECT_EQ(removed.code, 0) << removed.err;
    EXPECT_TRUE(Holds(removed.out, "bindery context of FS1 restored")) << removed.out;
    // The context recorded before the install comes back exactly.
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    EXPECT_FALSE(fs::exists(prefix()));
    EXPECT_EQ(installedServer(dir / "etc"), "");
    EXPECT_FALSE(fs::exists(dir / "everybody" / "applications"));
    EXPECT_FALSE(fs::exists(dir / "etc" / "menus"));
}

// Each case must exit with its table code, print its message on standard error, and leave both the
// watched folders and AUTOEXEC.NCF untouched.
TEST_F(UnattendedTest, ChoicesTheServerRefusesOrThatFailAreReportedWithTheirExitCodes) {
    fs::create_directories(dir / "prefix");
    writeFile(dir / "bad.ini", "setup-type = full\nspeed = fast\n");
    const fs::path packages = dir / "dpkg";
    // Only a host with a dpkg database can report /usr as owned by packages; without one, that
    // case expects the other message.
    const bool packageManager = fs::is_directory("/var/lib/dpkg/info");
    // An arrange step runs just before its own case, and its changes stay for the cases after it,
    // so the order of the table matters.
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
        {"an empty bindery context", {"--server", "FS1", "--bindery-context", ""}, {}, 1, "co najmniej jeden"},
        {"a container the tree does not have",
         {"--server", "FS1", "--bindery-context", "Evil.Ctx"},
         {},
         1,
         "nie ma kontenera Evil.Ctx"},
        {"a response file with an unknown choice",
         {"--response-file", QString::fromStdString((dir / "bad.ini").string())},
         {},
         1,
         "line 2: unknown choice \"speed\""},
        {"a user's file in the destination",
         {},
         [&] { writeFile(prefix() / "bin" / "tavolo", "mine"); },
         1,
         "nie jest pusty"},
        {"a folder the system's packages own",
         {"--destination", "/usr"},
         [&] { fs::remove_all(prefix()); },
         1,
         packageManager ? "należy do pakietów systemu" : "nie jest pusty"},
        {"an empty folder a package lists",
         {},
         [&] {
             // Creates the prefix empty and lists it in a dpkg info file under dir/dpkg. The
             // package check, pointed there through DPKG_ADMINDIR, then counts the prefix as owned
             // even though it holds no files.
             fs::create_directories(prefix());
             writeFile(packages / "info" / "kelmo-test.list", "/.\n" + prefix().string() + "\n");
             environmentAdded["DPKG_ADMINDIR"] = packages.string();
         },
         1,
         "należy do pakietów systemu"},
        {"a chosen component's files are missing",
         {"--setup-type", "full"},
         [&] {
             // Clears the previous case's DPKG_ADMINDIR and the prefix, so this run fails only on
             // the removed screendump program.
             environmentAdded.clear();
             fs::remove_all(prefix());
             fs::remove(dir / "suite" / "bin" / "screendump");
         },
         2,
         "screendump"},
        {"an unknown option", {"--fast"}, {}, 2, "Unknown option 'fast'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        // Taken after arrange, so only the installer's own changes are compared.
        const auto before = everything();
        const ProgramRun result =
            run(QStringList{"--unattended", "--scope", "user", "--destination", prefixText()} + c.arguments);
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_TRUE(Holds(result.err, c.message)) << result.err;
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    }
}

// A manifest lies in the user's own data folder: whatever a local attacker writes into it, the
// uninstallation removes only what the installation's plan wrote, and puts back only values that pass the
// checks of a new value.
TEST_F(UnattendedTest, ATamperedManifestRemovesAndRestoresNothingElse) {
    // Things the installation never writes: a server file and an empty server folder near the
    // suite's own, plus a desktop entry and a folder of the user's. Each case points the manifest
    // at one of them.
    const fs::path heading = serverFolder("FS1") / "SYS" / "LOGIN" / "VELDAR.HEA";
    const fs::path emptyFolder = serverFolder("FS1") / "SYS" / "ETC" / "EMPTY";
    const fs::path userEntry = applications() / "mine.desktop";
    const fs::path userFolder = applications() / "mine";
    writeFile(heading, "the stations' heading");
    fs::create_directories(emptyFolder);
    writeFile(userEntry, "[Desktop Entry]\nName=mine\n");
    fs::create_directories(userFolder);
    const auto before = everything();
    const ProgramRun installed = run({"--unattended", "--scope", "user", "--server", "FS1", "--bindery-context",
                                      "Acme;", "--destination", prefixText()});
    ASSERT_EQ(installed.code, 0) << installed.err;
    const fs::path manifestFile = prefix() / "share" / "kelmo" / "install-manifest.json";
    // The genuine manifest text is kept to restore at the end; each case starts from its parsed
    // form.
    const std::string genuine = ReadBytes(manifestFile);
    const nlohmann::json recorded = nlohmann::json::parse(genuine);
    // Supplies a file's real size and SHA-256, so a tampered entry matches the file on disk and
    // any refusal has to come from the path checks, not from a digest mismatch.
    const auto facts = [](const fs::path& file) {
        const FileFacts f = FactsOf(ReadBytes(file));
        return nlohmann::json{{"size", f.size}, {"sha256", f.sha256}};
    };
    const auto withFacts = [](nlohmann::json entry, const nlohmann::json& f) {
        entry.update(f);
        return entry;
    };
    const std::string manifestPath = manifestFile.string();
    // kept is the start of the line uninstall must print for the entry it refuses; the bare kept:
    // cases only require some refusal.
    const struct {
        const char* what;
        nlohmann::json change;
        const char* kept;
    } cases[] = {
        {"forward slashes climbing out of the server folder",
         {{"files",
           {withFacts({{"serverPath", R"(\\FS1\SYS\PUBLIC\KELMO\x/../../../LOGIN/VELDAR.HEA)"}}, facts(heading))}}},
         R"(kept: \\FS1\SYS\PUBLIC\KELMO\x/../../../LOGIN/VELDAR.HEA: )"},
        {"an empty server folder reached the same way",
         {{"serverDirectories", {R"(\\FS1\SYS\PUBLIC\KELMO\x/../../../ETC/EMPTY)"}}},
         R"(kept: \\FS1\SYS\PUBLIC\KELMO\x/../../../ETC/EMPTY: )"},
        {"the volume added to the server folders",
         {{"serverFolders", {R"(\\FS1\SYS)"}},
          {"files", {withFacts({{"serverPath", R"(\\FS1\SYS\SYSTEM\AUTOEXEC.NCF)"}}, facts(autoexec()))}}},
         R"(kept: \\FS1\SYS\SYSTEM\AUTOEXEC.NCF: )"},
        {"a bindery context of a container the tree does not have",
         {{"binderyContext", {{"server", "FS1"}, {"installed", "Acme;"}, {"previous", "Evil.Ctx"}}}},
         "kept: bindery context of FS1: "},
        {"an earlier manifest setting that is no manifest's place",
         {{"settings",
           {{{"application", "Install"},
             {"key", "Manifest"},
             {"value", manifestPath},
             {"previous", "EVIL-Manifest"}}}}},
         "kept: setting Install/Manifest: "},
        {"an earlier server that the network does not have",
         {{"settings",
           {{{"application", "Ortana"}, {"key", "Server"}, {"value", "FS1"}, {"previous", "EVIL-Server"}}}}},
         "kept: setting Ortana/Server: "},
        {"a user's own desktop entry",
         {{"files", {withFacts({{"path", userEntry.string()}}, facts(userEntry))}}},
         "kept: "},
        {"an empty folder of the user's", {{"directories", {userFolder.string()}}}, "kept: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every list the uninstaller acts on is emptied and binderyContext is dropped, so a run
        // sees only the case's one change. update replaces whole top-level keys; for example,
        // \\FS1\SYS\PUBLIC\KELMO\x/../../../LOGIN resolves to SYS\LOGIN, outside the suite's
        // server folder.
        nlohmann::json tampered = recorded;
        for (const char* list : {"files", "directories", "serverDirectories", "settings"})
            tampered[list] = nlohmann::json::array();
        tampered.erase("binderyContext");
        tampered.update(c.change);
        writeFile(manifestFile, tampered.dump(2));
        const ProgramRun removed = run({"--uninstall", "--scope", "user"});
        EXPECT_EQ(removed.code, 0) << removed.err;
        EXPECT_TRUE(Holds(removed.out, c.kept)) << removed.out;
        // Nothing but the manifest itself, which goes last.
        EXPECT_EQ(removed.out.find("removed: "), removed.out.find("removed: " + manifestPath + "\n")) << removed.out;
        // Two lines in all, which together with the checks above leaves only the refusal and the
        // manifest's removal.
        EXPECT_EQ(std::count(removed.out.begin(), removed.out.end(), '\n'), 2) << removed.out;
    }
    // After every case, the targeted files and folders, the installed context and the user's
    // server setting are all unchanged.
    EXPECT_EQ(ReadBytes(heading), "the stations' heading");
    EXPECT_TRUE(fs::is_directory(emptyFolder));
    EXPECT_EQ(ReadBytes(autoexec()), "# FS1\r\nSet Bindery Context = Acme;\r\nmount all\r\n");
    EXPECT_TRUE(fs::exists(userEntry));
    EXPECT_TRUE(fs::is_directory(userFolder));
    EXPECT_EQ(installedServer(home / ".config"), "FS1");

    // The genuine manifest still undoes the whole installation (the start-up file's backup copy stays).
    writeFile(manifestFile, genuine);
    const ProgramRun removed = run({"--uninstall", "--scope", "user"});
    EXPECT_EQ(removed.code, 0) << removed.err;
    auto after = everything();
    // erase returning 1 shows the backup exists; with it taken out, everything else must equal the
    // snapshot from before the install.
    EXPECT_EQ(after.erase("FS1/SYSTEM/AUTOEXEC.BAK"), 1u);
    EXPECT_EQ(after, before) << removed.out;
}

TEST_F(UnattendedTest, AnotherUsersInstallationIsRefusedWithItsReason) {
    // Root is needed to make a system installation, and setpriv to run the uninstaller afterwards
    // as uid and gid 65534.
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "making one installation as root and undoing it as another user needs root and setpriv";
    const ProgramRun installed =
        run({"--unattended", "--scope", "system", "--server", "FS1", "--destination", prefixText()});
    ASSERT_EQ(installed.code, 0) << installed.err;
    const fs::path manifestFile = prefix() / "share" / "kelmo" / "install-manifest.json";
    // Readable by everybody on the way to the manifest, as /opt/kelmo is.
    for (fs::path folder = manifestFile.parent_path(); folder != dir.parent_path(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const auto before = everything();
    // The run through setpriv drops to 65534 with no supplementary groups, and --source is left
    // off its command line.
    const ProgramRun asUser = run({"--uninstall", QString::fromStdString(manifestFile.string())}, false,
                                  {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // Refused with exit code 2 and its reason; the watched folders and the system-wide server
    // setting stay as they were.
    EXPECT_EQ(asUser.code, 2) << asUser.err;
    EXPECT_TRUE(Holds(asUser.err, "an installation for everybody; only root")) << asUser.err;
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(installedServer(dir / "etc"), "FS1");

    // Root does not undo a user's installation with root's own settings either.
    ASSERT_EQ(run({"--uninstall", QString::fromStdString(manifestFile.string())}).code, 0);
    ASSERT_EQ(run({"--unattended", "--scope", "user", "--server", "FS1", "--destination", prefixText()}).code, 0);
    ASSERT_EQ(::chown(manifestFile.c_str(), 65534, 65534), 0);
    const ProgramRun asRoot = run({"--uninstall", "--scope", "user", QString::fromStdString(manifestFile.string())});
    EXPECT_EQ(asRoot.code, 2) << asRoot.err;
    EXPECT_TRUE(Holds(asRoot.err, "the installation of another user")) << asRoot.err;
    EXPECT_TRUE(fs::exists(prefix() / "bin" / "tavolo"));
}

// Two per-user installations into different folders each add their own desktop entry and menu
// file. Uninstalling the first by its manifest must leave exactly the second's files, and the
// remaining entry must name the second folder's program.
TEST_F(UnattendedTest, TwoInstallationsOfOneUserKeepTheirOwnDesktopFiles) {
    const fs::path first = dir / "first";
    const fs::path second = dir / "second";
    for (const fs::path& destination : {first, second})
        ASSERT_EQ(
            run({"--unattended", "--scope", "user", "--destination", QString::fromStdString(destination.string())})
                .code,
            0);
    const fs::path menus = home / ".config" / "menus" / "applications-merged";
    ASSERT_EQ(filesEndingWith(applications(), "-tavolo.desktop").size(), 2u);
    ASSERT_EQ(filesEndingWith(menus, ".menu").size(), 2u);
    ASSERT_EQ(run({"--uninstall", QString::fromStdString((first / "share/kelmo/install-manifest.json").string())}).code,
              0);
    const std::vector<fs::path> left = filesEndingWith(applications(), "-tavolo.desktop");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Holds(ReadBytes(left.front()), (second / "bin" / "tavolo").string()));
    EXPECT_EQ(filesEndingWith(menus, ".menu").size(), 1u);
}

TEST_F(UnattendedTest, TheNetworksReasonIsNamedWhenItRefusesTheServer) {
    // A server database that a newer version of the suite wrote.
    const fs::path database = serverFolder("FS2") / netware::emulation::Network::DatabaseFileName;
    sqlite3* db = nullptr;
    // The installer must report that FS2 does not answer, giving the database version rather than
    // claiming a missing login.
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const ProgramRun result =
        run({"--unattended", "--scope", "user", "--server", "FS2", "--destination", prefixText()});
    EXPECT_EQ(result.code, 1) << result.err;
    EXPECT_FALSE(Holds(result.err, "not logged in")) << result.err;
    EXPECT_TRUE(Holds(result.err, "the server FS2 does not answer")) << result.err;
    EXPECT_TRUE(Holds(result.err, "99")) << result.err;
}

// Without --unattended the program starts the wizard. Each case must exit with 2 and a message on
// standard error; because run removes the display variables, the no-display case always applies.
TEST_F(UnattendedTest, TheWizardsCommandLineIsCheckedAndWithoutADisplayItSaysWhatToDo) {
    const struct {
        const char* what;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"no display", {}, "no display for the wizard; kelmo-install --unattended installs without windows"},
        {"a stray argument", {"stray"}, "the wizard takes no argument \"stray\""},
        {"a choice of the unattended installation",
         {"--setup-type", "full"},
         "--setup-type is a choice of --unattended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.arguments, false);
        EXPECT_EQ(result.code, 2);
        EXPECT_TRUE(Holds(result.err, c.message)) << result.err;
        // Exactly one newline: the message alone, with no usage text after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // The usage line names the program, not the path it was started by.
    const ProgramRun help = run({"--help"}, false);
    EXPECT_TRUE(help.out.starts_with("Usage: kelmo-install [options]")) << help.out;
}

} // namespace
} // namespace kelmo::install
