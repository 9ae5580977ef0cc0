/*
 * Tests that uninstalling from a hand-written or damaged manifest removes only what the suite's
 * plan writes, and lists everything else in `UninstallResult::kept`. The fixture builds a
 * destination `prefix` and a sibling `outside` under the test network's temporary `dir`, with
 * desktop folders and in-memory settings. Each test writes a manifest into `prefix/share/kelmo`
 * with `writeManifest`, then runs `uninstall()`, which reads it back and compares it with the plan
 * of the suite in `dir/suite`. Server cases use the test network's simulated servers, whose
 * volumes are plain local folders reached through `serverFolder`, and whose logins come from
 * `loginTo` or `attachTo`.
 */
#include "install/engine/InstallPlan.h"
#include "install/engine/InstallTargets.h"
#include "install/engine/Installer.h"
#include "install/engine/ServerFiles.h"
#include "install/engine/SuitePlan.h"
#include "install/engine/Uninstaller.h"
#include "tests/support/TestFiles.h"

#include "MemorySettings.h"
#include "SuiteFixture.h"
#include "tests/support/TestNetwork.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;
using testing::MemorySettings;

using kelmo::test::ReadBytes;

// These are the settings passed to the uninstaller as this program's own, each with the kind of
// check an earlier value must pass before it is put back. The settings tests show that a setting
// named outside this list is kept and reported.
const std::vector<InstallerSetting> OwnSettings{{{"Install", "Path"}, SettingValue::Folder},
                                                {{"Install", "Manifest"}, SettingValue::Manifest},
                                                {{"Ortana", "Server"}, SettingValue::Server}};

// A manifest written by hand into an installation's destination, listing whatever a hostile or damaged
// manifest may list, each entry with the right size and digest: the uninstallation must still remove
// nothing that the installation's plan does not write, and report what it kept.
class UninstallTest : public netware::testing::TestNetwork {
protected:
    // The base setup runs first because it provides `dir`. Creating `share/kelmo` here lets
    // `writeManifest` write without making folders. The desktop folders sit under `dir`, so no
    // case reaches the real user's desktop.
    void SetUp() override {
        TestNetwork::SetUp();
        prefix = dir / "prefix" / "kelmo";
        outside = dir / "outside";
        desktop = {dir / "data", dir / "config"};
        fs::create_directories(prefix / "share" / "kelmo");
        fs::create_directories(outside);
    }

    // The manifest lives inside its own destination. `AManifestOutsideItsDestinationIsRefused`
    // copies it out of there to show that reading it from any other place fails.
    fs::path manifestFile() const { return prefix / "share" / "kelmo" / "install-manifest.json"; }

    // A local file entry with the facts of the file's present content.
    static nlohmann::json localFile(const std::string& path, const std::string& content) {
        // The size and digest match `content`, so an entry passes the check for a changed file.
        // Only the plan check is then left to decide whether the file goes.
        const FileFacts facts = FactsOf(content);
        return {{"path", path}, {"size", facts.size}, {"sha256", facts.sha256}};
    }
    // The `serverPath` key, in place of `path`, marks the entry as a file on a network server
    // rather than a local one.
    static nlohmann::json serverFile(const std::string& path, const std::string& content) {
        const FileFacts facts = FactsOf(content);
        return {{"serverPath", path}, {"size", facts.size}, {"sha256", facts.sha256}};
    }

    // A manifest of a full installation with the server FS2, as this version writes it, plus `extra`.
    void writeManifest(const nlohmann::json& files, const nlohmann::json& extra = nlohmann::json::object()) {
        // Format 3 records sizes and digests, so listed files are not treated as changed merely
        // because these facts are missing.
        nlohmann::json manifest{{"format", 3},
                                {"product", "Kelmo Ortana"},
                                {"destination", prefix.string()},
                                {"server", "FS2"},
                                {"scope", "user"},
                                {"components", {"programs", "tools", "libraries", "plugins", "data", "server"}},
                                {"servers", {"FS2"}},
                                {"menuFolders", {"Kelmo Ortana"}},
                                {"files", files}};
        // `update` overwrites top-level keys, so `extra` can replace `format`, `server` or
        // `scope`, or add keys such as `directories`, `settings` or `binderyContext`.
        manifest.update(extra);
        writeFile(manifestFile(), manifest.dump(2));
    }

    // The second argument, the destination, is left empty here.
    // `AFileEditedAfterInstallingIsKept...` passes `prefix` there for the plan it installs.
    InstallPlan suite() const { return SuitePlan(SuiteSource{dir / "suite"}, {}); }

