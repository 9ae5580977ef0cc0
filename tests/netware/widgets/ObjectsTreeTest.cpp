/*
 * Tests TNWObjectsTree and the helpers ClassIndex and NormalizeNameCase against the emulated
 * network. The fixture adds containers, a printer and groups to TestNetwork's data, then logs in
 * to FS1, which fills as NDS, and to FS2, which fills as a bindery. Each test sets the tree's
 * options before Fill and opens nodes through setExpanded, because NDS containers list their
 * contents only when first opened. The helpers texts and child read column 0 of a node's children,
 * or of the top level when given null.
 */
#include "tests/support/TestNetwork.h"

#include "base/Cp1250Text.h"
#include "gui/ScriptedPrompt.h"
#include "netware/NDSHelpers.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/widgets/ObjectsTreeSource.h"
#include "netware/widgets/TNWObjectsTree.h"

#include <QGuiApplication>

using namespace kelmo::netware;
using kelmo::gui::PromptKind;
using kelmo::gui::ScriptedPromptGuard;
using kelmo::netware::testing::TestNetwork;

namespace {

QStringList texts(QTreeWidgetItem* parent, const QTreeWidget& tree) {
    QStringList list;
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i)
        list << (parent ? parent->child(i) : tree.topLevelItem(i))->text(0);
    return list;
}

QTreeWidgetItem* child(QTreeWidgetItem* parent, const QTreeWidget& tree, const QString& text) {
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* node = parent ? parent->child(i) : tree.topLevelItem(i);
        if (node->text(0) == text)
            return node;
    }
    return nullptr;
}

} // namespace

// A class missing from the table gives -1, while "Template" and the empty name both give 0, so
// those two outcomes stay distinct.
TEST(ClassIndexTest, FirstMatchingRowOfTheTableWins) {
    const struct {
        const char* className;
        int index;
    } cases[] = {
        {"User", 5},         {"Organizational Unit", 3}, // its row comes before "Organization"
        {"Organization", 2}, {"Bindery Queue", 18},
        {"NCP Server", 8},   {"Print Server", 11}, // not "Server" (8), whose row is the last
        {"Country", 24},     {"NDPS Broker", -1},
        {"Template", 0},     {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassIndex(c.className), c.index) << c.className;
}

// Only the first letter of the whole name stays capital: letters after a dot are lowered too, and
// a leading bracket is passed over. The byte case applies the same rule to code-page letters
// beyond ASCII, and an empty name stays empty.
TEST(ClassIndexTest, NamesAreNormalisedToOneCapital) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"SALES.ACME", "Sales.acme"},
        {"jkowalski", "Jkowalski"},
        {"[ROOT]", "[Root]"},
        {"\xA3\xD3\x44\x8F", "\xA3\xF3\x64\x9F"}, // ŁÓDŹ gives Łódź
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeNameCase(c.in), c.out) << c.in;
}

class ObjectsTreeTest : public TestNetwork {
protected:
    // FS1 gets Dev with an empty class string, a Country PL with nothing in it, and a printer and
    // a group under Sales.Acme; FS2 gets a group of its own.
    void SetUp() override {
        TestNetwork::SetUp();
        emulation::NetworkAdmin admin(client->network());
        admin.addContainer("FS1", "Dev.Acme", "");
        admin.addContainer("FS1", "PL", "Country");
        admin.addObject("FS1", "LJ4.Sales.Acme", "Printer");
        admin.addGroup("FS1", "Handlowcy.Sales.Acme");
        admin.addGroup("FS2", "STAFF");
        fs1 = loginTo("FS1", "Admin.Acme");
        fs2 = loginTo("FS2", "SUPERVISOR");
    }

    // The tree filled with a node opened, as a user would open it.
    void open(QTreeWidgetItem* node) { node->setExpanded(true); }

    // Captures prompts as data, so tests can assert that none appeared or read the one that did.
    ScriptedPromptGuard prompt;
    NWConnRef fs1 = 0;
    NWConnRef fs2 = 0;
};

