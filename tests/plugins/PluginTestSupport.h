#pragma once
// Fixtures of the plug-in tests: the demo network in a private folder of this test process, installed as the
// process's client, which the NetWare plug-in reaches through the shared client API; a directory tree widget.

#include "editor/tavolo/DirectoryTreeWidget.h"
#include "netware/emulation/EmulatedNetWare.h"

#include <QString>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kelmo::plugins::test {

inline constexpr const char* DemoPassword = "demo-haslo-1";

QString PluginFolder();
// The folder of one broken library ("missing_find", "missing_store", "version", "table_version").
QString BrokenPluginFolder(const char* variant);

// The demo network, seeded afresh and installed as Client() while it lives: FS1 (NDS tree ACME) and FS2
// (bindery), the workstation logged in to FS1 as Admin.Acme (preferred) and to FS2 as SUPERVISOR.
class DemoNetworkSeed {
public:
    DemoNetworkSeed();
    ~DemoNetworkSeed();
    DemoNetworkSeed(const DemoNetworkSeed&) = delete;
    DemoNetworkSeed& operator=(const DemoNetworkSeed&) = delete;
    // Logs the workstation out of every server, then in to one server as one user.
    void LoginOnly(const std::string& server, const std::string& user);
    static std::filesystem::path Root();
    netware::emulation::EmulatedNetWare* client; // owned by Client()

private:
    std::unique_ptr<netware::NetWareClient> previous;
};

class PluginNetworkTest : public ::testing::Test {
protected:
    PluginNetworkTest();
    ~PluginNetworkTest() override;

    void LoginOnly(const std::string& server, const std::string& user) { network.LoginOnly(server, user); }
    // The texts of a node's children, in order.
    static std::vector<std::string> ChildTexts(editor::DirectoryTree& tree, editor::DirectoryNode* node);
    // The child of a node (nullptr: the top) with this text, or nullptr.
    static editor::DirectoryNode* Child(editor::DirectoryTree& tree, editor::DirectoryNode* node,
                                        const std::string& text);

    DemoNetworkSeed network;
    QTreeWidget widget;
    editor::DirectoryTreeWidget tree{widget};
};

} // namespace kelmo::plugins::test
