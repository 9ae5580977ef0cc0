/*
 * Unit tests of the editor's core without widgets: choosing and activating the user source,
 * parsing source keywords, menu file name rules, and filling directory trees from a menu file's
 * rights or from the local object database. MemoryTree implements DirectoryTree over owned
 * DirectoryNode structs under a hidden top node, so the fill and lookup functions can be checked
 * by walking plain data. Every test runs inside EditorCoreTest, which resets editor state before
 * and after each test, because the tests assign program-wide values such as BindUserSourcePlugin
 * and ProgramDirectory.
 */
#include "editor/core/EditorState.h"
#include "editor/core/MenuFileNames.h"
#include "editor/core/UserSourceChooser.h"
#include "editor/core/UserSourceOperations.h"

#include "base/Utf8Text.h"
#include "menu/MenuOptions.h"
#include "menu/TBindery.h"
#include "menu/TMenuFile.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kelmo::editor {

// A plain in-memory tree, for the source operations without widgets.
struct DirectoryNode {
    // The key MemoryTree sorts by. It is compared bytewise, so uppercase sorts before lowercase.
    std::string text;
    std::string objectName;
    // Stays nullptr for nodes added at the top level; MemoryTree then treats its hidden top node
    // as their owner.
    DirectoryNode* parent = nullptr;
    int image = 0;
    bool expanded = false;
    // Each node owns its subtree, so removing a node from its parent's list destroys every node
    // below it and leaves their pointers dangling.
    std::vector<std::unique_ptr<DirectoryNode>> children;
};

