// The NetWare directory plug-in: sources "IntraNetWare (NDS)" (first family) and "NetWare Bindery" (second
// family) over the client API, and the menu rights kept in the server's bindery.
#include "plugins/DirectoryPluginApi.h"
#include "plugins/common/PluginStrings.h"
#include "plugins/netware/NetWareDirectory.h"

#include "base/Utf8Text.h"

#include <exception>
#include <string>

namespace {

using namespace kelmo::plugins;
using kelmo::base::Cp1250ToUtf8;
using kelmo::base::Utf8ToCp1250;

// Set by SetStatusProc. A null proc shows no status.
KelmoStatusProc statusProc = nullptr;
void* statusContext = nullptr;
// The server the editor chose for the bindery source (Windows 1250); empty: the home server.
std::string binderyServerName;

// The server is resolved on every call, so a server chosen through
// kelmo_directory_select_bindery_server applies from the next operation on.
std::optional<HomeServer> BinderyServer() {
    return FindBinderyServer(binderyServerName);
}

void ShowStatus(const char* text) {
    if (statusProc)
        statusProc(statusContext, text);
}

// what() is copied into the caller's buffer, cut to fit, and 0 is answered as the failure result.
int Failed(const std::exception& error, char* buffer, std::size_t size) {
    CopyOut(error.what(), buffer, size);
    return 0;
}

// Windows-1250 text becomes UTF-8 here. The converted temporaries live until the end of the full
// expression, so both c_str pointers stay valid during add_node.
AddNodeFn SinkAdder(const KelmoTreeSink* tree) {
    return [tree](void* parent, const std::string& text, const std::string& objectName, int image) -> void* {
        return tree->add_node(tree->context, static_cast<KelmoTreeNode*>(parent), Cp1250ToUtf8(text).c_str(),
                              Cp1250ToUtf8(objectName).c_str(), image);
    };
}

int FillTree(const KelmoTreeSink* tree, bool nds) {
    try {
        const std::optional<HomeServer> server = nds ? FindHomeServer() : BinderyServer();
        // A server without a tree name runs only bindery, so the NDS source answers 0 for it.
        if (!server || (nds && server->Tree.empty()))
            return 0;
        ShowStatus(nds ? "Odczyt drzewa NDS..." : "Odczyt bindery...");
        if (nds)
            FillNdsTree(*server, SinkAdder(tree));
        else
            FillBinderyTree(*server, SinkAdder(tree));
        // The status line is cleared on success and on failure alike.
        ShowStatus("");
        return 1;
    } catch (const std::exception&) {
        ShowStatus("");
        return 0;
    }
}

int FillNds(const KelmoTreeSink* tree) {
    return FillTree(tree, true);
}

int FillBindery(const KelmoTreeSink* tree) {
    return FillTree(tree, false);
}

// A node the editor put back after a revocation carries no object name; its container's name completes it.
std::size_t NdsNodeObjectName(const KelmoNodeInfo* node, char* buffer, std::size_t size) {
    return Guarded<std::size_t>(CopyOut("", buffer, size), [&] {
        const std::string_view own = View(node->object_name);
        if (!own.empty())
            return CopyOut(own, buffer, size);
        const std::string_view parent = View(node->parent_object_name);
        if (parent.empty() || parent == NdsRootKey)
            return CopyOut(View(node->text), buffer, size);
        return CopyOut(std::string(View(node->text)) + "." + std::string(parent), buffer, size);
    });
}

// Bindery names are flat, so the node's text completes a missing object name without a parent.
std::size_t BinderyNodeObjectName(const KelmoNodeInfo* node, char* buffer, std::size_t size) {
    const std::string_view own = View(node->object_name);
    return CopyOut(own.empty() ? View(node->text) : own, buffer, size);
}

// Keys are emitted from the root down, in the order the editor walks the tree.
int EmitPath(const std::vector<std::string>& path, const KelmoNameSink* sink) {
    for (const std::string& key : path)
        sink->add_name(sink->context, key.c_str());
    return 1;
}

// The kind is ignored because an NDS full name already places the object.
int FindNds(const char* name, int, const KelmoNameSink* path) {
    return Guarded(0, [&] { return EmitPath(NdsPath(View(name)), path); });
}

int FindBindery(const char* name, int kind, const KelmoNameSink* path) {
    return Guarded(0, [&] { return EmitPath(BinderyPath(View(name), kind), path); });
}

std::size_t NdsShort(const char* name, char* buffer, std::size_t size) {
    return Guarded<std::size_t>(CopyOut("", buffer, size),
                                [&] { return CopyOut(NdsShortName(View(name)), buffer, size); });
}

std::size_t NdsContainer(const char* name, char* buffer, std::size_t size) {
    return Guarded<std::size_t>(CopyOut("", buffer, size),
                                [&] { return CopyOut(NdsContext(View(name)), buffer, size); });
}

// A bindery name is its own short name and has no container.
std::size_t BinderyShort(const char* name, char* buffer, std::size_t size) {
    return CopyOut(View(name), buffer, size);
}

std::size_t BinderyContainer(const char*, char* buffer, std::size_t size) {
    return CopyOut("", buffer, size);
}

// Answers 1 only when the home server belongs to an NDS tree. Errors answer 0.
int IsNds() {
    try {
        const std::optional<HomeServer> server = FindHomeServer();
        return server && !server->Tree.empty() ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void SetStatusProc(KelmoStatusProc proc, void* context) {
    statusProc = proc;
    statusContext = context;
}

int LoadLocks(const KelmoRightsSink* sink, char* error, std::size_t errorSize) {
    try {
        const std::optional<HomeServer> server = BinderyServer();
        if (!server) {
            CopyOut("the workstation is not logged in to a server", error, errorSize);
            return 0;
        }
        // An object with no labels is still reported once, with a null label, so it stays in the
        // list. Otherwise each label gives one call, with 1 marking groups and 0 users.
        for (const StoredLocks& entry : LoadRightsFromBindery(*server)) {
            const std::string name = Cp1250ToUtf8(entry.ObjectName);
            if (entry.Labels.empty())
                sink->add_access(sink->context, entry.IsGroup ? 1 : 0, name.c_str(), nullptr);
            for (const std::string& label : entry.Labels)
                sink->add_access(sink->context, entry.IsGroup ? 1 : 0, name.c_str(), Cp1250ToUtf8(label).c_str());
        }
        return 1;
    } catch (const std::exception& failure) {
        return Failed(failure, error, errorSize);
    }
}

// A null list adds nothing. Each entry is converted to Windows-1250 before encoding.
void AppendList(std::vector<StoredLocks>& entries, const KelmoRightsList* list, bool groups) {
    if (!list)
        return;
    for (std::size_t i = 0; i < list->count; ++i) {
        const KelmoRightsEntry& source = list->entries[i];
        StoredLocks entry;
        entry.IsGroup = groups;
        entry.ObjectName = Utf8ToCp1250(View(source.object_name));
        for (std::size_t l = 0; l < source.label_count; ++l)
            entry.Labels.push_back(Utf8ToCp1250(View(source.labels[l])));
        entries.push_back(std::move(entry));
    }
}

int StoreLocks(const KelmoRightsList* users, const KelmoRightsList* groups, char* error, std::size_t errorSize) {
    try {
        const std::optional<HomeServer> server = BinderyServer();
        if (!server) {
            CopyOut("the workstation is not logged in to a server", error, errorSize);
            return 0;
        }
        std::vector<StoredLocks> entries;
        // Users are appended before groups. The whole stored value is replaced, so entries left
        // out of both lists are removed.
        AppendList(entries, users, false);
        AppendList(entries, groups, true);
        StoreRightsInBindery(*server, entries);
        return 1;
    } catch (const std::exception& failure) {
        return Failed(failure, error, errorSize);
    }
}

void SetDomainList(const char*) {
    // NetWare has no domains; the list is accepted as every plug-in is given it.
}

// NDS fills the first family and bindery the second, and both share the plug-in-wide hooks below.
const KelmoDirectoryOps ndsOps = {FillNds, NdsNodeObjectName, FindNds, NdsShort, NdsContainer, nullptr};
const KelmoDirectoryOps binderyOps = {FillBindery,  BinderyNodeObjectName, FindBindery,
                                      BinderyShort, BinderyContainer,      nullptr};
const KelmoDirectoryPlugin plugin = {KELMO_DIRECTORY_INTERFACE_VERSION,
                                     {&ndsOps, &binderyOps},
                                     IsNds,
                                     SetStatusProc,
                                     LoadLocks,
                                     StoreLocks,
                                     SetDomainList};

} // namespace

extern "C" KELMO_PLUGIN_EXPORT uint32_t kelmo_directory_interface_version(void) {
    return KELMO_DIRECTORY_INTERFACE_VERSION;
}

extern "C" KELMO_PLUGIN_EXPORT const KelmoDirectoryPlugin* kelmo_directory_plugin(void) {
    return &plugin;
}

// The name is kept in Windows-1250 to compare with server names. A null or empty name selects the
// home server.
extern "C" KELMO_PLUGIN_EXPORT void kelmo_directory_select_bindery_server(const char* serverName) {
    binderyServerName = Utf8ToCp1250(serverName ? serverName : "");
}
