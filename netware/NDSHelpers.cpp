/*
 * Keeps the process's preferred tree in a mutex-guarded string and declares it to the client
 * before a context is made; RemoveTypes makes a short-lived context the same way, and ClassIndex
 * maps class names to images by substring search in a fixed table.
 */
#include "netware/NDSHelpers.h"

#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <array>
#include <mutex>
#include <utility>

namespace kelmo::netware {

namespace {

// Guards preferredTree; readers get a copy.
std::mutex preferredTreeMutex;
std::string preferredTree;

// Searched in this order: longer names that contain shorter ones come first ("Organizational Unit"
// before "Organization", "NCP Server" before "Server").
constexpr std::array<std::pair<std::string_view, int>, 33> classTable{{
    {"User", 5},
    {"Alias", 6},
    {"Tree", 2},
    {"Profile", 23},
    {"Locality", 25},
    {"Printer", 12},
    {"Queue", 18},
    {"Volume", 17},
    {"Computer", 13},
    {"Country", 24},
    {"NCP Server", 8},
    {"AFP Server", 19},
    {"Print Server", 11},
    {"Mail Server", 10},
    {"Directory Map", 21},
    {"NLS:License Server", 31},
    {"NLS:Product Container", 32},
    {"NLS:License Certificate", 15},
    {"Audit:File Object", 26},
    {"Organizational Unit", 3},
    {"Organizational Role", 22},
    {"Comunication Server", 9},
    {"Organization", 2},
    {"LDAP Server", 27},
    {"LDAP Group", 28},
    {"SAS:Service", 29},
    {"SAS:Security", 30},
    {"NDPS Broker", -1},
    {"NDSPKI:Key Material", 33},
    {"Application", 20},
    {"File", 15},
    {"Group", 4},
    {"Server", 8},
}};

} // namespace

std::string PreferredTreeName() {
    std::lock_guard lock(preferredTreeMutex);
    return preferredTree;
}

void SetPreferredTreeName(const std::string& treeName) {
    std::lock_guard lock(preferredTreeMutex);
    preferredTree = treeName;
}

// With no preferred tree set, the client's tree is left as it was.
NWCCode CreateDirectoryContext(NWDSContext& context) {
    const std::string tree = PreferredTreeName();
    if (!tree.empty())
        Client().setPreferredTree(tree);
    return Client().createContext(context);
}

NWCCode CreateDirectoryContextFor(const std::string& treeName, NWDSContext& context) {
    Client().setPreferredTree(treeName);
    const NWCCode result = Client().createContext(context);
    // Put back even when creating the context failed.
    Client().setPreferredTree(PreferredTreeName());
    return result;
}

std::string RemoveTypes(const std::string& name) {
    NWDSContext context = 0;
    CheckNDS("CreateContextHandle", CreateDirectoryContext(context));
    // Made only after CheckNDS returns, so a context that was never created is not freed.
    const ContextGuard guard(context);
    std::string typeless;
    if (Client().removeAttributeTypes(context, name, typeless) != 0)
        return name;
    return typeless;
}

// Example: "Organizational Unit" meets its own row (3) before "Organization" (2); a class
// containing "User" anywhere answers 5, from the first row.
int ClassIndex(std::string_view className) {
    for (const auto& [text, index] : classTable)
        if (className.find(text) != std::string_view::npos)
            return index;
    return 0;
}

// The result of freeContext is not checked.
ContextGuard::~ContextGuard() {
    Client().freeContext(handle);
}

} // namespace kelmo::netware
