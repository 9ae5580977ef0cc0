/*
 * Supplies the plug-in tests with the plug-in folders named by build-time macros and with a demo
 * network seeded into one temporary folder per process. That network is installed as the process's
 * NetWare client. A fixture clears the menu and editor globals around each test. DemoNetworkSeed
 * swaps its emulated client in when it is constructed and puts the former client back when it is
 * destroyed.
 */
#include "tests/plugins/PluginTestSupport.h"

#include "editor/core/EditorState.h"
#include "menu/MenuOptions.h"
#include "netware/emulation/DemoNetwork.h"
#include "netware/emulation/PasswordHash.h"

#include "tests/support/TestFiles.h"

namespace kelmo::plugins::test {

namespace fs = std::filesystem;

QString PluginFolder() {
    return KELMO_PLUGIN_DIR;
}

QString BrokenPluginFolder(const char* variant) {
    return QString(KELMO_BROKEN_PLUGIN_DIR) + "/" + variant;
}

fs::path DemoNetworkSeed::Root() {
    // A function-local static, created on the first call and shared by every seed and fixture in
    // the process, and removed only at exit.
    static const kelmo::test::TempDir folder;
    return folder.Path();
}

DemoNetworkSeed::DemoNetworkSeed() {
    const fs::path root = Root();
    std::error_code error;
    // Clearing the previous seed's files makes each seed start afresh; the error code absorbs the
    // case where there is nothing to remove.
    fs::remove_all(root / "network", error);
    fs::remove(root / "workstation.json", error);
    netware::emulation::setPasswordHashCost(netware::emulation::HashCost::Minimal);
    auto emulated = std::make_unique<netware::emulation::EmulatedNetWare>(root / "network", root / "workstation.json");
    // The raw pointer is taken before ownership moves into InstallClient.
    client = emulated.get();
    previous = netware::InstallClient(std::move(emulated));
    netware::emulation::seedDemoNetwork(*client, DemoPassword);
}

DemoNetworkSeed::~DemoNetworkSeed() {
    netware::InstallClient(std::move(previous));
}

PluginNetworkTest::PluginNetworkTest() {
    menu::ResetMenuGlobals();
    editor::ResetEditorState();
}

PluginNetworkTest::~PluginNetworkTest() {
    editor::ResetEditorState();
    menu::ResetMenuGlobals();
}

void DemoNetworkSeed::LoginOnly(const std::string& server, const std::string& user) {
    std::uint32_t scan = 0;
    netware::NWConnRef ref = 0;
    std::vector<netware::NWConnRef> refs;
    // All references are collected before any logout, so the scan runs over the connections as
    // they were.
    while (client->scanConnections(scan, ref) == 0)
        refs.push_back(ref);
    for (netware::NWConnRef each : refs)
        client->logout(each);
    ASSERT_EQ(client->attachToServer(server, ref), 0);
    ASSERT_EQ(client->login(ref, user, DemoPassword), 0);
}

std::vector<std::string> PluginNetworkTest::ChildTexts(editor::DirectoryTree& tree, editor::DirectoryNode* node) {
    std::vector<std::string> texts;
    for (editor::DirectoryNode* child : tree.Children(node))
        texts.push_back(tree.Text(child));
    return texts;
}

editor::DirectoryNode* PluginNetworkTest::Child(editor::DirectoryTree& tree, editor::DirectoryNode* node,
                                                const std::string& text) {
    for (editor::DirectoryNode* child : tree.Children(node))
        if (tree.Text(child) == text)
            return child;
    return nullptr;
}

} // namespace kelmo::plugins::test
