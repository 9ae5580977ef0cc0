/*
 * Drives the installer end to end against a generated suite, a temporary prefix, per-user desktop
 * folders, in-memory settings and an emulated network with servers FS1 and FS2. Each test builds
 * an InstallPlan through SuitePlan, runs Installer, and compares snapshots of every place an
 * installation may touch. This shows that an uninstallation or a failed run leaves things exactly
 * as before. Further tests cover setup types, refusals made before any write, bindery context
 * checks and the text shown for a full disk.
 */
#include "install/engine/Installer.h"
#include "install/engine/BinderyContext.h"
#include "install/engine/ErrorText.h"
#include "install/engine/FileCopy.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/InstallTargets.h"
#include "install/engine/ServerFiles.h"
#include "install/engine/SuitePlan.h"
#include "install/engine/Uninstaller.h"
#include "tests/support/TestFiles.h"

#include "FolderSnapshot.h"
#include "MemorySettings.h"
#include "SuiteFixture.h"
#include "tests/support/TestNetwork.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;
using testing::MemorySettings;
using testing::Snapshot;

using kelmo::test::ReadBytes;

// The settings an installation writes here, as the program's table has them.
const std::vector<SettingsEntry> PlannedSettings{{"Install", "Path", "%DEST%"}, {"Ortana", "Server", "%SERVER%", true}};
// The setting under which the installer records the manifest's path; plan() sets it, and
// OwnSettings lists it for the uninstaller.
const SettingsKey ManifestKey{"Install", "Manifest"};
// The settings the uninstaller treats as the installer's own, each with the kind of value it
// holds: a folder, a server name or the manifest path.
const std::vector<InstallerSetting> OwnSettings{{{"Install", "Path"}, SettingValue::Folder},
                                                {{"Ortana", "Server"}, SettingValue::Server},
                                                {ManifestKey, SettingValue::Manifest}};

// A built suite to install from, a destination prefix, the user's desktop folders, and the emulated
// network with FS1 and FS2 (the workstation logged in to both as supervisor).
class InstallerTest : public netware::testing::TestNetwork {
protected:
    void SetUp() override {
        // The base's setup runs first; the logins and the paths below depend on it.
        TestNetwork::SetUp();
        // FS1 and FS2 are logged in under different user names; one failure case logs out of FS2
        // to get an attached server without a login.
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
        source = testing::MakeSuite(dir / "suite");
        // Only dir/prefix is made, not opt/kelmo below it, so a fresh installation meets a missing
        // destination.
        prefix = dir / "prefix" / "opt" / "kelmo";
        desktop = {dir / "home" / "data", dir / "home" / "config"};
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "prefix");
    }

    // A Full setup on FS1 unless another server is named, with the manifest key set so that the
    // installer records the manifest path in settings.
    InstallPlan plan(const std::string& server = "FS1") {
        InstallPlan p = SuitePlan(source, prefix.string(), PlannedSettings);
        p.manifestSetting = ManifestKey;
        p.chooseServer(server);
        p.applySetupType(SetupType::Full);
        return p;
    }

    // Everything an installation may touch.
    std::map<std::string, std::string> everything() {
        // Keys are relative paths; home and FS1 entries get their own prefix so the three trees
        // cannot clash in one map.
        auto all = Snapshot(dir / "prefix");
        for (const auto& [k, v] : Snapshot(dir / "home"))
            all["home/" + k] = v;
        // Only FS1's SYS tree is compared; FS2 is checked separately where it matters.
        for (const auto& [k, v] : Snapshot(serverFolder("FS1") / "SYS"))
            all["FS1/" + k] = v;
        return all;
    }

    InstallResult install(const InstallPlan& p, InstallCallbacks callbacks = {}) {
        // A new Installer each run, sharing the fixture's settings and desktop folders.
        return Installer(settings, desktop).run(p, callbacks);
    }

    UninstallResult uninstall(const fs::path& manifest) {
        // The installation is read from its manifest as a user installation, and the plan is
        // rebuilt from the source with an empty destination.
        return Uninstall(ReadInstallation(manifest, InstallScope::User), SuitePlan(source, {}, PlannedSettings),
                         settings, UninstallScope{desktop, OwnSettings});
    }

    // A desktop file of an installation into the prefix.
    fs::path entryFile(const std::string& program) {
        // Named by the plan's shared file prefix, a dash and the program, with .desktop at the
        // end.
        return desktop.applications() / (plan().sharedFilePrefix() + "-" + program + ".desktop");
    }

    SuiteSource source;
    fs::path prefix;
    DesktopFolders desktop;
    MemorySettings settings;
};

