#include "install/engine/InstallPlan.h"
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

// A manifest written by hand into an installation's destination, listing whatever a hostile or damaged
// manifest may list, each entry with the right size and digest: the uninstallation must still remove
// nothing it was not entitled to, and report what it kept.
class UninstallTest : public netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        prefix = dir / "prefix" / "kelmo";
        outside = dir / "outside";
        fs::create_directories(prefix / "share" / "kelmo");
        fs::create_directories(outside);
    }

    fs::path manifestFile() const { return prefix / "share" / "kelmo" / "install-manifest.json"; }

    // A local file entry with the facts of the file's present content.
    static nlohmann::json localFile(const std::string& path, const std::string& content) {
        const FileFacts facts = FactsOf(content);
        return {{"path", path}, {"size", facts.size}, {"sha256", facts.sha256}};
    }

    void writeManifest(const nlohmann::json& files, const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json manifest{{"format", 2},
                                {"product", "Kelmo Ortana"},
                                {"destination", prefix.string()},
                                {"server", "FS2"},
                                {"files", files}};
        manifest.update(extra);
        writeFile(manifestFile(), manifest.dump(2));
    }

    UninstallResult uninstall() {
        return Uninstall(manifestFile(), settings, UninstallScope{{dir / "apps", dir / "dirs", dir / "menus"}, {}, {}});
    }

    // Whether the result reports the thing as kept.
    static bool keptReported(const UninstallResult& result, const std::string& what) {
        return std::any_of(result.kept.begin(), result.kept.end(),
                           [&](const std::string& kept) { return kept.starts_with(what + ": "); });
    }

    fs::path prefix;
    fs::path outside;
    MemorySettings settings;
};

TEST_F(UninstallTest, WhatTheManifestMayNotRemoveIsKeptAndReported) {
    struct Case {
        const char* what;
        std::function<nlohmann::json()> arrange; // the entries to list; leaves outside/victim.txt in danger
        std::string reported;
    };
    const fs::path victim = outside / "victim.txt";
    const fs::path examples = prefix / "share" / "kelmo" / "examples";
    const Case cases[] = {
        {"an absolute path outside the destination", [&] { return localFile(victim.string(), "precious"); },
         victim.string()},
        {"a relative path",
         [&] {
             fs::current_path(outside);
             return localFile("victim.txt", "precious");
         },
         "victim.txt"},
        {"a file reached through a link to a folder inside the destination",
         [&] {
             fs::create_directory_symlink(outside, examples);
             return localFile((examples / "victim.txt").string(), "precious");
         },
         (examples / "victim.txt").string()},
        {"a link inside the destination to a file outside",
         [&] {
             fs::create_symlink(victim, prefix / "victim-link");
             return localFile((prefix / "victim-link").string(), "precious");
         },
         (prefix / "victim-link").string()},
        {"a path climbing out of the destination",
         [&] { return localFile((prefix / ".." / ".." / "outside" / "victim.txt").string(), "precious"); },
         (prefix / ".." / ".." / "outside" / "victim.txt").string()},
    };
    const fs::path workingFolder = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(victim, "precious");
        writeManifest(nlohmann::json::array({c.arrange()}));
        const UninstallResult result = uninstall();
        fs::current_path(workingFolder);
        EXPECT_EQ(ReadBytes(victim), "precious");
        EXPECT_TRUE(keptReported(result, c.reported)) << (result.kept.empty() ? "nothing kept" : result.kept.front());
        fs::remove(examples);
        fs::remove(prefix / "victim-link");
    }
}

TEST_F(UninstallTest, AnEmptyFolderOutsideTheDestinationIsKept) {
    fs::create_directories(outside / "empty");
    writeManifest(nlohmann::json::array(), {{"directories", {(outside / "empty").string()}}});
    const UninstallResult result = uninstall();
    EXPECT_TRUE(fs::is_directory(outside / "empty"));
    EXPECT_TRUE(keptReported(result, (outside / "empty").string()));
}

TEST_F(UninstallTest, AManifestOutsideItsDestinationIsRefused) {
    writeManifest(nlohmann::json::array({localFile((prefix / "bin" / "tavolo").string(), "ELF")}));
    writeFile(prefix / "bin" / "tavolo", "ELF");
    fs::copy_file(manifestFile(), outside / "install-manifest.json");
    EXPECT_THROW(Uninstall(outside / "install-manifest.json", settings, {}), ManifestError);
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "ELF");
}

struct ServerCase {
    const char* what;
    const char* user; // nullptr: attached without a login
    const char* folder;
    const char* name;
    const char* content;
};

