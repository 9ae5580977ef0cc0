#include "install/engine/Installer.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/NetWareDestination.h"

#include "FolderSnapshot.h"
#include "MemorySettings.h"
#include "tests/support/TestNetwork.h"

#include <fstream>
#include <sys/stat.h>

namespace kelmo::install {
namespace {

namespace fs = std::filesystem;
using testing::MemorySettings;
using testing::Snapshot;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A built suite to install from, a destination prefix, the user's desktop folders, and the emulated
// network with FS1 and FS2 (the workstation logged in to both as supervisor).
class InstallerTest : public netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        loginTo("FS1", "Admin.Acme");
        loginTo("FS2", "SUPERVISOR");
        source = {dir / "suite" / "bin", dir / "suite" / "lib" / "kelmo", dir / "suite" / "lib" / "kelmo" / "plugins",
                  dir / "suite" / "share" / "kelmo"};
        writeFile(source.programs / "tavolo", "ELF tavolo");
        fs::permissions(source.programs / "tavolo", fs::perms::owner_all);
        writeFile(source.programs / "postvak", "ELF postvak");
        writeFile(source.programs / "mnutool", "ELF mnutool");
        writeFile(source.libraries / "libnetpick.so.1", "ELF netpick");
        writeFile(source.plugins / "libkelmo_plugin_nds.so", "ELF plugin");
        writeFile(source.data / "Licence.PL", "Umowa");
        writeFile(source.data / "examples" / "VELDAR.MNU", "menu bytes");
        writeFile(source.data / "examples" / "BIND.DAT", "bindery bytes");
        writeFile(dir / "suite" / "share" / "icons" / "hicolor" / "scalable" / "apps" / "kelmo-tavolo.svg", "<svg/>");
        prefix = dir / "prefix" / "opt" / "kelmo";
        desktop = {dir / "home" / "applications", dir / "home" / "desktop-directories", dir / "home" / "menus"};
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "prefix");
    }

    InstallPlan plan(const std::string& server = "FS1") {
        InstallPlan p = SuitePlan(source, prefix.string());
        p.applySetupType(SetupType::Full);
        p.chooseServer(server);
        for (FileGroup& g : p.groups)
            if (g.needsServer)
                g.destination = RewriteServerPath(g.destination, server);
        return p;
    }

    // Everything an installation may touch.
    std::map<std::string, std::string> everything() {
        auto all = Snapshot(dir / "prefix");
        for (const auto& [k, v] : Snapshot(dir / "home"))
            all["home/" + k] = v;
        for (const auto& [k, v] : Snapshot(serverFolder("FS1") / "SYS"))
            all["FS1/" + k] = v;
        return all;
    }

    InstallResult install(const InstallPlan& p, InstallCallbacks callbacks = {}) {
        Installer installer(settings, ResolveServerPath, desktop);
        return installer.run(p, callbacks);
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
    const InstallResult result = install(plan(), {[&](int percent, const std::string&) {
                                                      monotonic = monotonic && percent >= lastPercent;
                                                      lastPercent = percent;
                                                      return true;
                                                  },
                                                  {}});
    ASSERT_TRUE(result.complete) << result.reason;
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(lastPercent, 100);

    EXPECT_EQ(readFile(prefix / "bin" / "tavolo"), "ELF tavolo");
    EXPECT_EQ(readFile(prefix / "bin" / "mnutool"), "ELF mnutool");
    EXPECT_EQ(fs::status(prefix / "bin" / "tavolo").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(readFile(prefix / "lib" / "kelmo" / "libnetpick.so.1"), "ELF netpick");
    EXPECT_EQ(readFile(prefix / "lib" / "kelmo" / "plugins" / "libkelmo_plugin_nds.so"), "ELF plugin");
    EXPECT_EQ(readFile(prefix / "share" / "kelmo" / "examples" / "VELDAR.MNU"), "menu bytes");
    EXPECT_EQ(readFile(serverFolder("FS1") / "SYS" / "PUBLIC" / "KELMO" / "VELDAR.MNU"), "menu bytes");
    EXPECT_FALSE(fs::exists(serverFolder("FS2") / "SYS" / "PUBLIC" / "KELMO"));

    const std::string entry = readFile(desktop.applications / "kelmo-tavolo.desktop");
    EXPECT_NE(entry.find("Name=Edytor menu Kelmo\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"" + (prefix / "bin" / "tavolo").string() + "\"\n"), std::string::npos);
    EXPECT_NE(entry.find("Categories=X-Kelmo-kelmo-ortana;"), std::string::npos);
    const std::string menu = readFile(desktop.menus / "kelmo-kelmo-ortana.menu");
    EXPECT_NE(menu.find("<Name>Kelmo Ortana</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Filename>kelmo-postvak.desktop</Filename>"), std::string::npos);

    EXPECT_EQ(settings.value("Install", "Server"), "FS1");
    EXPECT_EQ(settings.value("Install", "BinaryPath"), (prefix / "bin").string());
    EXPECT_EQ(settings.value("Install", "Manifest"), result.manifest.string());
    EXPECT_TRUE(fs::exists(result.manifest));

    const UninstallResult removed = Uninstall(result.manifest, settings, ResolveServerPath);
    EXPECT_TRUE(removed.failed.empty());
    EXPECT_TRUE(removed.kept.empty());
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(settings.values.empty());
}

TEST_F(InstallerTest, UninstallKeepsWhatTheUserAddedOrChanged) {
    settings.value("Tavolo", "Window") = "user's own";
    const InstallResult result = install(plan());
    ASSERT_TRUE(result.complete) << result.reason;
    writeFile(prefix / "share" / "kelmo" / "examples" / "MOJE.MNU", "user's menu");
    settings.value("Install", "DataPath") = "/home/user/elsewhere";

    const UninstallResult removed = Uninstall(result.manifest, settings, ResolveServerPath);
    EXPECT_TRUE(removed.failed.empty());
    EXPECT_EQ(readFile(prefix / "share" / "kelmo" / "examples" / "MOJE.MNU"), "user's menu");
    EXPECT_FALSE(fs::exists(prefix / "bin"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "kelmo" / "examples" / "VELDAR.MNU"));
    EXPECT_EQ(settings.value("Tavolo", "Window"), "user's own");
    EXPECT_EQ(settings.value("Install", "DataPath"), "/home/user/elsewhere");
    EXPECT_FALSE(settings.read("Install", "Server").has_value());
}

TEST_F(InstallerTest, ReinstallationReplacesFilesAndItsUninstallStillRemovesEverything) {
    const auto before = everything();
    ASSERT_TRUE(install(plan()).complete);
    writeFile(source.programs / "tavolo", "ELF tavolo 2");
    const InstallResult second = install(plan());
    ASSERT_TRUE(second.complete) << second.reason;
    EXPECT_EQ(readFile(prefix / "bin" / "tavolo"), "ELF tavolo 2");
    EXPECT_FALSE(fs::exists(prefix / "bin" / "tavolo.kelmo-old"));

    Uninstall(second.manifest, settings, ResolveServerPath);
    EXPECT_EQ(everything(), before);
}

enum class Failure { MissingSource, CommitFails, Cancelled, SettingsReadOnly, ServerNotAttached };

struct FailureCase {
    const char* what;
    Failure failure;
    const char* reasonPart;
};

TEST_F(InstallerTest, AFailedInstallationUndoesEverythingItWrote) {
    const FailureCase cases[] = {
        {"source file vanished", Failure::MissingSource, "gone.so"},
        {"the commit step fails", Failure::CommitFails, "kontekst"},
        {"the user cancels", Failure::Cancelled, "przerwana"},
        {"settings cannot be written", Failure::SettingsReadOnly, "ustawienia"},
        {"server not attached", Failure::ServerNotAttached, "FS3"},
    };
    // An earlier installation's file and setting that the new one replaces come back after the failure.
    writeFile(prefix / "bin" / "tavolo", "old tavolo");
    settings.value("Install", "Server") = "FS2";
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = everything();
        const auto settingsBefore = settings.values;
        InstallPlan p = plan(c.failure == Failure::ServerNotAttached ? "FS3" : "FS1");
        InstallCallbacks callbacks;
        if (c.failure == Failure::MissingSource)
            p.group("libraries")->files.front().source = dir / "suite" / "gone.so";
        if (c.failure == Failure::CommitFails)
            callbacks.commit = [] { throw InstallError("Nie można zapisać kontekstu bindery"); };
        int calls = 0;
        if (c.failure == Failure::Cancelled)
            callbacks.progress = [&](int, const std::string&) { return ++calls < 5; };
        settings.failOnWrite = c.failure == Failure::SettingsReadOnly;

        const InstallResult result = install(p, callbacks);
        settings.failOnWrite = false;
        EXPECT_FALSE(result.complete);
        EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(settings.values, settingsBefore);
        EXPECT_EQ(readFile(prefix / "bin" / "tavolo"), "old tavolo");
    }
}

TEST_F(InstallerTest, ServerFilesNeedAChosenServer) {
    InstallPlan p = plan("");
    const InstallResult result = install(p);
    EXPECT_FALSE(result.complete);
    EXPECT_NE(result.reason.find("serwera"), std::string::npos);
    p.group("server")->selected = false;
    EXPECT_TRUE(install(p).complete);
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
    p.applySetupType(SetupType::Compact);
    EXPECT_EQ(selected(), "programs libraries plugins ");
    p.applySetupType(SetupType::Typical);
    EXPECT_EQ(selected(), "programs libraries plugins data server ");
    p.applySetupType(SetupType::Full);
    EXPECT_EQ(selected(), "programs tools libraries plugins data server ");
    p.group("data")->selected = false;
    p.applySetupType(SetupType::Custom);
    EXPECT_EQ(selected(), "programs tools libraries plugins server ");
}

TEST_F(InstallerTest, ARelativeDestinationIsRefusedBeforeAnythingIsWritten) {
    InstallPlan p = plan();
    p.destination = "opt/kelmo";
    const auto before = everything();
    const InstallResult result = install(p);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(everything(), before);
}

} // namespace
} // namespace kelmo::install