namespace {

// A DirectoryTree whose hidden top node is never handed out: a nullptr parent stands for it in
// every method that takes a parent.
class MemoryTree : public DirectoryTree {
public:
    void Clear() override { top.children.clear(); }
    DirectoryNode* AddNode(DirectoryNode* parent, const std::string& text, int image) override {
        auto node = std::make_unique<DirectoryNode>();
        node->text = text;
        node->image = image;
        node->parent = parent;
        // The raw pointer is taken before the move, because node is empty once its ownership
        // passes into the children list.
        DirectoryNode* raw = node.get();
        (parent ? parent : &top)->children.push_back(std::move(node));
        return raw;
    }
    // Returns a copy of the pointer list in its current order, so a caller may remove nodes while
    // walking the result.
    std::vector<DirectoryNode*> Children(DirectoryNode* parent) const override {
        std::vector<DirectoryNode*> out;
        for (auto& child : (parent ? parent : &top)->children)
            out.push_back(child.get());
        return out;
    }
    std::string Text(const DirectoryNode* node) const override { return node->text; }
    int Image(const DirectoryNode* node) const override { return node->image; }
    std::string ObjectName(const DirectoryNode* node) const override { return node->objectName; }
    void SetObjectName(DirectoryNode* node, const std::string& name) override { node->objectName = name; }
    DirectoryNode* Parent(const DirectoryNode* node) const override { return node->parent; }
    // Searches the owning list by address; a node that is not in that list is left alone.
    void RemoveNode(DirectoryNode* node) override {
        std::erase_if((node->parent ? node->parent : &top)->children, [&](auto& c) { return c.get() == node; });
    }
    // A nullptr parent sorts the whole tree recursively. Any other parent has only its direct
    // children sorted, not their descendants.
    void SortChildren(DirectoryNode* parent) override { Sort(parent ? *parent : top, parent == nullptr); }
    void Expand(DirectoryNode* node) override { node->expanded = true; }
    // Count includes the hidden top, hence the minus one. For example, one root holding two
    // children counts 4 and reports 3, and an empty tree reports 0.
    int NodeCount() const override { return Count(top) - 1; }
    void BeginUpdate() override {}
    void EndUpdate() override {}

private:
    static void Sort(DirectoryNode& node, bool deep) {
        // std::sort is not stable, so siblings with equal text may end up in any order.
        std::sort(node.children.begin(), node.children.end(), [](auto& a, auto& b) { return a->text < b->text; });
        if (deep)
            for (auto& child : node.children)
                Sort(*child, true);
    }
    static int Count(const DirectoryNode& node) {
        int n = 1;
        for (auto& child : node.children)
            n += Count(*child);
        return n;
    }
    // mutable because the const Children must hand out non-const pointers into the top node's list
    // when parent is nullptr.
    mutable DirectoryNode top;
};

class EditorCoreTest : public ::testing::Test {
protected:
    // Resetting on entry as well as on exit means a test starts from default program-wide values
    // even if something before it changed them.
    EditorCoreTest() { ResetEditorState(); }
    ~EditorCoreTest() override {
        ResetEditorState();
        menu::ResetMenuGlobals();
    }
};

// Probe(false) leaves the global UserSource at the local database even though that source is not
// offered, while the chooser's own choice falls to the menu file. Probe(true) offers the local
// database and chooses it.
TEST_F(EditorCoreTest, ProbeWithoutPluginsLeavesLocalDatabaseActiveAndOffersOnlyTheMenuFile) {
    UserSourceChooser chooser;
    chooser.Probe(false);
    EXPECT_EQ(UserSource, SourceLocalBindery);
    EXPECT_TRUE(chooser.IsEnabled(SourceMenuFile));
    for (int source : {SourceLocalBindery, SourceNtDomain, SourceNds, SourceBindery})
        EXPECT_FALSE(chooser.IsEnabled(source)) << source;
    EXPECT_EQ(chooser.Choice(), SourceMenuFile);

    UserSourceChooser withDatabase;
    withDatabase.Probe(true);
    EXPECT_TRUE(withDatabase.IsEnabled(SourceLocalBindery));
    EXPECT_EQ(withDatabase.Choice(), SourceLocalBindery);
}

TEST_F(EditorCoreTest, ProbeWithNetWarePluginInBinderyMode) {
    // The stub binds every network source except the NT domain, each to the built-in operations.
    // The test expects bindery mode to be chosen and NDS not to be offered, even though the stub
    // binds it.
    BindUserSourcePlugin = [](int source) -> std::optional<BoundUserSource> {
        if (source == SourceNtDomain)
            return std::nullopt;
        BoundUserSource bound{BuiltInOperations(), false, {}};
        return bound;
    };
    UserSourceChooser chooser;
    chooser.Probe(false);
    EXPECT_EQ(UserSource, SourceBindery);
    EXPECT_FALSE(chooser.IsEnabled(SourceNds));
    EXPECT_TRUE(chooser.IsEnabled(SourceBindery));
    EXPECT_EQ(chooser.Choice(), SourceBindery);
}

TEST_F(EditorCoreTest, SelectingStepsDownOverSourcesThatAreNotOffered) {
    // Each row lists which sources are offered, then the request. Every chooser starts with NDS
    // chosen, so a failed Select can be told apart from a success.
    struct Case {
        bool local, nt, nds, bindery;
        int request;
        int expected; // -1: the choice stays
    };
    const Case cases[] = {
        {true, false, false, false, SourceLocalBindery, SourceLocalBindery},
        {false, false, false, false, SourceLocalBindery, SourceMenuFile},
        {false, true, false, false, SourceBindery, SourceNtDomain},
        {false, false, false, false, SourceBindery, -1},
        {false, false, true, true, SourceBindery, SourceBindery},
        {false, false, false, false, SourceMenuFile, SourceMenuFile},
    };
    // Worked rows: a request for SourceBindery with only the NT domain offered steps down past the
    // unoffered NDS and lands on SourceNtDomain. With nothing offered, the same request fails and
    // NDS stays chosen, while a request for SourceLocalBindery falls to the menu file.
    for (const Case& c : cases) {
        UserSourceChooser chooser;
        chooser.SetEnabled(SourceLocalBindery, c.local);
        chooser.SetEnabled(SourceNtDomain, c.nt);
        chooser.SetEnabled(SourceNds, c.nds);
        chooser.SetEnabled(SourceBindery, c.bindery);
        chooser.SetChoice(SourceNds);
        const bool selected = chooser.Select(c.request);
        EXPECT_EQ(selected, c.expected >= 0) << c.request;
        EXPECT_EQ(chooser.Choice(), c.expected >= 0 ? c.expected : SourceNds) << c.request;
    }
}

// Matching is exact and case-sensitive: a lowercase keyword and the empty string both give -1.
TEST_F(EditorCoreTest, KeywordsAreExact) {
    EXPECT_EQ(UserSourceFromKeyword("MNU"), SourceMenuFile);
    EXPECT_EQ(UserSourceFromKeyword("BE"), SourceLocalBindery);
    EXPECT_EQ(UserSourceFromKeyword("NT"), SourceNtDomain);
    EXPECT_EQ(UserSourceFromKeyword("NDS"), SourceNds);
    EXPECT_EQ(UserSourceFromKeyword("NW"), SourceBindery);
    EXPECT_EQ(UserSourceFromKeyword("nw"), -1);
    EXPECT_EQ(UserSourceFromKeyword(""), -1);
}

// No plug-in binder is set here, so every network source falls back to the local database, whose
// operations must include SyncUserDatabase.
TEST_F(EditorCoreTest, MissingPluginFallsBackToLocalDatabase) {
    for (int source : {SourceNtDomain, SourceNds, SourceBindery}) {
        ActivateUserSource(source);
        EXPECT_EQ(UserSource, SourceLocalBindery);
        ASSERT_TRUE(UserSourceOps.SyncUserDatabase);
    }
}

TEST_F(EditorCoreTest, MenuFileTreeListsRightsHoldersAndBuiltInLookupFindsThem) {
    menu::TMenuFile file; // SUPERVISOR holds "*"
    file.UserLocks->AddAccess("ADMIN", "JAN");
    file.GroupLocks->AddAccess("ADMIN", "STAFF");
    MemoryTree tree;
    FillMenuFileTree(tree, file);

    std::vector<DirectoryNode*> top = tree.Children(nullptr);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->text, "VELDAR.MNU");
    EXPECT_EQ(top[0]->image, ImageDirectoryRoot);
    EXPECT_TRUE(top[0]->expanded);
    // NodeCount leaves out MemoryTree's hidden top, so the six are the root and the nodes the fill
    // put beneath it.
    EXPECT_EQ(tree.NodeCount(), 6);