    // `ReadInstallation` runs before anything is removed. The tests show it throws `ManifestError`
    // or `UninstallRefused` rather than returning when a manifest is refused.
    UninstallResult uninstall() {
        return Uninstall(ReadInstallation(manifestFile(), InstallScope::User), suite(), settings,
                         UninstallScope{desktop, OwnSettings});
    }

    // Whether the result reports the thing as kept.
    static bool keptReported(const UninstallResult& result, const std::string& what) {
        // A kept entry reads "<thing>: <reason>". Matching `what + ": "` prevents a path such as
        // "victim.txt.bak" from counting as "victim.txt".
        return std::any_of(result.kept.begin(), result.kept.end(),
                           [&](const std::string& kept) { return kept.starts_with(what + ": "); });
    }
    static std::string keptText(const UninstallResult& result) {
        std::string text;
        for (const std::string& kept : result.kept)
            text += kept + "\n";
        // An empty list gets readable text so that a failed expectation still prints something.
        return text.empty() ? "nothing kept" : text;
    }

    // The desktop entry of an installation into the prefix.
    fs::path entryFile(const std::string& program) const {
        InstallPlan plan = suite();
        plan.destination = prefix.string();
        return desktop.applications() / (plan.sharedFilePrefix() + "-" + program + ".desktop");
    }

    // `prefix` is the destination that each manifest names. `outside` lies beside it and must
    // never lose a file.
    fs::path prefix;
    fs::path outside;
    DesktopFolders desktop;
    MemorySettings settings;
};

TEST_F(UninstallTest, AFileThatThePlanDoesNotWriteIsKeptAndReported) {
    struct Case {
        const char* what;
        std::function<nlohmann::json()> arrange; // the entries to list; leaves outside/victim.txt in danger
        std::string reported;
    };
    const fs::path victim = outside / "victim.txt";
    const fs::path examples = prefix / "share" / "kelmo" / "examples";
    const fs::path userEntry = desktop.applications() / "my-own.desktop";
    const Case cases[] = {
        {"an absolute path outside the destination", [&] { return localFile(victim.string(), "precious"); },
         victim.string()},
        {"a relative path",
         [&] {
             fs::current_path(outside);
             return localFile("victim.txt", "precious");
         },
         "victim.txt"},
        {"a planned file reached through a link to a folder inside the destination",
         [&] {
             // `examples` becomes a link to `outside`, so `examples/VELDAR.MNU` has a planned name
             // inside the destination but its real file lies outside.
             fs::create_directory_symlink(outside, examples);
             // The copy gives the linked file the content "precious", so its digest matches the
             // entry. The case then turns only on the link.
             fs::copy_file(victim, outside / "VELDAR.MNU");
             return localFile((examples / "VELDAR.MNU").string(), "precious");
         },
         (examples / "VELDAR.MNU").string()},
        {"a planned file that is a link to a file outside",
         [&] {
             fs::create_directories(prefix / "bin");
             // `bin/tavolo` is a link to the victim. Reading through the link gives "precious",
             // which matches the entry's digest.
             fs::create_symlink(victim, prefix / "bin" / "tavolo");
             return localFile((prefix / "bin" / "tavolo").string(), "precious");
         },
         (prefix / "bin" / "tavolo").string()},
        {"a path climbing out of the destination",
         [&] { return localFile((prefix / ".." / ".." / "outside" / "victim.txt").string(), "precious"); },
         (prefix / ".." / ".." / "outside" / "victim.txt").string()},
        {"a file of the user's in the desktop's applications folder",
         [&] {
             writeFile(userEntry, "precious");
             return localFile(userEntry.string(), "precious");
         },
         userEntry.string()},
        {"a file beside the installation's in its own folder",
         [&] {
             writeFile(prefix / "bin" / "notes.txt", "precious");
             return localFile((prefix / "bin" / "notes.txt").string(), "precious");
         },
         (prefix / "bin" / "notes.txt").string()},
    };
    const fs::path workingFolder = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The victim is written afresh each round, so every case starts with it present and
        // unchanged.
        writeFile(victim, "precious");
        writeManifest(nlohmann::json::array({c.arrange()}));
        const UninstallResult result = uninstall();
        fs::current_path(workingFolder);
        EXPECT_EQ(ReadBytes(victim), "precious");
        EXPECT_TRUE(keptReported(result, c.reported)) << keptText(result);
        // `VELDAR.MNU` exists only after the linked-folder case. This check is skipped in the
        // other cases.
        if (fs::exists(outside / "VELDAR.MNU")) {
            EXPECT_EQ(ReadBytes(outside / "VELDAR.MNU"), "precious");
        }
        // The links and the copy are removed so that the next case starts without them.
        // `fs::remove` deletes a link, not its target, and returns false for a path that does not
        // exist.
        for (const fs::path& made : {examples, prefix / "bin" / "tavolo", outside / "VELDAR.MNU"})
            fs::remove(made);
        if (fs::exists(userEntry)) {
            EXPECT_EQ(ReadBytes(userEntry), "precious");
        }
        if (fs::exists(prefix / "bin" / "notes.txt")) {
            EXPECT_EQ(ReadBytes(prefix / "bin" / "notes.txt"), "precious");
        }
    }
}

