/*
 * Reads from and writes to the NetWare server through the client singleton. Server choice scans
 * attached connections. Tree filling goes through the AddNodeFn callback, either recursively over
 * NDS containers or from two bindery scans. Typeless NDS names are split into the short name, the
 * context and the chain of node keys that matches the full names given to nodes. The rights
 * property is read and written segment by segment around the BinderyLocks encoding. Handle and
 * NdsContextHandle hold a client resource for one operation and release it on any exit, and every
 * failing client call becomes a std::runtime_error through Fail.
 */
#include "plugins/netware/NetWareDirectory.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kelmo::plugins {

namespace nw = kelmo::netware;

namespace {

constexpr int ImageGroup = 0;
constexpr int ImageUser = 1;
constexpr int ImageUsers = 2;
constexpr int ImageRoot = 5;
constexpr int ImageContainer = 7;

// Negative codes appear in decimal and others in hex: 255 gives "failed (FF)" and -1 gives "failed
// (-1)".
[[noreturn]] void Fail(const char* what, nw::NWCCode code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(code));
    throw std::runtime_error(std::string(what) + " failed (" + (code < 0 ? std::to_string(code) : hex) + ")");
}

// A connection handle for one operation, closed on every way out.
class Handle {
public:
    // The constructor throws when opening fails, so the destructor only ever closes a handle that
    // was opened.
    explicit Handle(std::uint32_t ref) {
        if (const nw::NWCCode code = nw::Client().openConnection(ref, handle))
            Fail("Opening the connection", code);
    }
    ~Handle() { nw::Client().closeConnection(handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    nw::NWConnHandle Get() const { return handle; }

private:
    nw::NWConnHandle handle = 0;
};

class NdsContextHandle {
public:
    // The preferred tree is set before the context is created. Typeless names and a "[Root]" name
    // context make listed names come back as full dotted names without attribute types.
    explicit NdsContextHandle(const std::string& tree) {
        nw::Client().setPreferredTree(tree);
        if (const nw::NWCCode code = nw::Client().createContext(context))
            Fail("Creating an NDS context", code);
        nw::Client().setContextFlags(context, nw::DCV_DEFAULT_FLAGS | nw::DCV_TYPELESS_NAMES);
        nw::Client().setNameContext(context, "[Root]");
    }
    ~NdsContextHandle() { nw::Client().freeContext(context); }
    NdsContextHandle(const NdsContextHandle&) = delete;
    NdsContextHandle& operator=(const NdsContextHandle&) = delete;
    nw::NWDSContext Get() const { return context; }

private:
    nw::NWDSContext context = 0;
};

// Containers are recursed as they are met, so a container's children are added before its later
// siblings. Objects that are neither User nor Group are skipped.
void AddNdsChildren(nw::NWDSContext context, const std::string& parentName, void* parentNode, const AddNodeFn& add,
                    int depth) {
    if (depth > 64)
        return; // a tree deeper than NDS allows is not followed further
    // This value starts a listing, and the call writes another value while further batches remain.
    // The loop ends once the call sets it back.
    std::int32_t iteration = nw::NO_MORE_ITERATIONS;
    do {
        std::vector<nw::NDSObjectInfo> objects;
        // An empty parent name stands for the root, which is listed by its key "[Root]".
        if (const nw::NWCCode code = nw::Client().listSubordinates(
                context, parentName.empty() ? std::string(NdsRootKey) : parentName, false, iteration, objects))
            Fail("Listing the NDS tree", code);
        for (const nw::NDSObjectInfo& info : objects) {
            // "Sales" under "Acme" becomes "Sales.Acme". Top-level objects keep their own name.
            const std::string full = parentName.empty() ? info.name : info.name + "." + parentName;
            if (info.flags & nw::DS_CONTAINER_ENTRY) {
                void* node = add(parentNode, info.name, full, ImageContainer);
                AddNdsChildren(context, full, node, add, depth + 1);
            } else if (info.baseClass == "User") {
                add(parentNode, info.name, full, ImageUser);
            } else if (info.baseClass == "Group") {
                add(parentNode, info.name, full, ImageGroup);
            }
        }
    } while (iteration != nw::NO_MORE_ITERATIONS);
}

// Every object of the type is scanned, with last advancing from NoObjectId. NO_SUCH_OBJECT ends
// the scan normally and any other code throws.
std::vector<std::string> ScanNames(const HomeServer& server, std::uint16_t type) {
    Handle handle(server.ConnRef);
    std::vector<std::string> names;
    nw::NWObjectId last = nw::NoObjectId;
    nw::BinderyObject object;
    nw::NWCCode code = 0;
    while ((code = nw::Client().scanObject(handle.Get(), "*", type, last, object)) == nw::NW_OK)
        names.push_back(object.name);
    if (code != nw::NO_SUCH_OBJECT)
        Fail("Scanning the bindery", code);
    return names;
}

// The components of a typeless NDS name; a dot after a backslash belongs to the component.
std::vector<std::string> NdsComponents(std::string_view name) {
    // The list starts with one empty part, so an empty name answers {""}. "a\.b.c" answers
    // {"a\.b", "c"}, keeping the backslash. A lone trailing backslash is kept as an ordinary
    // character.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 1 < name.size()) {
            parts.back() += name.substr(i, 2);
            ++i;
        } else if (name[i] == '.') {
            parts.emplace_back();
        } else {
            parts.back() += name[i];
        }
    }
    return parts;
}

} // namespace