    // An empty name with ImageUser finds the users folder node itself rather than a user.
    DirectoryNode* users = FindObjectNodeBuiltIn(tree, "", ImageUser);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->text, base::Utf8ToCp1250("Użytkownicy"));
    // The lookup ignores case, so a lowercase name finds its uppercase node, but the image must
    // match: a group name looked up as a user gives nullptr.
    DirectoryNode* jan = FindObjectNodeBuiltIn(tree, "jan", ImageUser);
    ASSERT_NE(jan, nullptr);
    EXPECT_EQ(jan->text, "JAN");
    EXPECT_EQ(FindObjectNodeBuiltIn(tree, "STAFF", ImageGroup)->text, "STAFF");
    EXPECT_EQ(FindObjectNodeBuiltIn(tree, "STAFF", ImageUser), nullptr);
    EXPECT_EQ(BuiltInOperations().GetNodeObjectName(tree, jan), "JAN");
}

TEST_F(EditorCoreTest, FileNamesChooseTheFormat) {
    struct Case {
        const char* name;
        const char* extension;
        bool binary;
        bool text;
    };
    // Extensions come back uppercase and cut to three letters, so "mnux" gives "MNU" and counts as
    // binary. A dot in a folder name, as in /a.b/menu, is not an extension.
    for (const Case& c : {Case{"/a/VELDAR.MNU", "MNU", true, false}, Case{"/a/menu.mnu", "MNU", true, false},
                          Case{"/a/menu.mnux", "MNU", true, false}, Case{"/a/menu.txt", "TXT", false, true},
                          Case{"/a/MENU.DOC", "DOC", false, false}, Case{"/a.b/menu", "", false, false}}) {
        EXPECT_EQ(MenuExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(IsBinaryMenuName(c.name), c.binary) << c.name;
        EXPECT_EQ(IsTextMenuName(c.name), c.text) << c.name;
    }
    // The rights file keeps the case of the menu name's extension: txt becomes ini, and TXT
    // becomes INI.
    EXPECT_EQ(RightsFileName("/a/menu.txt"), "/a/menu.ini");
    EXPECT_EQ(RightsFileName("/a/MENU.TXT"), "/a/MENU.INI");
    EXPECT_EQ(WithExtension("/a.b/menu", "mnu"), "/a.b/menu.mnu");
}

} // namespace
} // namespace kelmo::editor

namespace kelmo::editor {
namespace {

TEST_F(EditorCoreTest, TheLocalDatabaseIsListedWheneverItHoldsObjects) {
    // ProgramDirectory is pointed at a folder under the test temp dir before BindDatPath is asked
    // where to write the file.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "bind-dat-objects";
    std::filesystem::create_directories(folder);
    ProgramDirectory = folder.string();
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint8_t, const char*>> objects;
        int nodes; // 0: nothing listed
    };
    // Each case saves over the same file, so only its own objects are read. The expected counts
    // are 3 for one object, 6 for two users and a group, and 0 with no objects, in which case
    // BIND.DAT is not listed at all.
    for (const Case& c :
         {Case{"a print queue only", {{3, "DRUKARKA"}}, 3},
          Case{"users and a group", {{menu::otUser, "JAN"}, {menu::otUser, "EWA"}, {menu::otGroup, "KADRY"}}, 6},
          Case{"no objects", {}, 0}}) {
        menu::TBindery bindery;
        // Object ids start at 0x10 and rise by one per object, so the objects within a case have
        // distinct ids.
        std::uint32_t id = 0x10;
        for (const auto& [type, name] : c.objects) {
            auto object = std::make_unique<menu::TBinderyObject>();
            object->ObjectId = id++;
            object->ObjectType = type;
            object->ObjectName = name;
            bindery.Add(std::move(object));
        }
        bindery.Save(BindDatPath());
        MemoryTree tree;
        BuiltInOperations().FillUserTree(tree);
        EXPECT_EQ(tree.NodeCount(), c.nodes) << c.what;
        if (c.nodes > 0) {
            EXPECT_EQ(tree.Children(nullptr).front()->text, "BIND.DAT") << c.what;
        }
    }
    // Only EXPECT checks come before this line, so the folder is still removed when a case fails.
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kelmo::editor
