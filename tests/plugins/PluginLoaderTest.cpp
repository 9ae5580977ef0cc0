/*
 * Tests that the directory plug-in loader refuses libraries that are not absolute paths to
 * existing files, or that break the contract, and that the editor then falls back to the local
 * bindery. The fixture clears the editor state before and after each test and uninstalls any
 * plug-ins, so a test that installs a stack-held UserSourcePlugins leaves no pointer to it behind.
 * The last test loads the real plug-in folder with a domain-list callback and checks the user tree
 * it builds.
 */
#include "tests/plugins/PluginTestSupport.h"

#include "base/Utf8Text.h"
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceChooser.h"
#include "editor/tavolo/UserSourcePlugins.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelmo::plugins::test {
namespace {

using namespace kelmo::editor;

class PluginLoaderTest : public ::testing::Test {
protected:
    PluginLoaderTest() { ResetEditorState(); }
    ~PluginLoaderTest() override {
        InstallUserSourcePlugins(nullptr);
        ResetEditorState();
    }
};

// Each broken library would abort the test run if any of its operations were called.
TEST_F(PluginLoaderTest, LibrariesThatBreakTheContractAreNotLoadableAndNeverCalled) {
    // Each variant names a folder under the broken-plug-in folder; Load must answer nullptr with a
    // non-empty reason for all four.
    for (const char* variant : {"missing_find", "missing_store", "version", "table_version"}) {
        const QString path = UserSourcePlugins::NetWareLibraryPath(BrokenPluginFolder(variant));
        QString reason;
        EXPECT_EQ(DirectoryPluginLibrary::Load(path, true, &reason), nullptr) << variant;
        EXPECT_FALSE(reason.isEmpty()) << variant;

        UserSourcePlugins plugins(BrokenPluginFolder(variant));
        InstallUserSourcePlugins(&plugins);
        // Asking for either NetWare source with the broken library installed leaves the active
        // source at SourceLocalBindery.
        for (int source : {SourceNds, SourceBindery}) {
            ActivateUserSource(source);
            EXPECT_EQ(UserSource, SourceLocalBindery) << variant << " source " << source;
        }
        EXPECT_FALSE(BinderyRights.Store) << variant;
        // Uninstalled within the iteration, before plugins goes out of scope.
        InstallUserSourcePlugins(nullptr);
    }
}

TEST_F(PluginLoaderTest, OnlyAnAbsolutePathToAnExistingFileIsLoaded) {
    QString reason;
    EXPECT_EQ(DirectoryPluginLibrary::Load("libnwusr.so", true, &reason), nullptr);
    EXPECT_TRUE(reason.contains("absolute"));
    QTemporaryDir empty;
    EXPECT_EQ(DirectoryPluginLibrary::Load(UserSourcePlugins::NetWareLibraryPath(empty.path()), true, &reason),
              nullptr);
    // The real library in the plug-in folder passes every check, in both roles.
    EXPECT_NE(DirectoryPluginLibrary::Load(UserSourcePlugins::NetWareLibraryPath(PluginFolder()), true), nullptr);
    // The second argument of Load picks the role: true for the NetWare library, false for the
    // domain library; the domain library loads only in the second role.
    EXPECT_NE(DirectoryPluginLibrary::Load(UserSourcePlugins::NtLibraryPath(PluginFolder()), false), nullptr);
    // The domain library lacks the NetWare library's exports, so it cannot stand in for it.
    EXPECT_EQ(DirectoryPluginLibrary::Load(UserSourcePlugins::NtLibraryPath(PluginFolder()), true), nullptr);
}

TEST_F(PluginLoaderTest, ProbeWithoutAnyLibraryOffersOnlyTheMenuFile) {
    QTemporaryDir empty;
    UserSourcePlugins plugins(empty.path());
    InstallUserSourcePlugins(&plugins);
    UserSourceChooser chooser;
    chooser.Probe(false);
    EXPECT_EQ(UserSource, SourceLocalBindery);
    for (int source = 0; source < UserSourceCount; ++source)
        EXPECT_EQ(chooser.IsEnabled(source), source == SourceMenuFile) << source;
    EXPECT_EQ(chooser.Choice(), SourceMenuFile);
    // The bindery asked for on the command line is not there; neither is the domain: the choice stays.
    chooser.Select(SourceBindery);
    EXPECT_EQ(chooser.Choice(), SourceMenuFile);
}

TEST_F(PluginLoaderTest, DomainLibraryListsOrdinaryAccountsOnlyAndTakesTheDomainList) {
    UserSourcePlugins plugins(PluginFolder());
    std::string domainsAsked;
    // Records that the plug-in asked for the domain list, and answers with one domain, ACME.
    plugins.DomainList = [&] {
        domainsAsked = "ACME";
        return domainsAsked;
    };
    InstallUserSourcePlugins(&plugins);
    ActivateUserSource(SourceNtDomain);
    ASSERT_EQ(UserSource, SourceNtDomain);
    EXPECT_EQ(domainsAsked, "ACME");

    QTreeWidget widget;
    DirectoryTreeWidget tree(widget);
    UserSourceOps.FillUserTree(tree);
    const std::vector<DirectoryNode*> top = tree.Children(nullptr);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(tree.Image(top.front()), ImageDirectoryRoot);
    // An empty object name with an image finds the users' or groups' container node by that image.
    DirectoryNode* users = UserSourceOps.FindObjectNode(tree, "", ImageUser);
    DirectoryNode* groups = UserSourceOps.FindObjectNode(tree, "", ImageGroup);
    ASSERT_NE(users, nullptr);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(tree.Text(users), base::Utf8ToCp1250("Użytkownicy"));
    for (DirectoryNode* user : tree.Children(users))
        EXPECT_NE(tree.Text(user), "root");
    for (DirectoryNode* group : tree.Children(groups))
        EXPECT_NE(tree.Text(group), "root");
}

} // namespace
} // namespace kelmo::plugins::test
