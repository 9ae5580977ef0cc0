/*
 * Holds the editor-wide source state: the operations in force, the program folder, the plug-in
 * binder and the bindery rights store. ActivateUserSource sets UserSource and replaces
 * UserSourceOps with either the built-in set or the set the bound plug-in supplies. The built-in
 * set fills the tree from BIND.DAT. FillMenuFileTree builds the same shape from the file's lock
 * lists, and FindObjectNodeBuiltIn searches a tree of that shape.
 */
#include "editor/core/UserSourceOperations.h"
#include "editor/core/EditorState.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "menu/LocalBindery.h"
#include "menu/TMenuFile.h"

#include <filesystem>

namespace kelmo::editor {

// Starts with the built-in operations, so every operation can be called before any source is
// activated.
UserSourceOperations UserSourceOps = BuiltInOperations();
std::string ProgramDirectory = ".";
TBindUserSourcePlugin BindUserSourcePlugin;
BinderyRightsStore BinderyRights;

namespace {

void AddBranch(DirectoryTree& tree, DirectoryNode* root, const char* captionUtf8, int image,
               const std::vector<std::string>& names) {
    // Captions are written in UTF-8 and converted to Windows 1250 for the tree. Object names are
    // added as the source gives them.
    DirectoryNode* branch = tree.AddNode(root, base::Utf8ToCp1250(captionUtf8), image);
    for (const std::string& name : names)
        tree.AddNode(branch, name, image);
}

// The local database source: "BIND.DAT" with its users and groups. A database with objects is listed even
// when none of them is a user or a group (its branches are empty then); an unreadable or empty one adds
// nothing, so that the rights page falls back to another source.
void FillLocalBinderyTree(DirectoryTree& tree) {
    // The file name must be set before the database is opened. The database is opened only to ask
    // HasObjects, and the names are listed by a separate call after it is closed.
    menu::SetLocalBinderyFileName(BindDatPath());
    menu::OpenLocalBindery();
    const bool hasObjects = menu::HasObjects();
    menu::CloseLocalBindery();
    menu::TBinderyNames names = menu::ListLocalBinderyUsersAndGroups();
    tree.BeginUpdate();
    // Without objects nothing is added, but BeginUpdate and EndUpdate still stay paired.
    if (hasObjects) {
        DirectoryNode* root = tree.AddNode(nullptr, "BIND.DAT", ImageDirectoryRoot);
        AddBranch(tree, root, "Użytkownicy", ImageUsers, names.Users);
        AddBranch(tree, root, "Grupy", ImageGroup, names.Groups);
        tree.SortChildren(nullptr);
        tree.Expand(root);
    }
    tree.EndUpdate();
}

void AddLocksBranch(DirectoryTree& tree, DirectoryNode* root, const char* captionUtf8, int image,
                    const menu::TMenuLocks* locks) {
    DirectoryNode* branch = tree.AddNode(root, base::Utf8ToCp1250(captionUtf8), image);
    // Missing locks still leave an empty branch under the root.
    if (!locks)
        return;
    for (std::size_t i = 0; i < locks->Count(); ++i)
        tree.AddNode(branch, locks->Names(i), image);
}

} // namespace

UserSourceOperations BuiltInOperations() {
    UserSourceOperations ops;
    ops.FillUserTree = FillLocalBinderyTree;
    ops.GetNodeObjectName = [](DirectoryTree& tree, DirectoryNode* node) {
        // A null node gives an empty name rather than being passed to Text.
        return node ? tree.Text(node) : std::string();
    };
    ops.FindObjectNode = FindObjectNodeBuiltIn;
    // The built-in sources have no containers, so names are used as they are and the context is
    // empty.
    ops.GetObjectShortName = [](std::string_view name) { return std::string(name); };
    ops.GetObjectContext = [](std::string_view) { return std::string(); };
    ops.SyncUserDatabase = [](menu::TMenuFile*) {};
    return ops;
}

std::string BindDatPath() {
    return (std::filesystem::path(ProgramDirectory) / "BIND.DAT").string();
}

bool BindDatExists() {
    std::error_code error;
    // Only a regular file counts. A directory of that name, or an error, answers false.
    return std::filesystem::is_regular_file(BindDatPath(), error);
}

void ActivateUserSource(int n) {
    UserSource = n;
    // The menu file source and the local database always use the built-in set and never bind a
    // plug-in.
    if (n == SourceMenuFile || n == SourceLocalBindery) {
        UserSourceOps = BuiltInOperations();
        return;
    }
    std::optional<BoundUserSource> bound;
    // A plug-in is bound only for sources 2 to 4 and only when a binder is installed. Example:
    // with no binder, ActivateUserSource(SourceNds) leaves UserSource set to SourceLocalBindery
    // with the built-in operations.
    if (BindUserSourcePlugin && n >= SourceNtDomain && n <= SourceBindery)
        bound = BindUserSourcePlugin(n);
    if (!bound) {
        UserSourceOps = BuiltInOperations();
        UserSource = SourceLocalBindery;
        return;
    }
    if (n == SourceNds && !bound->IsNds) {
        // The NetWare library is not in NDS mode, so activation is retried as the bindery source,
        // which binds again.
        ActivateUserSource(SourceBindery);
        return;
    }
    // The rights store is replaced only when both functions are present; otherwise the previous
    // store stays.
    if (bound->Rights.Load && bound->Rights.Store)
        BinderyRights = std::move(bound->Rights);
    UserSourceOps = std::move(bound->Operations);
    if (!UserSourceOps.SyncUserDatabase)
        UserSourceOps.SyncUserDatabase = [](menu::TMenuFile*) {};
}

void FillMenuFileTree(DirectoryTree& tree, const menu::TMenuFile& file) {
    tree.BeginUpdate();
    DirectoryNode* root = tree.AddNode(nullptr, "VELDAR.MNU", ImageDirectoryRoot);
    AddLocksBranch(tree, root, "Użytkownicy", ImageUsers, file.UserLocks.get());
    AddLocksBranch(tree, root, "Grupy", ImageGroup, file.GroupLocks.get());
    tree.SortChildren(nullptr);
    tree.Expand(root);
    tree.EndUpdate();
}

DirectoryNode* FindObjectNodeBuiltIn(DirectoryTree& tree, std::string_view name, int kind) {
    std::vector<DirectoryNode*> top = tree.Children(nullptr);
    if (top.empty())
        return nullptr;
    // Finds the users container for a user kind and the groups container otherwise. The first
    // child of the first top node that carries that image is taken.
    const int containerImage = IsUserImage(kind) ? ImageUsers : ImageGroup;
    DirectoryNode* container = nullptr;
    for (DirectoryNode* child : tree.Children(top.front())) {
        if (tree.Image(child) == containerImage) {
            container = child;
            break;
        }
    }
    // With no container the answer is nullptr. With an empty name the answer is the container
    // itself.
    if (!container || name.empty())
        return container;
    for (DirectoryNode* child : tree.Children(container))
        if (base::SameText(tree.Text(child), name))
            return child;
    return nullptr;
}

} // namespace kelmo::editor
