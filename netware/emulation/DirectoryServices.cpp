/*
 * Answers NDS calls for the emulated network. Contexts live in a map keyed by an increasing
 * counter, guarded by one mutex together with the preferred tree and the list batch size. Each
 * tree query takes a copy of its context under the lock. It then picks a connected server whose
 * tree matches from the workstation's connections, and runs a reader over that server's objects
 * through Network::read. Names resolve relative to the context's name context before being tried
 * as given. Every call but setPreferredTree and setListBatchSize needs a context from
 * createContext; unknown contexts give ERR_BAD_CONTEXT.
 */
#include "netware/emulation/DirectoryServices.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/NameRules.h"

#include <algorithm>
#include <unordered_map>

namespace kelmo::netware::emulation {

DirectoryServices::DirectoryServices(const Network& net_, const SessionTable& sessions_)
    : net(net_), sessions(sessions_) {}

void DirectoryServices::setListBatchSize(std::size_t size) {
    std::lock_guard lock(mutex);
    // A size of 0 becomes 1; with 0, listSubordinates would return nothing and its iteration would
    // never advance.
    listBatch = size == 0 ? 1 : size;
}

NWCCode DirectoryServices::setPreferredTree(const std::string& treeName) {
    std::lock_guard lock(mutex);
    // An empty name clears the choice, and createContext then falls back to the workstation's
    // preferred tree.
    preferredTreeName = unpaddedTree(treeName);
    return NW_OK;
}

NWCCode DirectoryServices::createContext(NWDSContext& context) {
    std::string tree;
    {
        std::lock_guard lock(mutex);
        tree = preferredTreeName;
    }
    // An explicit preferred tree wins over the workstation's; with neither, no context is made and
    // ERR_NO_SUCH_ENTRY is returned.
    if (tree.empty()) {
        const auto state = sessions.workstationState();
        if (!state)
            return ERR_NO_SUCH_ENTRY;
        tree = state->preferredTree;
    }
    if (tree.empty())
        return ERR_NO_SUCH_ENTRY;
    std::lock_guard lock(mutex);
    // Ids start at 1 and are never reused, even after freeContext.
    context = nextContext++;
    contexts[context] = Context{DCV_DEFAULT_FLAGS, "[Root]", tree};
    return NW_OK;
}

NWCCode DirectoryServices::freeContext(NWDSContext context) {
    std::lock_guard lock(mutex);
    // erase returns how many entries it removed, so an unknown or already freed context gives
    // ERR_BAD_CONTEXT.
    return contexts.erase(context) ? NW_OK : ERR_BAD_CONTEXT;
}

NWCCode DirectoryServices::withContext(NWDSContext context, const std::function<void(Context&)>& use) {
    std::lock_guard lock(mutex);
    const auto it = contexts.find(context);
    if (it == contexts.end())
        return ERR_BAD_CONTEXT;
    // use runs while the mutex is held, and std::mutex is not recursive, so a callback must not
    // call back into any method that locks it.
    use(it->second);
    return NW_OK;
}

NWCCode DirectoryServices::contextFlags(NWDSContext context, std::uint32_t& flags) {
    return withContext(context, [&](Context& c) { flags = c.flags; });
}

NWCCode DirectoryServices::setContextFlags(NWDSContext context, std::uint32_t flags) {
    return withContext(context, [&](Context& c) { c.flags = flags; });
}

NWCCode DirectoryServices::nameContext(NWDSContext context, std::string& name) {
    return withContext(context, [&](Context& c) { name = c.nameContext; });
}

NWCCode DirectoryServices::setNameContext(NWDSContext context, const std::string& name) {
    // An empty name resets the context to [Root] rather than storing an empty name context.
    return withContext(context, [&](Context& c) { c.nameContext = name.empty() ? "[Root]" : name; });
}

NWCCode DirectoryServices::contextServer(NWDSContext context, Context& copy, std::string& server) {
    // A copy of the context is taken so the mutex is not held during the network reads below.
    if (const NWCCode code = withContext(context, [&](Context& c) { copy = c; }))
        return code;
    const auto state = sessions.workstationState();
    if (!state)
        return ERR_NO_SUCH_ENTRY;
    // Pass 0 accepts only authenticated connections and pass 1 accepts any, so a logged-in server
    // of the tree wins over one that is merely attached. A server whose settings cannot be read is
    // skipped, and one with an empty tree never matches.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& connection : state->connections) {
            if (pass == 0 && !connection.authenticated)
                continue;
            std::string tree;
            try {
                net.read(
                    connection.server, [&](const ServerState& s) { tree = s.tree; }, StatePart::Settings);
            } catch (const std::exception&) {
                continue;
            }
            if (!tree.empty() && sameName(tree, copy.tree)) {
                server = connection.server;
                return NW_OK;
            }
        }
    return ERR_NO_SUCH_ENTRY;
}

NWCCode DirectoryServices::readTree(NWDSContext context, const TreeReader& reader) {
    Context copy;
    std::string server;
    if (const NWCCode code = contextServer(context, copy, server))
        return code;
    // The code starts as ERR_NO_SUCH_ENTRY in case the reader is never run; otherwise the reader's
    // own code is returned.
    NWCCode code = ERR_NO_SUCH_ENTRY;
    try {
        net.read(
            server, [&](const ServerState& state) { code = reader(state, copy); }, StatePart::Objects);
    } catch (const std::exception& e) {
        // A read failure is recorded for failureDetail and reported as ERR_NO_SUCH_ENTRY.
        noteFailure(e.what());
        return ERR_NO_SUCH_ENTRY;
    }
    return code;
}