TEST_F(UninstallTest, AServerFileIsKeptForAUserWithoutRightsOrWithoutALogin) {
    const ServerCase cases[] = {
        {"a user who is no supervisor", "JNOWAK", "SYSTEM", "AUTOEXEC.NCF", "load KELMO\r\n"},
        {"no login at all", nullptr, "LOGIN", "VELDAR.CFG", "config"},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path host = serverFolder("FS2") / "SYS" / c.folder / c.name;
        writeFile(host, c.content);
        const netware::NWConnRef ref = c.user ? loginTo("FS2", c.user) : attachTo("FS2");
        // The manifest claims the folder and knows the file's digest: only the server's rights protect it.
        const std::string folder = std::string("\\\\FS2\\SYS\\") + c.folder;
        const std::string file = folder + "\\" + c.name;
        const FileFacts facts = FactsOf(c.content);
        writeManifest(nlohmann::json::array({{{"serverPath", file}, {"size", facts.size}, {"sha256", facts.sha256}}}),
                      {{"serverFolders", {folder}}});
        const UninstallResult result = uninstall();
        EXPECT_EQ(ReadBytes(host), c.content);
        EXPECT_TRUE(keptReported(result, file)) << (result.kept.empty() ? "nothing kept" : result.kept.front());
        client->logout(ref);
    }
}

TEST_F(UninstallTest, AServerFileOutsideTheInstallationsServerFoldersIsKept) {
    loginTo("FS2", "SUPERVISOR");
    writeFile(serverFolder("FS2") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF", "load KELMO\r\n");
    const FileFacts facts = FactsOf("load KELMO\r\n");
    writeManifest(
        nlohmann::json::array(
            {{{"serverPath", R"(\\FS2\SYS\SYSTEM\AUTOEXEC.NCF)"}, {"size", facts.size}, {"sha256", facts.sha256}},
             {{"serverPath", R"(\\FS2\SYS\PUBLIC\KELMO\..\..\SYSTEM\AUTOEXEC.NCF)"},
              {"size", facts.size},
              {"sha256", facts.sha256}}}),
        {{"serverFolders", {R"(\\FS2\SYS\PUBLIC\KELMO)"}}});
    const UninstallResult result = uninstall();
    EXPECT_EQ(ReadBytes(serverFolder("FS2") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"), "load KELMO\r\n");
    EXPECT_EQ(result.kept.size(), 2u);
}

TEST_F(UninstallTest, AFileEditedAfterInstallingIsKeptAndAManifestWithoutDigestsRemovesNoFile) {
    const SuiteSource source = testing::MakeSuite(dir / "suite");
    InstallPlan plan = SuitePlan(source, prefix.string());
    plan.chooseServer("");
    plan.applySetupType(SetupType::Compact);
    plan.menuFolder.clear();
    const DesktopFolders desktop{dir / "apps", dir / "dirs", dir / "menus"};
    const InstallResult result = Installer(settings, desktop).run(plan, {});
    ASSERT_TRUE(result.complete) << result.reason;
    writeFile(prefix / "bin" / "tavolo", "the user's own tavolo");
    const UninstallResult removed = uninstall();
    EXPECT_EQ(ReadBytes(prefix / "bin" / "tavolo"), "the user's own tavolo");
    EXPECT_TRUE(keptReported(removed, (prefix / "bin" / "tavolo").string()));
    EXPECT_FALSE(fs::exists(prefix / "bin" / "postvak"));

    // A manifest of the first format records no sizes and digests: its files all count as changed.
    writeFile(prefix / "bin" / "postvak", "ELF postvak");
    writeManifest(nlohmann::json::array({{{"path", (prefix / "bin" / "postvak").string()}}}), {{"format", 1}});
    const UninstallResult old = uninstall();
    EXPECT_EQ(ReadBytes(prefix / "bin" / "postvak"), "ELF postvak");
    EXPECT_TRUE(keptReported(old, (prefix / "bin" / "postvak").string()));
}

TEST_F(UninstallTest, SettingsOfOtherProgramsAreNeverTouched) {
    settings.value("Tavolo", "Window") = "user's own";
    writeManifest(nlohmann::json::array(),
                  {{"settings", {{{"application", "Tavolo"}, {"key", "Window"}, {"value", "user's own"}}}}});
    const UninstallResult result = uninstall();
    EXPECT_EQ(settings.value("Tavolo", "Window"), "user's own");
    EXPECT_TRUE(keptReported(result, "setting Tavolo/Window"));
}

TEST_F(UninstallTest, AFifoInPlaceOfTheManifestIsRefusedWithoutWaitingForAWriter) {
    fs::remove(manifestFile());
    ASSERT_EQ(::mkfifo(manifestFile().c_str(), 0600), 0);
    EXPECT_THROW(uninstall(), ManifestError);
}

} // namespace
} // namespace kelmo::install