TEST_F(UninstallTest, AnEmptyFolderThatThePlanDoesNotMakeIsKept) {
    const fs::path userFolder = desktop.applications() / "mine";
    // The three folders lie outside the destination, in the desktop's applications folder, and
    // inside the destination but unplanned. Each is empty, and each must survive being listed
    // under `directories`.
    for (const fs::path& folder : {outside / "empty", userFolder, prefix / "share" / "kelmo" / "x"}) {
        SCOPED_TRACE(folder.string());
        fs::create_directories(folder);
        writeManifest(nlohmann::json::array(), {{"directories", {folder.string()}}});
        const UninstallResult result = uninstall();
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(keptReported(result, folder.string())) << keptText(result);
    }
}

TEST_F(UninstallTest, AManifestOutsideItsDestinationIsRefused) {
    // The manifest and `tavolo` match each other, so only the manifest's place can cause the
    // refusal.
    writeManifest(nlohmann::json::array({localFile((prefix / "bin" / "tavolo").string(), "ELF")}));
    writeFile(prefix / "bin" / "tavolo", "ELF");
    fs::copy_file(manifestFile(), outside / "install-manifest.json");
    // The copy still names `prefix` as its destination but sits in `outside`, so reading it throws
    // before any uninstall could start.
    EXPECT_THROW(ReadInstallation(outside / "install-manifest.json", InstallScope::User), ManifestError);
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "ELF");
}

