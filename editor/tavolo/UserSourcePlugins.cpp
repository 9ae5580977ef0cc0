/*
 * Loads the NT and NetWare directory plug-in libraries and turns their C operation tables into the
 * editor's UserSourceOperations and BinderyRightsStore. UserSourcePlugins loads each library on
 * first Bind and keeps it; Load checks path, entry points, interface version and required
 * operations, unloading on any failure. Bind then sets up the plug-in (status callback, domain
 * list, bindery server) and builds a bound source from one operation family. Text crosses the
 * boundary as UTF-8 and is held in Windows 1250 inside the editor. InstallUserSourcePlugins hooks
 * Bind into the global BindUserSourcePlugin.
 */
#include "editor/tavolo/UserSourcePlugins.h"
#include "editor/core/EditorState.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "gui/SuitePaths.h"
#include "menu/TMenuFile.h"
#include "menu/TMenuLocks.h"
#include "plugins/DirectoryPluginApi.h"

#include <QFileInfo>
#include <QLibrary>
#include <stdexcept>

namespace kelmo::editor {

namespace {

using base::Cp1250ToUtf8;
using base::Utf8ToCp1250;

// Indexes into plugin->families: the NT and NDS sources both use family 0, the bindery source
// family 1.
constexpr int NtFamily = 0;
constexpr int NdsFamily = 0;
constexpr int BinderyFamily = 1;

// A string the plug-in hands out into a buffer of ours, grown once when the first one was too small.
template <typename Call> std::string CallOut(Call call) {
    // The callee returns the length it needs; example: needed 300 with 256 bytes regrows to 301
    // and calls again, then trims to 300 characters. A second answer larger still is cut to the
    // buffer size minus one.
    std::string buffer(256, '\0');
    std::size_t needed = call(buffer.data(), buffer.size());
    if (needed >= buffer.size()) {
        buffer.assign(needed + 1, '\0');
        needed = call(buffer.data(), buffer.size());
    }
    buffer.resize(std::min(needed, buffer.size() - 1));
    return buffer;
}

// Every one of the five operations must be present for a family to be usable; sync_user_database
// is optional.
bool HasFamilyOperations(const KelmoDirectoryOps* ops) {
    return ops && ops->fill_user_tree && ops->get_node_object_name && ops->find_object_node &&
           ops->get_object_short_name && ops->get_object_context;
}

// Why a library cannot be used, or empty.
QString CheckPlugin(const KelmoDirectoryPlugin* plugin, bool needsNetWareExports) {
    if (!plugin)
        return "the library offers no operation table";
    // The table's own version is checked as well as the exported version function's answer.
    if (plugin->interface_version != KELMO_DIRECTORY_INTERFACE_VERSION)
        return QString("the operation table is of interface version %1").arg(plugin->interface_version);
    if (!HasFamilyOperations(plugin->families[0]))
        return "an operation of the first source is missing";
    // Only the NetWare library must offer the bindery family and the three NetWare entry points.
    if (needsNetWareExports) {
        if (!HasFamilyOperations(plugin->families[1]))
            return "an operation of the bindery source is missing";
        if (!plugin->is_nds || !plugin->load_locks_from_bindery || !plugin->store_locks_in_bindery)
            return "is_nds, load_locks_from_bindery or store_locks_in_bindery is missing";
    }
    return {};
}

struct TreeSinkContext {
    DirectoryTree* tree;
};

KelmoTreeNode* AddTreeNode(void* context, KelmoTreeNode* parent, const char* text, const char* objectName, int image) {
    DirectoryTree& tree = *static_cast<TreeSinkContext*>(context)->tree;
    // The plug-in's opaque node handles are the tree's own DirectoryNode pointers; a null parent
    // adds a top-level node. Null text or object name becomes empty.
    DirectoryNode* node = tree.AddNode(reinterpret_cast<DirectoryNode*>(parent), Utf8ToCp1250(text ? text : ""), image);
    tree.SetObjectName(node, Utf8ToCp1250(objectName ? objectName : ""));
    return reinterpret_cast<KelmoTreeNode*>(node);
}

void FillFromPlugin(const KelmoDirectoryOps& ops, DirectoryTree& tree) {
    tree.BeginUpdate();
    TreeSinkContext context{&tree};
    const KelmoTreeSink sink{&context, AddTreeNode};
    if (ops.fill_user_tree(&sink)) {
        // A successful fill sorts the top level and expands the first top-level node.
        tree.SortChildren(nullptr);
        if (std::vector<DirectoryNode*> top = tree.Children(nullptr); !top.empty())
            tree.Expand(top.front());
    } else {
        // A directory that cannot be read counts as empty, so that the editor falls back to a built-in source.
        tree.Clear();
    }
    tree.EndUpdate();
}

void AddPathKey(void* context, const char* name) {
    static_cast<std::vector<std::string>*>(context)->push_back(Utf8ToCp1250(name ? name : ""));
}

// Follows the object names of a path down the tree.
DirectoryNode* WalkPath(DirectoryTree& tree, const std::vector<std::string>& path) {
    DirectoryNode* found = nullptr;
    std::vector<DirectoryNode*> level = tree.Children(nullptr);
    // Each key selects one child of the current level, matched with base::SameText against the
    // object name or, when that is empty, the node text; the first miss returns nullptr, otherwise
    // the node of the last key.
    for (const std::string& key : path) {
        found = nullptr;
        for (DirectoryNode* node : level) {
            const std::string name = tree.ObjectName(node);
            if (base::SameText(name.empty() ? tree.Text(node) : name, key)) {
                found = node;
                break;
            }
        }
        if (!found)
            return nullptr;
        level = tree.Children(found);
    }
    return found;
}

// The rights lists as plain data, valid while this object lives.
class PlainRights {
public:
    // A null list gives an empty rights list. Objects and their label strings are all built first;
    // only then are the C pointers taken, because growing the vectors would move the strings and
    // leave earlier pointers dangling.
    explicit PlainRights(const menu::TMenuLocks* locks) {
        if (!locks)
            return;
        for (std::size_t i = 0; i < locks->Count(); ++i) {
            Object object;
            object.name = Cp1250ToUtf8(locks->Names(i));
            for (const std::string& label : locks->Locks(i))
                object.labels.push_back(Cp1250ToUtf8(label));
            objects.push_back(std::move(object));
        }
        for (Object& object : objects) {
            for (const std::string& label : object.labels)
                object.pointers.push_back(label.c_str());
            entries.push_back({object.name.c_str(), object.pointers.data(), object.pointers.size()});
        }
        // The list points into `entries`, and each entry into an object's strings, so it is valid
        // only while this object lives and unchanged.
        list = {entries.data(), entries.size()};
    }
    const KelmoRightsList* List() const { return &list; }

private:
    struct Object {
        std::string name;
        std::vector<std::string> labels;
        std::vector<const char*> pointers;
    };
    std::vector<Object> objects;
    std::vector<KelmoRightsEntry> entries;
    KelmoRightsList list{nullptr, 0};
};

struct LocksPair {
    menu::TMenuLocks* users;
    menu::TMenuLocks* groups;
};

void AddAccessFromPlugin(void* context, int isGroup, const char* objectName, const char* label) {
    auto* pair = static_cast<LocksPair*>(context);
    menu::TMenuLocks& locks = isGroup ? *pair->groups : *pair->users;
    const std::string name = Utf8ToCp1250(objectName ? objectName : "");
    // An empty name is ignored.
    if (name.empty())
        return;
    // An empty or null label does not grant anything but makes sure the object is listed, with an
    // empty label set if it had none.
    if (label && *label)
        locks.AddAccess(Utf8ToCp1250(label), name);
    else if (!locks.GetObjectLocks(name))
        locks.SetObjectLocks(name, std::make_unique<menu::TSortedStrings>());
}

void StatusTrampoline(void*, const char* text) {
    ShowStatus(text ? text : "");
}

} // namespace

DirectoryPluginLibrary::DirectoryPluginLibrary(std::unique_ptr<QLibrary> lib, const KelmoDirectoryPlugin* table)
    : library(std::move(lib)), plugin(table) {
    // This entry point is optional; when absent, SelectBinderyServer does nothing.
    selectBinderyServer =
        reinterpret_cast<KelmoSelectBinderyServerFn>(library->resolve(KELMO_DIRECTORY_SELECT_BINDERY_SERVER_SYMBOL));
}

void DirectoryPluginLibrary::SelectBinderyServer(const std::string& serverName) const {
    if (selectBinderyServer)
        selectBinderyServer(serverName.c_str());
}

DirectoryPluginLibrary::~DirectoryPluginLibrary() = default;

std::unique_ptr<DirectoryPluginLibrary> DirectoryPluginLibrary::Load(const QString& path, bool needsNetWareExports,
                                                                     QString* reason) {
    auto fail = [&](const QString& why) -> std::unique_ptr<DirectoryPluginLibrary> {
        if (reason)
            *reason = path + ": " + why;
        return nullptr;
    };
    // Only an absolute path: the library search path is never consulted.
    if (!QFileInfo(path).isAbsolute())
        return fail("not an absolute path");
    if (!QFileInfo(path).isFile())
        return fail("no such file");
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return fail(library->errorString());
    auto version = reinterpret_cast<KelmoDirectoryInterfaceVersionFn>(library->resolve(KELMO_DIRECTORY_VERSION_SYMBOL));
    auto entry = reinterpret_cast<KelmoDirectoryPluginFn>(library->resolve(KELMO_DIRECTORY_PLUGIN_SYMBOL));
    if (!version || !entry) {
        // Every failure after loading unloads the library before reporting it.
        library->unload();
        return fail("the contract's entry points are missing");
    }
    if (version() != KELMO_DIRECTORY_INTERFACE_VERSION) {
        const unsigned found = version();
        library->unload();
        return fail(QString("interface version %1, %2 needed").arg(found).arg(KELMO_DIRECTORY_INTERFACE_VERSION));
    }
    const KelmoDirectoryPlugin* plugin = entry();
    if (const QString problem = CheckPlugin(plugin, needsNetWareExports); !problem.isEmpty()) {
        library->unload();
        return fail(problem);
    }
    return std::unique_ptr<DirectoryPluginLibrary>(new DirectoryPluginLibrary(std::move(library), plugin));
}

UserSourceOperations OperationsOf(const KelmoDirectoryPlugin& plugin, int family) {
    // The lambdas below hold a reference into the plug-in's table, so the operations can be used
    // only while the library holding it stays loaded.
    const KelmoDirectoryOps& ops = *plugin.families[family];
    UserSourceOperations table;
    table.FillUserTree = [&ops](DirectoryTree& tree) { FillFromPlugin(ops, tree); };
    table.GetNodeObjectName = [&ops](DirectoryTree& tree, DirectoryNode* node) -> std::string {
        if (!node)
            return {};
        const std::string text = Cp1250ToUtf8(tree.Text(node));
        const std::string own = Cp1250ToUtf8(tree.ObjectName(node));
        DirectoryNode* parent = tree.Parent(node);
        const std::string parentName = parent ? Cp1250ToUtf8(tree.ObjectName(parent)) : std::string();
        // The plug-in gets the node's text, own object name, image and the parent's object name,
        // all as UTF-8; a top-level node passes an empty parent name.
        const KelmoNodeInfo info{text.c_str(), own.c_str(), tree.Image(node), parentName.c_str()};
        return Utf8ToCp1250(
            CallOut([&](char* buffer, std::size_t size) { return ops.get_node_object_name(&info, buffer, size); }));
    };
    table.FindObjectNode = [&ops](DirectoryTree& tree, std::string_view name, int kind) -> DirectoryNode* {
        std::vector<std::string> path;
        const KelmoNameSink sink{&path, AddPathKey};
        // A failed lookup or an empty path answers nullptr; otherwise the path is resolved against
        // the tree by WalkPath.
        if (!ops.find_object_node(Cp1250ToUtf8(name).c_str(), kind, &sink) || path.empty())
            return nullptr;
        return WalkPath(tree, path);
    };
    table.GetObjectShortName = [&ops](std::string_view name) {
        const std::string utf8 = Cp1250ToUtf8(name);
        return Utf8ToCp1250(CallOut(
            [&](char* buffer, std::size_t size) { return ops.get_object_short_name(utf8.c_str(), buffer, size); }));
    };
    table.GetObjectContext = [&ops](std::string_view name) {
        const std::string utf8 = Cp1250ToUtf8(name);
        return Utf8ToCp1250(CallOut(
            [&](char* buffer, std::size_t size) { return ops.get_object_context(utf8.c_str(), buffer, size); }));
    };
    if (ops.sync_user_database) {
        table.SyncUserDatabase = [&ops](menu::TMenuFile* file) {
            if (!file)
                return;
            // Both lists are copied into plain data that lives for the duration of the plug-in
            // call.
            const PlainRights users(file->UserLocks.get());
            const PlainRights groups(file->GroupLocks.get());
            ops.sync_user_database(users.List(), groups.List());
        };
    } else {
        // Without a sync operation the entry is a no-op, so callers can always call it.
        table.SyncUserDatabase = [](menu::TMenuFile*) {};
    }
    return table;
}

BinderyRightsStore RightsStoreOf(const KelmoDirectoryPlugin& plugin) {
    BinderyRightsStore store;
    // Either bindery entry point missing yields a store with empty Load and Store.
    if (!plugin.load_locks_from_bindery || !plugin.store_locks_in_bindery)
        return store;
    const KelmoDirectoryPlugin* table = &plugin;
    store.Load = [table](menu::TMenuLocks& users, menu::TMenuLocks& groups) {
        LocksPair pair{&users, &groups};
        const KelmoRightsSink sink{&pair, AddAccessFromPlugin};
        char error[512] = {};
        // A failure becomes an exception, carrying the plug-in's message when it wrote one into
        // the 512-byte buffer.
        if (!table->load_locks_from_bindery(&sink, error, sizeof error))
            throw std::runtime_error(error[0] ? error : "the rights cannot be read from the bindery");
    };
    store.Store = [table](const menu::TMenuLocks& users, const menu::TMenuLocks& groups) {
        const PlainRights plainUsers(&users);
        const PlainRights plainGroups(&groups);
        char error[512] = {};
        if (!table->store_locks_in_bindery(plainUsers.List(), plainGroups.List(), error, sizeof error))
            throw std::runtime_error(error[0] ? error : "the rights cannot be stored in the bindery");
    };
    return store;
}

UserSourcePlugins::UserSourcePlugins(QString pluginFolder) : folder(std::move(pluginFolder)) {}

UserSourcePlugins::~UserSourcePlugins() = default;

QString UserSourcePlugins::NtLibraryPath(const QString& folder) {
    return gui::libraryPath(folder, "ntusr");
}

QString UserSourcePlugins::NetWareLibraryPath(const QString& folder) {
    return gui::libraryPath(folder, "nwusr");
}

DirectoryPluginLibrary* UserSourcePlugins::Library(bool netware) {
    std::unique_ptr<DirectoryPluginLibrary>& slot = netware ? netwareLibrary : ntLibrary;
    if (!slot) {
        // A failed load leaves the slot empty, so the next call tries again; lastFailure holds
        // only the reason of the latest attempt.
        lastFailure.clear();
        slot = DirectoryPluginLibrary::Load(netware ? NetWareLibraryPath(folder) : NtLibraryPath(folder), netware,
                                            &lastFailure);
    }
    return slot.get();
}

std::optional<BoundUserSource> UserSourcePlugins::Bind(int source) {
    // Only the three plug-in sources from SourceNtDomain to SourceBindery bind; any other source
    // answers nullopt.
    if (source < SourceNtDomain || source > SourceBindery)
        return std::nullopt;
    // The NDS and bindery sources both come from the NetWare library, which must then pass the
    // NetWare checks.
    const bool netware = source != SourceNtDomain;
    DirectoryPluginLibrary* library = Library(netware);
    if (!library)
        return std::nullopt;
    const KelmoDirectoryPlugin& plugin = library->Plugin();
    if (StatusProc && plugin.set_status_proc)
        plugin.set_status_proc(StatusTrampoline, nullptr);
    if (plugin.set_domain_list)
        plugin.set_domain_list(DomainList ? DomainList().c_str() : "");
    if (netware)
        library->SelectBinderyServer(BinderyServer ? BinderyServer() : std::string());
    BoundUserSource bound;
    bound.Operations = OperationsOf(plugin, source == SourceBindery ? BinderyFamily : (netware ? NdsFamily : NtFamily));
    // The NDS source asks the plug-in whether NDS is present; the other two sources always report
    // true.
    bound.IsNds = source == SourceNds ? plugin.is_nds() != 0 : true;
    bound.Rights = RightsStoreOf(plugin);
    return bound;
}

namespace {
QString& PluginFolderSetting() {
    static QString folder;
    return folder;
}
} // namespace

QString UserSourcePluginFolder() {
    const QString& set = PluginFolderSetting();
    // An empty setting falls back to the suite's default plug-in folder.
    return set.isEmpty() ? gui::pluginFolder() : set;
}

void SetUserSourcePluginFolder(const QString& folder) {
    PluginFolderSetting() = folder;
}

void InstallUserSourcePlugins(UserSourcePlugins* plugins) {
    // Null uninstalls the binding.
    if (!plugins) {
        BindUserSourcePlugin = nullptr;
        return;
    }
    // The lambda keeps the raw pointer, so the plug-ins object must outlive the binding or be
    // uninstalled with null before it is destroyed.
    BindUserSourcePlugin = [plugins](int source) { return plugins->Bind(source); };
}

} // namespace kelmo::editor