// The first server is chosen unless one matches the preferred server's name. If several match, the
// last match wins. Tree-name padding is stripped so an empty Tree means a bindery server.
std::optional<HomeServer> FindHomeServer() {
    std::vector<nw::ConnectionInfo> servers;
    nw::ScanAttachedServers(servers);
    if (servers.empty())
        return std::nullopt;
    std::string preferred;
    nw::Client().preferredServer(preferred);
    const nw::ConnectionInfo* chosen = &servers.front();
    for (const nw::ConnectionInfo& info : servers)
        if (!preferred.empty() && info.serverName == preferred)
            chosen = &info;
    return HomeServer{chosen->connRef, chosen->serverName, nw::StripTreePadding(chosen->treeName)};
}

// Server names are compared through base::SameText. An empty name or a server not attached falls
// back to the home server.
std::optional<HomeServer> FindBinderyServer(const std::string& name) {
    std::vector<nw::ConnectionInfo> servers;
    nw::ScanAttachedServers(servers);
    for (const nw::ConnectionInfo& info : servers)
        if (!name.empty() && base::SameText(info.serverName, name))
            return HomeServer{info.connRef, info.serverName, nw::StripTreePadding(info.treeName)};
    return FindHomeServer();
}

void FillNdsTree(const HomeServer& server, const AddNodeFn& add) {
    // The context is alive for the whole recursive walk. The root node's key "[Root]" is the first
    // element NdsPath answers.
    NdsContextHandle context(server.Tree);
    void* root = add(nullptr, server.Tree, std::string(NdsRootKey), ImageRoot);
    AddNdsChildren(context.Get(), std::string(), root, add, 0);
}

void FillBinderyTree(const HomeServer& server, const AddNodeFn& add) {
    // Both scans finish before any node is added, so a failing scan adds no node.
    const std::vector<std::string> users = ScanNames(server, nw::OT_USER);
    const std::vector<std::string> groups = ScanNames(server, nw::OT_GROUP);
    void* root = add(nullptr, server.Name, std::string(BinderyRootKey), ImageRoot);
    // The label is converted because the callback expects Windows-1250 text. "Grupy" is plain
    // ASCII and needs no conversion.
    void* userBranch = add(root, base::Utf8ToCp1250("Użytkownicy"), std::string(BinderyUsersKey), ImageUsers);
    for (const std::string& name : users)
        add(userBranch, name, name, ImageUser);
    void* groupBranch = add(root, "Grupy", std::string(BinderyGroupsKey), ImageGroup);
    for (const std::string& name : groups)
        add(groupBranch, name, name, ImageGroup);
}

// "JKowalski.Sales.Acme" answers "JKowalski". An escaped dot stays inside the first part.
std::string NdsShortName(std::string_view name) {
    return NdsComponents(name).front();
}

