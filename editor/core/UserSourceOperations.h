#pragma once
// The six operations through which the editor reaches the active directory source, held editor-wide
// and replaced as a whole when the source changes. The built-in ones serve the menu file source (0)
// and the local user database (1); the plug-in libraries supply them for the other sources.

#include "editor/core/DirectoryTree.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo::menu {
class TMenuFile;
class TMenuLocks;
} // namespace kelmo::menu

namespace kelmo::editor {

struct UserSourceOperations {
    // Fills the directory tree.
    std::function<void(DirectoryTree& tree)> FillUserTree;
    // The object name that rights lists store for a node.
    std::function<std::string(DirectoryTree& tree, DirectoryNode* node)> GetNodeObjectName;
    // The node of an object (an empty name: its container) by kind (image index), or nullptr.
    std::function<DirectoryNode*(DirectoryTree& tree, std::string_view name, int kind)> FindObjectNode;
    // The text of an object's node under its container.
    std::function<std::string(std::string_view name)> GetObjectShortName;
    // The name of an object's container, for FindObjectNode.
    std::function<std::string(std::string_view name)> GetObjectContext;
    // Brings the source's user database in line with the menu; called when the editor closes.
    std::function<void(menu::TMenuFile* file)> SyncUserDatabase;
};

UserSourceOperations BuiltInOperations();

// The operations in force.
extern UserSourceOperations UserSourceOps;

// The rights lists kept outside the menu file, in the NetWare bindery, by the NetWare plug-in. Both throw
// std::runtime_error with the plug-in's reason when the bindery cannot be read or written.
struct BinderyRightsStore {
    std::function<void(menu::TMenuLocks& users, menu::TMenuLocks& groups)> Load;
    std::function<void(const menu::TMenuLocks& users, const menu::TMenuLocks& groups)> Store;
};
// Set when a library that keeps rights in the bindery was bound; used only while UserSource is 4.
extern BinderyRightsStore BinderyRights;

// A bound plug-in: its operations, for the NetWare library whether it runs in NDS mode, and its rights store.
struct BoundUserSource {
    UserSourceOperations Operations;
    bool IsNds = true;
    BinderyRightsStore Rights;
};
// Binds the plug-in of source 2, 3 or 4; nothing when its library cannot be loaded. Unset until the
// plug-in loader is installed, which makes every plug-in source count as missing.
using TBindUserSourcePlugin = std::function<std::optional<BoundUserSource>(int source)>;
extern TBindUserSourcePlugin BindUserSourcePlugin;

// The folder of the program, where the local user database "BIND.DAT" is looked for.
extern std::string ProgramDirectory;
std::string BindDatPath();
bool BindDatExists();

// Makes source n active. A plug-in source that cannot be bound leaves the local database active.
void ActivateUserSource(int n);

// The menu file source's tree, which the editor fills itself: "VELDAR.MNU" with "Użytkownicy" holding
// the objects of UserLocks and "Grupy" those of GroupLocks, sorted, the root expanded.
void FillMenuFileTree(DirectoryTree& tree, const menu::TMenuFile& file);

// The built-in lookup: the container of the kind under the first top node, or its child of that name.
DirectoryNode* FindObjectNodeBuiltIn(DirectoryTree& tree, std::string_view name, int kind);

} // namespace kelmo::editor