TEST_F(ObjectsTreeTest, NDSFillListsContainersThatOpenOnDemand) {
    TNWObjectsTree tree;
    tree.Fill(fs1);
    ASSERT_TRUE(tree.IsNDS());
    EXPECT_EQ(tree.TreeName(), "ACME");
    // Top-level names come back in the normalised case, not as they are stored.
    EXPECT_EQ(texts(nullptr, tree), (QStringList{"Acme", "Pl"}));

    QTreeWidgetItem* acme = child(nullptr, tree, "Acme");
    EXPECT_EQ(TNWObjectsTree::ImageIndex(acme), ObjectImage::Organization);
    // A closed container with contents holds one placeholder child, so it shows as openable
    // without being listed; Pl gets none because nothing is under it.
    ASSERT_EQ(acme->childCount(), 1);
    EXPECT_EQ(TNWObjectsTree::ImageIndex(acme->child(0)), ObjectImage::Placeholder) << "not listed before it opens";
    EXPECT_EQ(child(nullptr, tree, "Pl")->childCount(), 0) << "an empty container cannot be opened";

    open(acme);
    // Opening replaces the placeholder with the real children, here in name order.
    EXPECT_EQ(texts(acme, tree), (QStringList{"Admin", "Dev", "Sales"}));
    QTreeWidgetItem* sales = child(acme, tree, "Sales");
    EXPECT_EQ(TNWObjectsTree::ImageIndex(sales), ObjectImage::OrganizationalUnit);
    // FullName gives the node's path with a leading dot and each part in the case the tree shows.
    EXPECT_EQ(tree.FullName(sales), ".Sales.Acme");
    open(sales);
    EXPECT_EQ(texts(sales, tree), (QStringList{"Handlowcy", "Jkowalski", "Lj4"}));
    EXPECT_EQ(TNWObjectsTree::ImageIndex(child(sales, tree, "Lj4")), 12);
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(ObjectsTreeTest, SelectByNameOpensContainersOnTheWay) {
    const struct {
        const char* name;
        const char* selected; // full name of the node found, "" for none
    } cases[] = {
        {"SALES.ACME", ".Sales.Acme"},
        {"jkowalski.sales.acme", ".Jkowalski.Sales.Acme"},
        {".Admin.Acme", ".Admin.Acme"},
        {"ACME", ".Acme"},
        {"NOBODY.ACME", ""},
        {"ADMIN.SALES.ACME", ""},
        {"SALES.NOWHERE", ""},
    };
    // Each case runs both with and without the extra tree node above the containers, so the lookup
    // cannot rely on the containers being the top level.
    for (const bool showTree : {false, true}) {
        TNWObjectsTree tree;
        tree.setShowTree(showTree);
        tree.Fill(fs1);
        for (const auto& c : cases) {
            // Clearing the selection first makes the currentItem check meaningful for misses,
            // because a failed lookup must leave nothing selected.
            tree.setCurrentItem(nullptr);
            QTreeWidgetItem* found = tree.SelectByName(c.name);
            // FullName(nullptr) gives "", which is how misses compare equal to the empty expected
            // names. ADMIN.SALES.ACME misses because Admin sits under Acme, not under Sales.
            EXPECT_EQ(tree.FullName(found), c.selected) << c.name << (showTree ? " under the tree node" : "");
            EXPECT_EQ(tree.currentItem(), found) << c.name;
        }
    }
}

TEST_F(ObjectsTreeTest, FiltersByContainerAndClass) {
    const struct {
        const char* what;
        std::function<void(TNWObjectsTree&)> set;
        QStringList top;
        QStringList underAcme;
        QStringList underSales;
        bool salesOpens; // containers only: a container without containers below it cannot be opened
    } cases[] = {
        {"containers", [](TNWObjectsTree& t) { t.setShowOnlyCx(true); }, {"Acme", "Pl"}, {"Dev", "Sales"}, {}, false},
        {"organizations and units only",
         [](TNWObjectsTree& t) {
             t.setShowOnlyCx(true);
             // Adding ShowOnlyOu drops Pl, a Country, and keeps the organization and its units.
             t.setShowOnlyOu(true);
         },
         {"Acme"},
         {"Dev", "Sales"},
         {},
         false},
        {"users and units only",
         [](TNWObjectsTree& t) {
             ClassFilter filter;
             // Indices 2, 3 and 5 are the ClassIndex rows of Organization, Organizational Unit and
             // User, so Pl, the printer and the group are left out.
             filter.set(2).set(3).set(5);
             t.SetClassFilter(filter);
         },
         {"Acme"},
         {"Admin", "Dev", "Sales"},
         {"Jkowalski"},
         true},
        {"a filter that names full names",
         [](TNWObjectsTree& t) {
             // The container part of the name comes as the tree shows it ("Sales.acme").
             t.OnFilter = [](const std::string& name, const std::string&, int) {
                 // Returning false drops the object, so Admin and LJ4 disappear while everything
                 // else stays. The last argument is not used here.
                 return !kelmo::base::SameText(name, "Admin.Acme") && !kelmo::base::SameText(name, "LJ4.Sales.Acme");
             };
         },
         {"Acme", "Pl"},
         {"Dev", "Sales"},
         {"Handlowcy", "Jkowalski"},
         true},
    };
    for (const auto& c : cases) {
        TNWObjectsTree tree;
        c.set(tree);
        tree.Fill(fs1);
        EXPECT_EQ(texts(nullptr, tree), c.top) << c.what;
        QTreeWidgetItem* acme = child(nullptr, tree, "Acme");
        ASSERT_NE(acme, nullptr) << c.what;
        open(acme);
        EXPECT_EQ(texts(acme, tree), c.underAcme) << c.what;
        if (QTreeWidgetItem* sales = child(acme, tree, "Sales")) {
            EXPECT_EQ(sales->childCount() > 0, c.salesOpens) << c.what;
            open(sales);
            EXPECT_EQ(texts(sales, tree), c.underSales) << c.what;
        }
    }
}

TEST_F(ObjectsTreeTest, RootEntriesAndShowAll) {
    // A Template object is added under Acme so the default view can be told apart from ShowAll.
    emulation::NetworkAdmin(client->network()).addObject("FS1", "Wzorzec.Acme", "Template");
    TNWObjectsTree tree;
    tree.setShowRootCx(true);
    tree.setShowSupervisor(true);
    tree.Fill(fs1);
    // The two flags put three bracketed entries ahead of the containers, and [Root] has an empty
    // full name.
    EXPECT_EQ(texts(nullptr, tree), (QStringList{"[Root]", "[Public]", "[Supervisor]", "Acme", "Pl"}));
    EXPECT_EQ(tree.FullName(tree.topLevelItem(0)), "");
    QTreeWidgetItem* acme = child(nullptr, tree, "Acme");
    open(acme);
    EXPECT_EQ(child(acme, tree, "Wzorzec"), nullptr) << "a class outside the table is left out";
    tree.setShowAll(true);
    // ShowAll refills the tree, so the earlier item pointers are stale and Acme has to be looked
    // up and opened again.
    acme = child(nullptr, tree, "Acme");
    open(acme);
    EXPECT_NE(child(acme, tree, "Wzorzec"), nullptr) << "ShowAll refills and shows every class";

    TNWObjectsTree contexts;
    contexts.setShowOnlyCx(true);
    contexts.setShowRootCx(true);
    contexts.Fill(fs1);
    // With only containers shown, [Root] becomes the single top entry and the containers move
    // beneath it, yet SelectByName still reaches Sales through it.
    ASSERT_EQ(texts(nullptr, contexts), QStringList{"[Root]"});
    EXPECT_EQ(texts(contexts.topLevelItem(0), contexts), (QStringList{"Acme", "Pl"}));
    EXPECT_EQ(contexts.FullName(contexts.SelectByName("SALES.ACME")), ".Sales.Acme");
}

TEST_F(ObjectsTreeTest, BinderyFillsListUsersThenGroups) {
    const struct {
        const char* what;
        bool forceBindery;
        const char* user;
        const char* group;
    } cases[] = {
        {"bindery server", false, "JNOWAK", "STAFF"},
        {"NDS server listed as a bindery", true, "JKOWALSKI", "HANDLOWCY"},
    };
    for (const auto& c : cases) {
        TNWObjectsTree tree;
        // With forceBindery the NDS connection fs1 is listed as a bindery, so the same checks
        // cover both kinds of server.
        tree.setForceBindery(c.forceBindery);
        tree.setCheckBoxes(true);
        // Containers in the filter change nothing on a bindery.
        tree.SetClassFilter(DefaultClassFilter());
        tree.Fill(c.forceBindery ? fs1 : fs2);
        EXPECT_FALSE(tree.IsNDS()) << c.what;
        bool groupsBegun = false;
        // The list is flat: each entry is a user or a group, none has children, and no user comes
        // after a group.
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const int image = TNWObjectsTree::ImageIndex(tree.topLevelItem(i));
            ASSERT_TRUE(image == ObjectImage::User || image == ObjectImage::Group) << c.what;
            EXPECT_FALSE(groupsBegun && image == ObjectImage::User) << c.what << ": users come first";
            groupsBegun = groupsBegun || image == ObjectImage::Group;
            EXPECT_EQ(tree.topLevelItem(i)->childCount(), 0);
        }
        const QStringList names = texts(nullptr, tree);
        EXPECT_TRUE(names.contains("SUPERVISOR")) << c.what;
        EXPECT_TRUE(names.contains(c.user)) << c.what;
        EXPECT_TRUE(names.contains(c.group)) << c.what;

        // A lower-cased name still finds the entry, which keeps its upper-case bindery name;
        // FullName of a bindery entry is that bare name, with no dots.
        QTreeWidgetItem* user = tree.SelectByName(QString(c.user).toLower().toStdString());
        ASSERT_NE(user, nullptr) << c.what;
        EXPECT_EQ(tree.FullName(user), c.user);
        tree.setCurrentItem(tree.topLevelItem(0));
        // CheckByName ticks the entry without moving the selection, and afterwards CheckedNames
        // holds just that name.
        ASSERT_NE(tree.CheckByName(c.group), nullptr);
        EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)) << c.what << ": ticking keeps the selection";
        EXPECT_EQ(tree.CheckedNames(), std::vector<std::string>{c.group}) << c.what;
    }
}