TEST_F(UninstallTest, AServerFileIsRemovedOnlyAtThePlansPlaceWithALoginAndTheRight) {
    // `serverFolder` gives the local folder that stands for FS2's volumes. `AUTOEXEC.NCF` and
    // `LOGIN/VELDAR.HEA` lie outside the plan's `PUBLIC/KELMO`.
    const fs::path autoexec = serverFolder("FS2") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF";
    const fs::path heading = serverFolder("FS2") / "SYS" / "LOGIN" / "VELDAR.HEA";
    const fs::path menu = serverFolder("FS2") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU";
    writeFile(autoexec, "load KELMO\r\n");
    writeFile(heading, "heading");
    const struct {
        const char* what;
        nlohmann::json entry;
        nlohmann::json extra;
        bool login;
        fs::path file;
        const char* content;
        // Every case logs in as this user except the last, which names a user without the Erase
        // right.
        const char* user = "SUPERVISOR";
    } cases[] = {
        {"a file outside the plan's server folder", serverFile(R"(\\FS2\SYS\SYSTEM\AUTOEXEC.NCF)", "load KELMO\r\n"),
         nlohmann::json::object(), true, autoexec, "load KELMO\r\n"},
        {"forward slashes climbing out of it",
         serverFile(R"(\\FS2\SYS\PUBLIC\KELMO\x/../../../LOGIN/VELDAR.HEA)", "heading"), nlohmann::json::object(), true,
         heading, "heading"},
        {"a server folder the manifest adds",
         serverFile(R"(\\FS2\SYS\SYSTEM\AUTOEXEC.NCF)", "load KELMO\r\n"),
         {{"serverFolders", {R"(\\FS2\SYS)"}}},
         true,
         autoexec,
         "load KELMO\r\n"},
        {"a planned file without a login", serverFile(R"(\\FS2\SYS\PUBLIC\KELMO\VELDAR.MNU)", "menu"),
         nlohmann::json::object(), false, menu, "menu"},
        {"a planned file a user without the Erase right may not remove",
         serverFile(R"(\\FS2\SYS\PUBLIC\KELMO\VELDAR.MNU)", "menu"), nlohmann::json::object(), true, menu, "menu",
         "JNOWAK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu is written again each round, so a case cannot pass merely because an earlier
        // round left it absent.
        writeFile(menu, "menu");
        // `attachTo` gives a connection without a login, which the fourth case needs in order to
        // show that no login means no removal.
        const netware::NWConnRef ref = c.login ? loginTo("FS2", c.user) : attachTo("FS2");
        writeManifest(nlohmann::json::array({c.entry}), c.extra);
        const UninstallResult result = uninstall();
        EXPECT_EQ(ReadBytes(c.file), c.content);
        // Exactly one kept entry is expected: the listed file. No other entry may be reported in
        // its place.
        EXPECT_EQ(result.kept.size(), 1u) << keptText(result);
        // Logging out each round keeps one case's login from carrying into the next.
        client->logout(ref);
    }
    // The same file at the plan's place, in any spelling, with a login, goes.
    loginTo("FS2", "SUPERVISOR");
    writeManifest(nlohmann::json::array({serverFile("//fs2/sys:/public/kelmo/veldar.mnu", "menu")}),
                  {{"serverDirectories", {"\\\\FS2\\SYS\\PUBLIC\\KELMO\\..\\KELMO"}}});
    const UninstallResult result = uninstall();
    EXPECT_TRUE(result.kept.empty()) << keptText(result);
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_FALSE(fs::exists(menu.parent_path()));
}

TEST_F(UninstallTest, AFileEditedAfterInstallingIsKeptAndAManifestWithoutDigestsRemovesNoFile) {
    // The suite is built at `dir/suite`, the same source `suite()` reads, so the uninstall
    // compares against the plan installed here.
    const SuiteSource source = testing::MakeSuite(dir / "suite");
    InstallPlan plan = SuitePlan(source, prefix.string());
    // No server, the Compact setup type and no menu folder keep the installation to local files.
    plan.chooseServer("");
    plan.applySetupType(SetupType::Compact);
    plan.menuFolder.clear();
    // This also deletes the `share/kelmo` folder made in `SetUp`. `uninstall()` then reads the
    // manifest at the place the installer writes it.
    fs::remove_all(prefix);
    const InstallResult result = Installer(settings, desktop).run(plan, {});
    ASSERT_TRUE(result.complete) << result.reason;
    // Writing new content after installing makes the size and digest differ from the manifest, so
    // `tavolo` counts as edited.
    writeFile(prefix / "bin" / "tavolo", "the user's own tavolo");
    const UninstallResult removed = uninstall();
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "the user's own tavolo");
    EXPECT_TRUE(keptReported(removed, (prefix / "bin" / "tavolo").string()));
    // `postvak` was left unchanged, so it is removed; this shows the uninstall did remove planned,
    // unedited files.
    EXPECT_FALSE(fs::exists(prefix / "bin" / "postvak"));

    // A manifest of the first format records no sizes and digests: its files all count as changed.
    writeFile(prefix / "bin" / "postvak", "ELF postvak");
    // The entry has only a path, and the format is forced to 1.
    writeManifest(nlohmann::json::array({{{"path", (prefix / "bin" / "postvak").string()}}}), {{"format", 1}});
    const UninstallResult old = uninstall();
    EXPECT_EQ(ReadBytes(prefix / "bin" / "postvak"), "ELF postvak");
    EXPECT_TRUE(keptReported(old, (prefix / "bin" / "postvak").string()));
}

