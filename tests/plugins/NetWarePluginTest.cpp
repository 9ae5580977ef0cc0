/*
 * Loads the user-source plug-ins from the plug-in folder and checks them over the fixture's
 * emulated network. It covers how each source fills the directory tree, which sources the chooser
 * enables for the logged-in servers, and how rights are stored in and loaded back from the
 * bindery. The fixture installs its plug-in set for one test and removes it afterwards. The last
 * test covers the plain helpers that split NDS names and build bindery paths.
 */
#include "tests/plugins/PluginTestSupport.h"

#include "base/Utf8Text.h"
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceChooser.h"
#include "editor/tavolo/UserSourcePlugins.h"
#include "menu/TMenuLocks.h"
#include "plugins/netware/NetWareDirectory.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace kelmo::plugins::test {
namespace {

using namespace kelmo::editor;
using Names = std::vector<std::string>;

class NetWarePluginTest : public PluginNetworkTest {
protected:
    // InstallUserSourcePlugins is given the member's address. The destructor body runs before
    // members are destroyed, so clearing it there leaves no pointer to a destroyed object.
    NetWarePluginTest() : plugins(PluginFolder()) { InstallUserSourcePlugins(&plugins); }
    ~NetWarePluginTest() override { InstallUserSourcePlugins(nullptr); }
    UserSourcePlugins plugins;
};

TEST_F(NetWarePluginTest, NdsSourceListsContainersUsersAndGroupsByFullName) {
    ActivateUserSource(SourceNds);
    ASSERT_EQ(UserSource, SourceNds);
    UserSourceOps.FillUserTree(tree);
    DirectoryNode* root = Child(tree, nullptr, "ACME");
    ASSERT_NE(root, nullptr);
    DirectoryNode* acme = Child(tree, root, "Acme");
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(tree.Image(acme), ImageContainer);
    // Children are expected in name order. Sales shows only users and groups.
    EXPECT_EQ(ChildTexts(tree, acme), (Names{"Admin", "Dev", "Sales"}));
    DirectoryNode* sales = Child(tree, acme, "Sales");
    // Printers and queues hold no labels and are left out.
    EXPECT_EQ(ChildTexts(tree, sales), (Names{"ANowak", "Handlowcy", "JKowalski"}));
    DirectoryNode* jan = Child(tree, sales, "JKowalski");
    EXPECT_EQ(tree.Image(jan), ImageUser);
    EXPECT_EQ(tree.Image(Child(tree, sales, "Handlowcy")), ImageGroup);
    // The full name is built from the node's path below the tree root, innermost first and joined
    // by dots.
    EXPECT_EQ(UserSourceOps.GetNodeObjectName(tree, jan), "JKowalski.Sales.Acme");

    // The way back after a revocation: container by the context, then a node the editor adds itself.
    EXPECT_EQ(UserSourceOps.GetObjectShortName("JKowalski.Sales.Acme"), "JKowalski");
    EXPECT_EQ(UserSourceOps.GetObjectContext("JKowalski.Sales.Acme"), "Sales.Acme");
    // A context string finds its container node. A full name finds its object whatever its case,
    // and an unknown name gives nullptr.
    EXPECT_EQ(UserSourceOps.FindObjectNode(tree, "Sales.Acme", ImageUser), sales);
    EXPECT_EQ(UserSourceOps.FindObjectNode(tree, "jkowalski.sales.acme", ImageUser), jan);
    EXPECT_EQ(UserSourceOps.FindObjectNode(tree, "Nobody.Sales.Acme", ImageUser), nullptr);
    tree.RemoveNode(jan);
    // A node the editor adds itself gets the same full name, so the name depends only on the
    // node's place in the tree.
    DirectoryNode* back = tree.AddNode(sales, "JKowalski", ImageUser);
    EXPECT_EQ(UserSourceOps.GetNodeObjectName(tree, back), "JKowalski.Sales.Acme");
}

TEST_F(NetWarePluginTest, BinderyServerOffersOnlyTheBinderySource) {
    // With only the bindery server logged in as supervisor, probing enables the bindery source
    // alone and makes it current.
    LoginOnly("FS2", "SUPERVISOR");
    UserSourceChooser chooser;
    chooser.Probe(false);
    EXPECT_FALSE(chooser.IsEnabled(SourceNds));
    EXPECT_TRUE(chooser.IsEnabled(SourceBindery));
    EXPECT_EQ(UserSource, SourceBindery);
    EXPECT_EQ(chooser.Choice(), SourceBindery);

    UserSourceOps.FillUserTree(tree);
    // In the bindery tree an empty name finds the users or groups folder by image kind, and group
    // names match ignoring case.
    DirectoryNode* users = UserSourceOps.FindObjectNode(tree, "", ImageUser);
    DirectoryNode* groups = UserSourceOps.FindObjectNode(tree, "", ImageGroup);
    ASSERT_NE(users, nullptr);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(ChildTexts(tree, users), (Names{"JNOWAK", "MWISNIEWSKA", "SUPERVISOR"}));
    EXPECT_EQ(ChildTexts(tree, groups), (Names{"EVERYONE", "STAFF"}));
    EXPECT_EQ(UserSourceOps.FindObjectNode(tree, "staff", ImageGroup), Child(tree, groups, "STAFF"));
}

TEST_F(NetWarePluginTest, ProbeOnAnNdsServerOffersEverySource) {
    int domainListsGiven = 0;
    // The counter records how often probing asks for the domain list.
    plugins.DomainList = [&] {
        ++domainListsGiven;
        return std::string("ACME");
    };
    UserSourceChooser chooser;
    chooser.Probe(false);
    // Each binding hands the domain list over, to the NetWare library as well: NT, then NDS.
    EXPECT_EQ(domainListsGiven, 2);
    for (int source : {SourceNtDomain, SourceNds, SourceBindery})
        EXPECT_TRUE(chooser.IsEnabled(source)) << source;
    EXPECT_EQ(UserSource, SourceNds);
    EXPECT_EQ(chooser.Choice(), SourceNds);
}

TEST_F(NetWarePluginTest, WithoutTheNetWareLibraryTheBinderyRequestFallsToTheDomain) {
    QTemporaryDir onlyDomain;
    // Only the NT-domain library is copied into the temporary folder, so the NetWare bindings
    // cannot be found there.
    std::filesystem::copy_file(UserSourcePlugins::NtLibraryPath(PluginFolder()).toStdString(),
                               UserSourcePlugins::NtLibraryPath(onlyDomain.path()).toStdString());
    UserSourcePlugins domainOnly(onlyDomain.path());
    InstallUserSourcePlugins(&domainOnly);
    UserSourceChooser chooser;
    chooser.Probe(false);
    EXPECT_EQ(UserSource, SourceNtDomain);
    chooser.SetChoice(SourceMenuFile);
    chooser.Select(SourceBindery);
    // Without its library, the bindery request falls back to the NT domain, not to the menu-file
    // choice set just before.
    EXPECT_EQ(chooser.Choice(), SourceNtDomain);
}

TEST_F(NetWarePluginTest, RightsAreStoredInAndLoadedFromTheBindery) {
    ActivateUserSource(SourceBindery);
    ASSERT_TRUE(BinderyRights.Load && BinderyRights.Store);
    menu::TMenuLocks users;
    menu::TMenuLocks groups;
    BinderyRights.Load(users, groups);
    EXPECT_EQ(users.Count() + groups.Count(), 0u); // nothing stored yet

    users.AddAccess("ADMIN", "JKowalski.Sales.Acme");
    users.AddAccess("KSIEGI", "JKowalski.Sales.Acme");
    // The name is converted from UTF-8 to Windows-1250 first, so the round trip carries bytes
    // above 127.
    users.AddAccess("ADMIN", base::Utf8ToCp1250("Zieliński.Dev.Acme"));
    groups.AddAccess("KSIEGI", "Handlowcy.Sales.Acme");
    // An object with an empty label set must survive the round trip too, because the equality
    // check below includes it.
    groups.SetObjectLocks("EVERYONE", std::make_unique<menu::TSortedStrings>());
    BinderyRights.Store(users, groups);

    menu::TMenuLocks readUsers;
    menu::TMenuLocks readGroups;
    BinderyRights.Load(readUsers, readGroups);
    EXPECT_EQ(readUsers, users);
    EXPECT_EQ(readGroups, groups);

    // Storing fewer rights leaves no trace of the longer value before.
    menu::TMenuLocks fewer;
    fewer.AddAccess("A", "B");
    BinderyRights.Store(fewer, menu::TMenuLocks());
    // Assigning fresh containers inside the call empties both, so the comparison cannot pass on
    // entries left over from the first load.
    BinderyRights.Load(readUsers = {}, readGroups = {});
    EXPECT_EQ(readUsers, fewer);
    EXPECT_EQ(readGroups.Count(), 0u);
}

TEST_F(NetWarePluginTest, StoringWithoutSupervisorRightsFailsWithTheReason) {
    // Logged in as a user without supervisor rights, Store must throw a runtime_error whose
    // message mentions the bindery.
    LoginOnly("FS2", "JNOWAK");
    ActivateUserSource(SourceBindery);
    ASSERT_EQ(UserSource, SourceBindery);
    menu::TMenuLocks users;
    users.AddAccess("ADMIN", "JNOWAK");
    try {
        BinderyRights.Store(users, menu::TMenuLocks());
        FAIL() << "a user without supervisor rights stored the rights";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("bindery"), std::string::npos) << error.what();
    }
}

TEST(NdsNames, PathsShortNamesAndContexts) {
    // The path lists every enclosing container as a full name, from [Root] down to the object. An
    // empty name gives [Root] alone.
    EXPECT_EQ(NdsPath("JKowalski.Sales.Acme"), (Names{"[Root]", "Acme", "Sales.Acme", "JKowalski.Sales.Acme"}));
    EXPECT_EQ(NdsPath(""), (Names{"[Root]"}));
    // An escaped dot stays inside the short name, so the context starts after the first unescaped
    // dot. A name with no dot has an empty context.
    EXPECT_EQ(NdsShortName("A\\.B.Sales"), "A\\.B");
    EXPECT_EQ(NdsContext("A\\.B.Sales"), "Sales");
    EXPECT_EQ(NdsContext("Acme"), "");
    // The second argument picks the folder: 1 for users and 0 for groups. An empty name stops the
    // path at the folder.
    EXPECT_EQ(BinderyPath("", 1), (Names{"<server>", "<users>"}));
    EXPECT_EQ(BinderyPath("STAFF", 0), (Names{"<server>", "<groups>", "STAFF"}));
}

} // namespace
} // namespace kelmo::plugins::test