TEST_F(ObjectsTreeTest, ChecksInTheNDSTree) {
    TNWObjectsTree tree;
    tree.setCheckBoxes(true);
    tree.Fill(fs1);
    QTreeWidgetItem* acme = child(nullptr, tree, "Acme");
    tree.setCurrentItem(acme);
    // Sales has not been opened, so checking a user inside it means reaching into a container that
    // is not listed yet.
    ASSERT_NE(tree.CheckByName("JKOWALSKI.SALES.ACME"), nullptr);
    ASSERT_NE(tree.CheckByName("Dev.Acme"), nullptr);
    EXPECT_EQ(tree.currentItem(), acme);
    // Checked names come back as full names in the tree's case, whatever case they were given in.
    EXPECT_EQ(tree.CheckedNames(), (std::vector<std::string>{".Dev.Acme", ".Jkowalski.Sales.Acme"}));
    EXPECT_EQ(tree.CheckByName("NOBODY.ACME"), nullptr);
}

TEST_F(ObjectsTreeTest, FailuresLeaveNoWaitCursorAndKeepTheNodeClosed) {
    TNWObjectsTree tree;
    tree.Fill(fs1);
    QTreeWidgetItem* acme = child(nullptr, tree, "Acme");
    open(acme);
    QTreeWidgetItem* sales = child(acme, tree, "Sales");
    // The container vanishes from the server before the user opens it.
    emulation::NetworkAdmin admin(client->network());
    for (const char* name : {"JKowalski.Sales.Acme", "LJ4.Sales.Acme", "Handlowcy.Sales.Acme", "Sales.Acme"})
        admin.removeObject("FS1", name);
    // The answer is queued before the error box appears, so the scripted prompt can dismiss it.
    prompt->answer(kelmo::gui::PromptButton::Ok);
    open(sales);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompt->messages[0].text.startsWith("NetWare: NWDSList code="))
        << prompt->messages[0].text.toStdString();
    // A failed listing must undo what opening began: the node folds back, its placeholder stays,
    // and both the wait cursor and the paused updates are restored.
    EXPECT_FALSE(sales->isExpanded());
    EXPECT_TRUE(TNWObjectsTree::ImageIndex(sales->child(0)) == ObjectImage::Placeholder) << "opening it tries again";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(tree.updatesEnabled());

    TNWObjectsTree unattached;
    // A reference that was never attached to a server fills nothing and still leaves no cursor
    // behind.
    unattached.Fill(0x7777);
    EXPECT_EQ(unattached.topLevelItemCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