TEST_F(UninstallTest, AnEarlierValueIsPutBackOnlyWhenItPassesTheCheckOfANewValue) {
    // The later cases check server names against the simulated network.
    loginTo("FS2", "SUPERVISOR");
    const std::string manifest = manifestFile().string();
    const struct {
        const char* what;
        const char* application;
        const char* key;
        std::string installed;
        std::string previous;
        bool restored;
    } cases[] = {
        {"a manifest's place", "Install", "Manifest", manifest,
         "/home/u/.local/opt/kelmo/share/kelmo/install-manifest.json", true},
        {"not a manifest's place", "Install", "Manifest", manifest, "EVIL-Manifest", false},
        {"a server of the network", "Ortana", "Server", "FS2", "FS1", true},
        {"no server of the network", "Ortana", "Server", "FS2", "EVIL-Server", false},
        {"a folder", "Install", "Path", prefix.string(), "/opt/kelmo", true},
        {"a relative folder", "Install", "Path", prefix.string(), "opt/kelmo", false},
        {"a folder with climbing parts", "Install", "Path", prefix.string(), "/opt/../etc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The current value is set to what the manifest says was installed, so the only question
        // is whether `previous` passes its check.
        settings.value(c.application, c.key) = c.installed;
        writeManifest(
            nlohmann::json::array(),
            {{"settings",
              {{{"application", c.application}, {"key", c.key}, {"value", c.installed}, {"previous", c.previous}}}}});
        const UninstallResult result = uninstall();
        // For example, "/opt/../etc" fails the Path check, so the value stays at `prefix`.
        // "/opt/kelmo" passes, so it is put back.
        EXPECT_EQ(settings.value(c.application, c.key), c.restored ? c.previous : c.installed);
        EXPECT_EQ(keptReported(result, std::string("setting ") + c.application + "/" + c.key), !c.restored)
            << keptText(result);
    }
}

TEST_F(UninstallTest, SettingsOfOtherProgramsAreNeverTouched) {
    // `Tavolo` is not among `OwnSettings`, so the entry must be kept even though the value
    // matches.
    settings.value("Tavolo", "Window") = "user's own";
    writeManifest(nlohmann::json::array(),
                  {{"settings", {{{"application", "Tavolo"}, {"key", "Window"}, {"value", "user's own"}}}}});
    const UninstallResult result = uninstall();
    EXPECT_EQ(settings.value("Tavolo", "Window"), "user's own");
    EXPECT_TRUE(keptReported(result, "setting Tavolo/Window"));
}

TEST_F(UninstallTest, ABinderyContextIsPutBackOnlyWhenTheServerHasIt) {
    loginTo("FS1", "Admin.Acme");
    const fs::path autoexec = serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF";
    // The line holds the installed context, which the manifest records as `installed`.
    writeFile(autoexec, "Set Bindery Context = Sales.Acme;Acme\r\n");
    const struct {
        const char* what;
        const char* server;
        const char* chosen;
        const char* previous;
        bool restored;
    } cases[] = {
        {"a container the tree does not have", "FS1", "FS1", "Evil.Ctx", false},
        {"an empty context", "FS1", "FS1", "", false},
        {"a server the installation did not choose", "FS1", "FS2", "Acme;", false},
        {"a container of the tree", "FS1", "FS1", "Acme;", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeManifest(
            nlohmann::json::array(),
            {{"server", c.chosen},
             {"binderyContext", {{"server", c.server}, {"previous", c.previous}, {"installed", "Sales.Acme;Acme"}}}});
        // The file is read fresh each round, so a refused case is compared with whatever the
        // previous round left there.
        const std::string before = ReadBytes(autoexec);
        const UninstallResult result = uninstall();
        // In the third case, the entry naming FS1 is still reported even though the manifest's
        // chosen server is FS2.
        EXPECT_EQ(keptReported(result, "bindery context of FS1"), !c.restored) << keptText(result);
        if (c.restored) {
            // The installed value "Sales.Acme;Acme" is replaced by `previous`, "Acme;", and the
            // rest of the line stays as it was.
            EXPECT_EQ(ReadBytes(autoexec), "Set Bindery Context = Acme;\r\n");
        } else {
            EXPECT_EQ(ReadBytes(autoexec), before);
        }
    }
}

TEST_F(UninstallTest, AnotherUsersInstallationIsRefused) {
    // `chown` to another owner needs root, so unprivileged runs skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a manifest to another user needs root";
    writeManifest(nlohmann::json::array());
    ASSERT_EQ(::chown(manifestFile().c_str(), 65534, 65534), 0);
    EXPECT_THROW(ReadInstallation(manifestFile(), InstallScope::User), UninstallRefused);
    // Root removes an installation for everybody, whoever made it.
    writeManifest(nlohmann::json::array(), {{"scope", "system"}});
    ASSERT_EQ(::chown(manifestFile().c_str(), 65534, 65534), 0);
    // A system-scope manifest is accepted whoever owns it, even though the caller asks for user
    // scope, and the scope returned is the manifest's.
    EXPECT_EQ(ReadInstallation(manifestFile(), InstallScope::User).scope, InstallScope::System);
}

TEST_F(UninstallTest, AFifoInPlaceOfTheManifestIsRefusedWithoutWaitingForAWriter) {
    fs::remove(manifestFile());
    // Opening a FIFO for reading would block until a writer appears. The expectation can only pass
    // if the manifest is refused first.
    ASSERT_EQ(::mkfifo(manifestFile().c_str(), 0600), 0);
    EXPECT_THROW(uninstall(), ManifestError);
}

} // namespace
} // namespace kelmo::install
