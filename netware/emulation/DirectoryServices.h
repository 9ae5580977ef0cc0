#pragma once
// The NDS side of the emulated network: contexts (flags, name context, tree) belong to the process; a tree
// answers through an attached server of that tree, an authenticated connection first.

#include "netware/NetWareClient.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/SessionTable.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace kelmo::netware::emulation {

class DirectoryServices {
public:
    DirectoryServices(const Network& net, const SessionTable& sessions);

    // How many objects one listSubordinates call answers at most (the result buffer's capacity).
    void setListBatchSize(std::size_t size);

    NWCCode setPreferredTree(const std::string& treeName);
    NWCCode createContext(NWDSContext& context);
    NWCCode freeContext(NWDSContext context);
    NWCCode contextFlags(NWDSContext context, std::uint32_t& flags);
    NWCCode setContextFlags(NWDSContext context, std::uint32_t flags);
    NWCCode nameContext(NWDSContext context, std::string& name);
    NWCCode setNameContext(NWDSContext context, const std::string& name);
    NWCCode listSubordinates(NWDSContext context, const std::string& object, bool containersOnly,
                             std::int32_t& iteration, std::vector<NDSObjectInfo>& objects);
    NWCCode mapIdToName(NWDSContext context, NWObjectId id, std::string& name);
    NWCCode mapNameToId(NWDSContext context, const std::string& name, NWObjectId& id);
    NWCCode removeAttributeTypes(NWDSContext context, const std::string& name, std::string& typeless);
    NWCCode canonicalizeName(NWDSContext context, const std::string& name, std::string& canonical);

private:
    struct Context {
        std::uint32_t flags = DCV_DEFAULT_FLAGS;
        std::string nameContext = "[Root]";
        std::string tree;
        bool typeless() const { return (flags & DCV_TYPELESS_NAMES) != 0; }
    };
    using TreeReader = std::function<NWCCode(const ServerState&, const Context&)>;

    NWCCode withContext(NWDSContext context, const std::function<void(Context&)>& use);
    NWCCode contextServer(NWDSContext context, Context& copy, std::string& server);
    // The context's tree read through one of its servers; the reader's code or ERR_NO_SUCH_ENTRY.
    NWCCode readTree(NWDSContext context, const TreeReader& reader);
    static std::optional<NWObjectId> resolveName(const ServerState& state, const Context& context,
                                                 const std::string& name);

    const Network& net;
    const SessionTable& sessions;
    std::mutex mutex; // the contexts and settings
    std::map<NWDSContext, Context> contexts;
    NWDSContext nextContext = 1;
    std::string preferredTreeName;
    std::size_t listBatch = 16;
};

} // namespace kelmo::netware::emulation