std::string NdsContext(std::string_view name) {
    const std::string shortName = NdsShortName(name);
    // The short name has 9 characters, so the text after index 10 ("Sales.Acme") is answered. A
    // single-part name answers empty.
    return shortName.size() < name.size() ? std::string(name.substr(shortName.size() + 1)) : std::string();
}

// "J.Sales.Acme" answers ["[Root]", "Acme", "Sales.Acme", "J.Sales.Acme"], the same keys
// AddNdsChildren gives the nodes.
std::vector<std::string> NdsPath(std::string_view name) {
    std::vector<std::string> path{std::string(NdsRootKey)};
    if (name.empty())
        return path;
    const std::vector<std::string> parts = NdsComponents(name);
    std::string suffix;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        suffix = suffix.empty() ? *part : *part + "." + suffix;
        path.push_back(suffix);
    }
    return path;
}

// The kind rule matches the domain plug-in: 1, 2 and 8 select users.
std::vector<std::string> BinderyPath(std::string_view name, int kind) {
    const bool user = kind == 1 || kind == 2 || kind == 8;
    std::vector<std::string> path{std::string(BinderyRootKey), std::string(user ? BinderyUsersKey : BinderyGroupsKey)};
    if (!name.empty())
        path.emplace_back(name);
    return path;
}

std::vector<StoredLocks> LoadRightsFromBindery(const HomeServer& server) {
    Handle handle(server.ConnRef);
    std::vector<std::uint8_t> value;
    // Segments are numbered from 1. A missing object or property on the first read means nothing
    // is stored. A missing later segment, a cleared "more" flag or 255 segments ends the loop.
    for (int segment = 1;; ++segment) {
        nw::PropertySegment data{};
        bool more = false;
        std::uint8_t flags = 0;
        const nw::NWCCode code = nw::Client().readPropertyValue(handle.Get(), RightsObjectName, RightsObjectType,
                                                                RightsPropertyName, segment, data, more, flags);
        if ((code == nw::NO_SUCH_OBJECT || code == nw::NO_SUCH_PROPERTY) && segment == 1)
            return {}; // nothing stored yet
        if (code == nw::NO_SUCH_SEGMENT && segment > 1)
            break;
        if (code != nw::NW_OK)
            Fail("Reading the rights from the bindery", code);
        value.insert(value.end(), data.begin(), data.end());
        if (!more || segment >= static_cast<int>(MaxSegments))
            break;
    }
    // The zero padding after the end mark is ignored by the decoder.
    return DecodeBinderyLocks(value);
}

void StoreRightsInBindery(const HomeServer& server, const std::vector<StoredLocks>& entries) {
    // Encoding first means an oversized list throws before a connection is opened or anything is
    // written.
    const std::vector<std::uint8_t> value = EncodeBinderyLocks(entries);
    Handle handle(server.ConnRef);
    nw::NetWareClient& client = nw::Client();
    nw::NWCCode code =
        client.createObject(handle.Get(), RightsObjectName, RightsObjectType, nw::BF_STATIC, RightsSecurity);
    // An existing object or property is reused, so storing twice overwrites the value.
    if (code != nw::NW_OK && code != nw::OBJECT_EXISTS)
        Fail("Creating the rights object in the bindery", code);
    code = client.createProperty(handle.Get(), RightsObjectName, RightsObjectType, RightsPropertyName,
                                 nw::BF_STATIC | nw::BF_ITEM, RightsSecurity);
    if (code != nw::NW_OK && code != nw::PROPERTY_EXISTS)
        Fail("Creating the rights property in the bindery", code);
    // The encoded size is always a whole number of segments, so this division is exact.
    const std::size_t segments = value.size() / SegmentSize;
    for (std::size_t i = 0; i < segments; ++i) {
        nw::PropertySegment data{};
        std::copy_n(value.begin() + static_cast<std::ptrdiff_t>(i * SegmentSize), SegmentSize, data.begin());
        // Segments are numbered from 1, and every segment but the last flags that more follow.
        code = client.writePropertyValue(handle.Get(), RightsObjectName, RightsObjectType, RightsPropertyName,
                                         static_cast<int>(i + 1), data, i + 1 < segments);
        if (code != nw::NW_OK)
            Fail("Writing the rights into the bindery", code);
    }
}

} // namespace kelmo::plugins
