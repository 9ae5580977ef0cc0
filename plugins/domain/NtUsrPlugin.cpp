// The domain directory plug-in: source "Windows NT", the machine's users and groups as its name service gives
// them (local files, or a directory the machine is joined to).
#include "base/FileBytes.h"
#include "plugins/DirectoryPluginApi.h"
#include "plugins/common/PluginStrings.h"
#include "plugins/domain/AccountFilter.h"

#include <grp.h>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using namespace kelmo::plugins;

// Written by SetDomainList and read on every FillAccounts. Empty means no domain filter.
std::vector<std::string> domains;

// The system's account settings: a few kilobytes of NAME VALUE lines. A file far larger than any real one is
// not read, and a missing or unreadable one reads as empty (the built-in ranges hold then).
std::string LoginDefs() {
    // Errors reported as std::system_error read as empty text, so FirstOrdinaryId falls back to
    // 1000. Any other exception reaches the Guarded call in FillTree.
    constexpr std::size_t MaxLoginDefsBytes = 1024 * 1024;
    try {
        return kelmo::base::ReadFileBytes("/etc/login.defs", MaxLoginDefsBytes);
    } catch (const std::system_error&) {
        return {};
    }
}

// setpwent rewinds the enumeration so each call starts from the first entry, and endpwent closes
// it. A null name becomes empty and FilterAccounts drops it.
std::vector<Account> Users() {
    std::vector<Account> accounts;
    setpwent();
    while (const passwd* entry = getpwent())
        accounts.push_back({entry->pw_name ? entry->pw_name : "", entry->pw_uid});
    endpwent();
    return accounts;
}

// Mirrors Users for the group database.
std::vector<Account> Groups() {
    std::vector<Account> accounts;
    setgrent();
    while (const group* entry = getgrent())
        accounts.push_back({entry->gr_name ? entry->gr_name : "", entry->gr_gid});
    endgrent();
    return accounts;
}

// The buffer is zeroed and gethostname is given one byte less, so the last byte stays NUL even
// when the name is cut.
std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

// Declared ahead so FillTree can wrap it in Guarded. Any exception inside then answers 0 instead
// of crossing the C boundary.
int FillAccounts(const KelmoTreeSink* tree);

int FillTree(const KelmoTreeSink* tree) {
    return Guarded(0, [&] { return FillAccounts(tree); });
}

int FillAccounts(const KelmoTreeSink* tree) {
    const std::string defs = LoginDefs();
    // login.defs is read once and both keys come from the same text. The current domain list
    // filters users and groups alike.
    const std::vector<std::string> users = FilterAccounts(Users(), FirstOrdinaryId(defs, "UID_MIN"), domains);
    const std::vector<std::string> groups = FilterAccounts(Groups(), FirstOrdinaryId(defs, "GID_MIN"), domains);
    // The object names "<domain>", "<users>" and "<groups>" are the keys FindObject emits, so a
    // found name resolves to these nodes.
    KelmoTreeNode* root = tree->add_node(tree->context, nullptr, HostName().c_str(), "<domain>", 5);
    KelmoTreeNode* userBranch = tree->add_node(tree->context, root, "Użytkownicy", "<users>", 2);
    // Each account node carries its name as both text and object name. NodeObjectName and
    // FindObject rely on that.
    for (const std::string& name : users)
        tree->add_node(tree->context, userBranch, name.c_str(), name.c_str(), 1);
    KelmoTreeNode* groupBranch = tree->add_node(tree->context, root, "Grupy", "<groups>", 0);
    for (const std::string& name : groups)
        tree->add_node(tree->context, groupBranch, name.c_str(), name.c_str(), 0);
    return 1;
}

// A node without its own object name falls back to its text. node itself must be non-null, while
// View covers null fields.
std::size_t NodeObjectName(const KelmoNodeInfo* node, char* buffer, std::size_t size) {
    const std::string_view own = View(node->object_name);
    return CopyOut(own.empty() ? View(node->text) : own, buffer, size);
}

// Kinds 1, 2 and 8 choose the users branch and any other kind the groups branch. A null or empty
// name yields the branch path alone, and the answer is always 1.
int FindObject(const char* name, int kind, const KelmoNameSink* path) {
    const bool user = kind == 1 || kind == 2 || kind == 8;
    path->add_name(path->context, "<domain>");
    path->add_name(path->context, user ? "<users>" : "<groups>");
    if (name && *name)
        path->add_name(path->context, name);
    return 1;
}

std::size_t ShortName(const char* name, char* buffer, std::size_t size) {
    return CopyOut(View(name), buffer, size);
}

// Local accounts have no container, so the context is always empty and the answer is 0.
std::size_t Context(const char*, char* buffer, std::size_t size) {
    return CopyOut("", buffer, size);
}

// If parsing throws, the assignment never runs and the previous list stays. A null text gives an
// empty list, which lists every domain.
void SetDomainList(const char* text) {
    Guarded(0, [&] {
        domains = ParseDomainList(View(text));
        return 0;
    });
}

// One family only: the second family slot and the hooks this source lacks stay null.
const KelmoDirectoryOps ops = {FillTree, NodeObjectName, FindObject, ShortName, Context, nullptr};
const KelmoDirectoryPlugin plugin = {
    KELMO_DIRECTORY_INTERFACE_VERSION, {&ops, nullptr}, nullptr, nullptr, nullptr, nullptr, SetDomainList};

} // namespace

// Exported with C linkage so the loader can match the interface version before asking for the
// plug-in table.
extern "C" KELMO_PLUGIN_EXPORT uint32_t kelmo_directory_interface_version(void) {
    return KELMO_DIRECTORY_INTERFACE_VERSION;
}

extern "C" KELMO_PLUGIN_EXPORT const KelmoDirectoryPlugin* kelmo_directory_plugin(void) {
    return &plugin;
}