TEST_F(InstallerTest, InstallsLocallyAndOnTheServerAndUninstallLeavesNothing) {
    const auto before = everything();
    int lastPercent = -1;
    bool monotonic = true;
    // The progress callback returns true to go on and checks that percents never fall and end at
    // 100.
    const InstallResult result = install(plan(), {[&](int percent, const std::string&) {
                                                      monotonic = monotonic && percent >= lastPercent;
                                                      lastPercent = percent;
                                                      return true;
                                                  },
                                                  {}});
    ASSERT_TRUE(result.complete) << result.reason;
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(lastPercent, 100);

    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "bytes of tavolo");
    EXPECT_EQ(ReadBytes(prefix / "bin" / "mnutool"), "bytes of mnutool");
    // Programs keep the owner's execute bit.
    EXPECT_EQ(fs::status(prefix / "bin" / "tavolo").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(ReadBytes(prefix / "lib" / "kelmo" / "libnetpick.so.1"), "bytes of libnetpick.so.1");
    EXPECT_EQ(ReadBytes(prefix / "lib" / "kelmo" / "libkelmo-netware.so.1"), "bytes of libkelmo-netware.so.1");
    EXPECT_EQ(ReadBytes(prefix / "lib" / "kelmo" / "plugins" / "libnwusr.so"), "bytes of libnwusr.so");
    // The chime lies where the notifier looks for it: beside the other data.
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "NEWMAIL.WAV"), "bytes of NEWMAIL.WAV");
    // What the installed copy's own installer installs from.
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "applications" / "kelmo-tavolo.desktop"),
              ReadBytes(source.applications() / "kelmo-tavolo.desktop"));
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "mime" / "kelmo-menu.xml"), testing::SuiteMimeType);
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "examples" / "VELDAR.MNU"), "bytes of VELDAR.MNU");
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "icons" / "kelmo-tavolo.svg"), "bytes of kelmo-tavolo.svg");
    // The menu is written to the chosen server, FS1, only.
    EXPECT_EQ(ReadBytes(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU"), "bytes of VELDAR.MNU");
    EXPECT_FALSE(fs::exists(serverFolder("FS2") / "SYS" / "PUBLIC" / "KELMO"));

    const std::string prefixName = plan().sharedFilePrefix();
    // The desktop menu file is named with the shared prefix and lists the suite's entries.
    const std::string menu = ReadBytes(desktop.menus() / (prefixName + "-kelmo-ortana.menu"));
    EXPECT_NE(menu.find("<Name>Kelmo Ortana</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>" + prefixName + "-postvak.desktop</Filename>"), std::string::npos);
    EXPECT_EQ(ReadBytes(desktop.mimePackages() / (prefixName + "-menu.xml")), testing::SuiteMimeType);

    EXPECT_EQ(settings.value("Ortana", "Server"), "FS1");
    EXPECT_EQ(settings.value("Install", "Path"), prefix.string());
    EXPECT_EQ(settings.value("Install", "Manifest"), result.manifest.string());
    const InstallManifest manifest = InstallManifest::load(result.manifest);
    // Every recorded file, local or on the server, has known facts.
    for (const ManifestFile& file : manifest.files)
        EXPECT_TRUE(file.facts.known()) << file.path << file.serverPath;

    const UninstallResult removed = uninstall(result.manifest);
    // The message after << is evaluated only when the expectation fails, so front() is read only
    // from a non-empty list.
    EXPECT_TRUE(removed.failed.empty()) << removed.failed.front();
    EXPECT_TRUE(removed.kept.empty()) << removed.kept.front();
    // A complete uninstallation brings every snapshot back and empties the settings, the manifest
    // key included.
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(settings.values.empty());
}

TEST_F(InstallerTest, APerUserDesktopEntrySaysWhatThePackagesEntrySays) {
    ASSERT_TRUE(install(plan()).complete);
    const std::string entry = ReadBytes(entryFile("tavolo"));
    const std::string program = (prefix / "bin" / "tavolo").string();
    EXPECT_NE(entry.find("Name=kelmo-tavolo\n"), std::string::npos) << entry;
    // Exec quotes the program path and passes the file as %f; TryExec gives the bare path.
    EXPECT_NE(entry.find("Exec=\"" + program + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("TryExec=" + program + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-kelmo-menu;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=" + (prefix / "share" / "kelmo" / "icons" / "kelmo-tavolo.svg").string()),
              std::string::npos);
    // The category ties the entry to the suite's own menu category.
    EXPECT_NE(entry.find("Categories=X-Kelmo-kelmo-ortana;\n"), std::string::npos) << entry;
}

TEST_F(InstallerTest, OnlyTheSuitesOwnFilesAreInstalled) {
    // What shares the source folders with the suite: another package's icon, a stray program and library.
    testing::WriteSuiteFile(source.icons() / "gvim.svg", "<svg/>");
    testing::WriteSuiteFile(source.programs() / "vim", "ELF vim");
    testing::WriteSuiteFile(source.plugins() / "libother.so", "ELF other");
    testing::WriteSuiteFile(source.data() / "examples" / "notes.txt", "notes");
    ASSERT_TRUE(install(plan()).complete);
    const auto installed = Snapshot(prefix);
    for (const char* stray :
         {"share/kelmo/icons/gvim.svg", "bin/vim", "lib/kelmo/plugins/libother.so", "share/kelmo/examples/notes.txt"})
        EXPECT_EQ(installed.count(stray), 0u) << stray;
}

TEST_F(InstallerTest, AnInstallationFromAnInstallationInstallsTheSameFiles) {
    ASSERT_TRUE(install(plan()).complete);
    // The installed prefix serves as the source; with no server chosen, the server group is off.
    InstallPlan again = SuitePlan(SuiteSource{prefix}, (dir / "prefix" / "again").string(), PlannedSettings);
    again.chooseServer("");
    again.applySetupType(SetupType::Full);
    const InstallResult result = install(again);
    ASSERT_TRUE(result.complete) << result.reason;
    auto installedAgain = Snapshot(dir / "prefix" / "again");
    for (const auto& [file, content] : Snapshot(prefix))
        if (file != "share/kelmo/install-manifest.json") {
            EXPECT_EQ(installedAgain[file], content) << file;
        }
}

TEST_F(InstallerTest, UninstallKeepsWhatTheUserAddedOrChangedAndPutsBackEarlierSettings) {
    // Settings made before installation: one the installer never touches and one it overwrites.
    settings.value("Tavolo", "Window") = "user's own";
    settings.value("Ortana", "Server") = "FS2";
    const InstallResult result = install(plan());
    ASSERT_TRUE(result.complete) << result.reason;
    EXPECT_EQ(settings.value("Ortana", "Server"), "FS1");
    // A new file and a changed installed file in the installed folder.
    writeFile(prefix / "share" / "kelmo" / "examples" / "MOJE.MNU", "user's menu");
    writeFile(prefix / "share" / "kelmo" / "examples" / "VELDAR.TXT", "the user's edit");
    // The installed Path setting changes after installation, so the uninstallation must keep it.
    settings.value("Install", "Path") = "/home/user/elsewhere";

    const UninstallResult removed = uninstall(result.manifest);
    EXPECT_TRUE(removed.failed.empty());
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "examples" / "MOJE.MNU"), "user's menu");
    EXPECT_EQ(ReadBytes(prefix / "share" / "kelmo" / "examples" / "VELDAR.TXT"), "the user's edit");
    EXPECT_FALSE(fs::exists(prefix / "bin"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "kelmo" / "examples" / "VELDAR.MNU"));
    EXPECT_EQ(settings.value("Tavolo", "Window"), "user's own");
    EXPECT_EQ(settings.value("Install", "Path"), "/home/user/elsewhere");
    // Server held FS2 before installation and was not changed since, so its earlier value is put
    // back.
    EXPECT_EQ(settings.value("Ortana", "Server"), "FS2");
    // True when any message in kept contains part.
    const auto reported = [&](const std::string& part) {
        return std::any_of(removed.kept.begin(), removed.kept.end(),
                           [&](const std::string& kept) { return kept.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(reported("VELDAR.TXT: it changed since it was installed"));
    EXPECT_TRUE(reported("Install/Path: it changed since it was installed"));
}

TEST_F(InstallerTest, ReinstallationReplacesFilesAndItsUninstallStillRemovesEverything) {
    const auto before = everything();
    ASSERT_TRUE(install(plan()).complete);
    // The program changes in the source, so the second installation replaces an installed file.
    testing::WriteSuiteFile(source.programs() / "tavolo", "ELF tavolo 2");
    const InstallResult second = install(plan());
    ASSERT_TRUE(second.complete) << second.reason;
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "ELF tavolo 2");
    // No file with the .kelmo-old suffix is left beside the replaced program.
    EXPECT_FALSE(fs::exists(prefix / "bin" / "tavolo.kelmo-old"));

    const UninstallResult removed = uninstall(second.manifest);
    EXPECT_TRUE(removed.kept.empty()) << removed.kept.front();
    // The second manifest alone removes everything, files from the first run included.
    EXPECT_EQ(everything(), before);
}

enum class Failure { MissingComponentFile, CommitFails, Cancelled, SettingsReadOnly, ServerNotAttached, NotLoggedIn };

struct FailureCase {
    const char* what;
    Failure failure;
    std::vector<std::string> reasonParts;
};

TEST_F(InstallerTest, AFailedInstallationUndoesEverythingItWrote) {
    const FailureCase cases[] = {
        {"a chosen component's files are missing",
         Failure::MissingComponentFile,
         {"Brak plików składnika \"Przykłady i opis pakietu\"", "README.md", "VELDAR.INI"}},
        {"the commit step fails", Failure::CommitFails, {"kontekst"}},
        {"the user cancels", Failure::Cancelled, {"przerwana"}},
        {"settings cannot be written", Failure::SettingsReadOnly, {"ustawienia"}},
        {"server not attached", Failure::ServerNotAttached, {"\\\\FS3\\SYS\\PUBLIC"}},
        {"attached to the server but not logged in", Failure::NotLoggedIn, {"\\\\FS2\\SYS\\PUBLIC", "na serwerze"}},
    };
    // An earlier installation's file and setting that the new one replaces come back after the failure.
    ASSERT_TRUE(install(plan("FS2")).complete);
    // The source program changes after the FS2 installation, so each failing run would replace
    // tavolo and must restore the first bytes.
    testing::WriteSuiteFile(source.programs() / "tavolo", "ELF tavolo 2");
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case takes its own snapshot, after the previous case's undo.
        const auto before = everything();
        const auto settingsBefore = settings.values;
        // FS3 is not attached at all, and FS2 is attached but logged out below; every other case
        // installs to FS1.
        const char* server = c.failure == Failure::ServerNotAttached ? "FS3"
                             : c.failure == Failure::NotLoggedIn     ? "FS2"
                                                                     : "FS1";
        const netware::NWConnRef fs2 = LoggedInConnection("FS2");
        if (c.failure == Failure::NotLoggedIn) {
            // Logging out leaves the FS2 connection attached but not logged in.
            ASSERT_EQ(client->logout(fs2), 0);
        }
        InstallPlan p = plan(server);
        InstallCallbacks callbacks;
        if (c.failure == Failure::MissingComponentFile) {
            // Moved out of the source so that chosen groups lack files; the reason must name both
            // files.
            fs::rename(source.documents() / "README.md", dir / "README.md");
            fs::rename(source.data() / "examples" / "VELDAR.INI", dir / "VELDAR.INI");
        }
        if (c.failure == Failure::CommitFails)
            callbacks.commit = []() -> std::optional<ManifestBinderyContext> {
                throw InstallError("Nie można zapisać kontekstu bindery");
            };
        int calls = 0;
        if (c.failure == Failure::Cancelled)
            callbacks.progress = [&](int, const std::string&) { return ++calls < 5; };
        // Writes to settings fail only in the read-only case.
        settings.failOnWrite = c.failure == Failure::SettingsReadOnly;

        const InstallResult result = install(p, callbacks);
        // Reset right after the run so that later cases can write.
        settings.failOnWrite = false;
        if (c.failure == Failure::MissingComponentFile) {
            fs::rename(dir / "README.md", source.documents() / "README.md");
            fs::rename(dir / "VELDAR.INI", source.data() / "examples" / "VELDAR.INI");
        }
        if (c.failure == Failure::NotLoggedIn) {
            ASSERT_EQ(client->login(fs2, "SUPERVISOR", netware::testing::TestPassword), 0);
        }
        EXPECT_FALSE(result.complete);
        for (const std::string& part : c.reasonParts)
            EXPECT_NE(result.reason.find(part), std::string::npos) << result.reason;
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(settings.values, settingsBefore);
        // The program from the FS2 installation is back, not the changed source's program.
        EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "bytes of tavolo");
    }
}

TEST_F(InstallerTest, ServerFilesNeedAChosenServer) {
    InstallPlan p = plan("FS1");
    // The server group stays selected while the server name is cleared, so the run is refused.
    p.server.clear();
    const InstallResult result = install(p);
    EXPECT_FALSE(result.complete);
    EXPECT_NE(result.reason.find("serwera"), std::string::npos);
    p.chooseServer("");
    // Choosing no server turns the server group off, so the installation can complete.
    EXPECT_FALSE(p.group("server")->selected);
    EXPECT_TRUE(install(p).complete);
    // Without a server no server is recorded for the configuration program.
    EXPECT_FALSE(settings.read("Ortana", "Server").has_value());
}

TEST_F(InstallerTest, SetupTypesChooseTheGroups) {
    InstallPlan p = plan();
    const auto selected = [&p] {
        std::string ids;
        for (const FileGroup& g : p.groups)
            if (g.selected)
                ids += g.id + " ";
        return ids;
    };
    // Compact selects programs, libraries and plugins; Typical adds data and server; Full adds
    // tools.
    p.applySetupType(SetupType::Compact);
    EXPECT_EQ(selected(), "programs libraries plugins ");
    p.applySetupType(SetupType::Typical);
    EXPECT_EQ(selected(), "programs libraries plugins data server ");
    p.applySetupType(SetupType::Full);
    EXPECT_EQ(selected(), "programs tools libraries plugins data server ");
    p.group("data")->selected = false;
    // Custom keeps the groups chosen by hand.
    p.applySetupType(SetupType::Custom);
    EXPECT_EQ(selected(), "programs tools libraries plugins server ");
    p.chooseServer("");
    p.applySetupType(SetupType::Full);
    // Without a server, even Full leaves the server group off.
    EXPECT_EQ(selected(), "programs tools libraries plugins data ");
}

// What lay where an installation would write stays as it was: the installation is refused before it
// writes anything, with the reason.
TEST_F(InstallerTest, AnInstallationNeverGoesOverWhatWasThere) {
    // A package database folder of its own, pointed to by DPKG_ADMINDIR in the last case.
    const fs::path packages = dir / "dpkg";
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"a user's file in the destination", [&] { writeFile(prefix / "bin" / "tavolo", "mine"); },
         "nie jest pusty i nie ma w nim wcześniejszej instalacji"},
        {"a manifest that names another destination",
         [&] {
             writeFile(prefix / "bin" / "tavolo", "mine");
             writeFile(prefix / "share" / "kelmo" / "install-manifest.json",
                       R"({"format": 3, "destination": "/elsewhere", "files": []})");
         },
         "nie jest pusty"},
        {"a file beside an earlier installation that it did not write",
         [&] {
             InstallPlan compact = plan();
             compact.applySetupType(SetupType::Compact);
             ASSERT_TRUE(install(compact).complete);
             // A file the compact installation did not write, lying beside files it did write.
             writeFile(prefix / "bin" / "nwemu", "the user's own nwemu");
         },
         "bin/nwemu"},
        {"a file of the earlier installation that was changed since",
         [&] {
             ASSERT_TRUE(install(plan()).complete);
             // Changed since the earlier installation, so replacing it would lose the edit.
             writeFile(prefix / "share" / "kelmo" / "examples" / "VELDAR.TXT", "the user's edit");
         },
         "VELDAR.TXT"},
        {"a desktop entry in the way", [&] { writeFile(entryFile("tavolo"), "[Desktop Entry]\nName=mine\n"); },
         "kelmo-"},
        {"a file where the destination should be", [&] { writeFile(prefix, "a file"); }, "nie jest katalogiem"},
        {"an empty folder that a package of the system owns",
         [&] {
             fs::create_directories(prefix);
             // The package list claims the prefix, so the empty folder belongs to a system
             // package.
             writeFile(packages / "info" / "kelmo-test.list", "/.\n" + prefix.string() + "\n");
             ::setenv("DPKG_ADMINDIR", packages.c_str(), 1);
         },
         "należy do pakietów systemu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty prefix root and no home folder, so earlier cases'
        // installations are gone.
        fs::remove_all(dir / "prefix");
        fs::remove_all(dir / "home");
        fs::create_directories(dir / "prefix");
        // Some arrangements install first; the snapshot is taken afterwards, so only the refused
        // run is compared.
        c.arrange();
        const auto before = everything();
        const InstallResult result = install(plan());
        ::unsetenv("DPKG_ADMINDIR");
        EXPECT_FALSE(result.complete);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(InstallerTest, AFailedInstallationLeavesAServerFileThatAnotherProgramChangedMeanwhile) {
    const fs::path menu = serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU";
    // Another program changes the server file during the failing commit, both when the file
    // existed before and when the installation made it.
    for (const bool existedBefore : {false, true}) {
        SCOPED_TRACE(existedBefore ? "a file the installation replaced" : "a file the installation made");
        if (existedBefore)
            writeFile(menu, "the menu before");
        InstallCallbacks callbacks;
        callbacks.commit = [&]() -> std::optional<ManifestBinderyContext> {
            writeFile(menu, "another program's menu");
            throw InstallError("Nie można zapisać kontekstu bindery");
        };
        EXPECT_FALSE(install(plan(), callbacks).complete);
        // The undo keeps the other program's content instead of removing or restoring over it.
        EXPECT_EQ(ReadBytes(menu), "another program's menu");
        // The local files are still undone.
        EXPECT_FALSE(fs::exists(prefix / "bin"));
    }
}

// The one check of a bindery context, made by the wizard's context page, the unattended installation and
// the uninstallation's restore.
TEST_F(InstallerTest, ABinderyContextListsContainersTheServersTreeHas) {
    // Accepted are one or more semicolon-ended containers the tree has, with or without a leading
    // dot or typed names. Refused are empty entries, a name the tree has no container for, a line
    // break, a 300-character value, a server that is not in a directory tree, and a server not
    // logged in.
    const struct {
        const char* server;
        std::string value;
        const char* problem; // empty: accepted
    } cases[] = {
        {"FS1", "Sales.Acme;Acme", ""},
        {"FS1", "Acme;", ""},
        {"FS1", ".Sales.Acme;", ""},
        {"FS1", "OU=Sales.O=Acme;", ""},
        {"FS1", "", "co najmniej jeden kontener"},
        {"FS1", ";", "co najmniej jeden kontener"},
        {"FS1", "Acme;;Sales.Acme", "co najmniej jeden kontener"},
        {"FS1", "Evil.Ctx", "nie ma kontenera Evil.Ctx"},
        {"FS1", "JKowalski.Sales.Acme", "nie ma kontenera JKowalski.Sales.Acme"},
        {"FS1", "Acme;\nSet Bindery Context = Evil", "niedozwolone znaki"},
        {"FS1", std::string(300, 'A'), "za długi"},
        {"FS2", "Acme;", "nie jest serwerem NDS"},
        {"FS3", "Acme;", "not logged in to the server FS3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server + (": " + c.value));
        const std::string problem = CheckBinderyContext(c.server, c.value);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(FileCopy, AFullDiskIsReportedAsNoSpace) {
    const kelmo::test::TempDir temp;
    kelmo::test::WriteBytes(temp.Path() / "tavolo", std::string(100000, 'x'));
    try {
        // /dev/full can be opened, but every write to it fails with ENOSPC.
        CopyFileContents(temp.Path() / "tavolo", "/dev/full");
        FAIL() << "copied into a full device";
    } catch (const std::system_error& error) {
        // The failure comes out as std::system_error carrying ENOSPC, and its text reads in Polish
        // as no disk space.
        EXPECT_EQ(error.code().value(), ENOSPC);
        EXPECT_EQ(SystemErrorText(error.code()), "brak miejsca na dysku");
    }
}

TEST_F(InstallerTest, ARelativeDestinationIsRefusedBeforeAnythingIsWritten) {
    InstallPlan p = plan();
    // A destination without a leading slash is relative and refused.
    p.destination = "opt/kelmo";
    const auto before = everything();
    const InstallResult result = install(p);
    EXPECT_FALSE(result.complete);
    // Nothing in any compared tree changes.
    EXPECT_EQ(everything(), before);
}

} // namespace
} // namespace kelmo::install