std::optional<NWObjectId> DirectoryServices::resolveName(const ServerState& state, const Context& context,
                                                         const std::string& name) {
    // An empty name and [Root] both resolve to id 0, the root.
    if (name.empty() || sameName(name, "[Root]"))
        return 0;
    // Trailing dots are dropped, and a leading dot marks an absolute name and stays on for
    // findByFullName. For example, name X with name context .Sales.Org tries X.Sales.Org and then
    // X.
    std::string bare = name;
    while (!bare.empty() && bare.back() == '.')
        bare.pop_back();
    const bool absolute = !bare.empty() && bare.front() == '.';
    if (!absolute && !sameName(context.nameContext, "[Root]")) {
        std::string base = context.nameContext;
        if (!base.empty() && base.front() == '.')
            base.erase(0, 1);
        if (const ServerObject* o = state.findByFullName(bare + "." + base))
            return o->id;
    }
    if (const ServerObject* o = state.findByFullName(bare))
        return o->id;
    return std::nullopt;
}

NWCCode DirectoryServices::listSubordinates(NWDSContext context, const std::string& object, bool containersOnly,
                                            std::int32_t& iteration, std::vector<NDSObjectInfo>& objects) {
    std::size_t batch = 0;
    {
        std::lock_guard lock(mutex);
        batch = listBatch;
    }
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const auto parent = resolveName(state, copy, object);
        if (!parent)
            return ERR_NO_SUCH_ENTRY;
        // One pass finds the children and counts what lies below each of them.
        std::vector<const ServerObject*> children;
        std::unordered_map<NWObjectId, std::uint32_t> subordinates;
        for (const ServerObject& o : state.objects) {
            if (!o.inTree())
                continue;
            // Every in-tree object counts toward its parent's total, containers or not, whatever
            // containersOnly asks for.
            ++subordinates[o.parent];
            if (o.parent == *parent && (!containersOnly || isContainerClass(o.ndsClass)))
                children.push_back(&o);
        }
        // NO_MORE_ITERATIONS starts a fresh listing. A value below it, or past the number of
        // children, gives ERR_INVALID_HANDLE, while a start equal to the count returns an empty
        // batch.
        const std::size_t start = iteration == NO_MORE_ITERATIONS ? 0 : static_cast<std::size_t>(iteration);
        if (iteration < NO_MORE_ITERATIONS || start > children.size())
            return ERR_INVALID_HANDLE;
        objects.clear();
        // With 20 children and a batch of 16, the first call returns children 0 to 15 and sets
        // iteration to 16; the second returns 16 to 19 and sets NO_MORE_ITERATIONS.
        const std::size_t end = std::min(children.size(), start + batch);
        for (std::size_t i = start; i < end; ++i) {
            const ServerObject* child = children[i];
            NDSObjectInfo info;
            // Typed names put the class's naming attribute and = before the object's own name;
            // typeless names give the bare name.
            info.name = copy.typeless() ? child->name : namingAttribute(child->ndsClass) + "=" + child->name;
            info.flags = isContainerClass(child->ndsClass) ? DS_CONTAINER_ENTRY : 0;
            const auto below = subordinates.find(child->id);
            info.subordinateCount = below == subordinates.end() ? 0 : below->second;
            info.baseClass = child->ndsClass;
            info.id = child->id;
            objects.push_back(info);
        }
        iteration = end < children.size() ? static_cast<std::int32_t>(end) : NO_MORE_ITERATIONS;
        return NW_OK;
    });
}

NWCCode DirectoryServices::mapIdToName(NWDSContext context, NWObjectId id, std::string& name) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const ServerObject* o = state.findObject(id);
        // An object known to the server but outside the tree counts as missing.
        if (!o || !o->inTree())
            return ERR_NO_SUCH_ENTRY;
        name = state.fullName(*o, !copy.typeless());
        return NW_OK;
    });
}

NWCCode DirectoryServices::mapNameToId(NWDSContext context, const std::string& name, NWObjectId& id) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const auto found = resolveName(state, copy, name);
        // The root resolves to 0 but is refused here, since it has no object id to hand back.
        if (!found || *found == 0)
            return ERR_NO_SUCH_ENTRY;
        id = *found;
        return NW_OK;
    });
}

NWCCode DirectoryServices::removeAttributeTypes(NWDSContext context, const std::string& name, std::string& typeless) {
    // This is only a string transform: it needs a valid context but never reaches a server.
    return withContext(context, [&](Context&) { typeless = withoutTypes(name); });
}

NWCCode DirectoryServices::canonicalizeName(NWDSContext context, const std::string& name, std::string& canonical) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const auto found = resolveName(state, copy, name);
        if (!found || *found == 0)
            return ERR_NO_SUCH_ENTRY;
        // resolveName returned the id of an object it found, so findObject finds that object again
        // within the same read.
        canonical = state.fullName(*state.findObject(*found), !copy.typeless());
        return NW_OK;
    });
}

} // namespace kelmo::netware::emulation
