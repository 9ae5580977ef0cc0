#pragma once
// The emulated workstation: attached connections with their references, who is logged in on each,
// the drive table and the preferred server and tree. Kept in one JSON file shared by every program.

#include "netware/NetWareTypes.h"
#include "netware/emulation/LockedJsonFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

struct WorkstationConnection {
    NWConnRef ref = 0;
    std::string server;
    bool authenticated = false;
    std::string user; // the name the user logged in with
    NWObjectId objectId = 0;
};

struct WorkstationState {
    // Made with the file, new when the file is made anew: a connection handle opened under one file never
    // stands for a connection of another.
    std::string instance;
    // Starts at a random number in a new file, so that a reference kept from an earlier file is unlikely to
    // name a connection of this one.
    NWConnRef nextRef = 1;
    std::vector<WorkstationConnection> connections;
    std::map<int, DriveMapping> drives; // 1 = A: ... 26 = Z:
    std::string preferredServer;
    std::string preferredTree;

    WorkstationConnection* find(NWConnRef ref);
    const WorkstationConnection* find(NWConnRef ref) const;
    WorkstationConnection* findServer(const std::string& server);
    const WorkstationConnection* findServer(const std::string& server) const;

    void fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
};

// The workstation file holds a few dozen connections and 26 drives: a megabyte is far beyond any real one.
inline constexpr std::size_t MaxWorkstationFileBytes = 1024 * 1024;

class Workstation {
public:
    explicit Workstation(std::filesystem::path file);
    // $KELMO_WORKSTATION, else $XDG_STATE_HOME/kelmo/workstation.json (~/.local/state when unset).
    static std::filesystem::path defaultFile();

    WorkstationState read() const;
    // The state as the file holds it now, shared: every call of the API asks for it, so a file that was not
    // replaced since the last read is answered from memory without taking the lock.
    std::shared_ptr<const WorkstationState> snapshot() const;
    // change answers whether to write; its code is passed back.
    NWCCode update(const std::function<NWCCode(WorkstationState&, bool& write)>& change) const;
    const std::filesystem::path& path() const { return store.path(); }
    // Between these two calls (which nest) snapshot answers on the calling thread the state it found first;
    // a change through update is seen at once (Network::beginConsistentReads).
    void beginConsistentReads() const;
    void endConsistentReads() const;
    struct ReadPass; // what one thread's pass has read so far

private:
    struct Cache;
    ReadPass* currentPass() const;
    // The state the file holds now, parsed again only when the file was replaced. Under the file's lock.
    std::shared_ptr<const WorkstationState> current() const;
    // The state last read when the file still has the identity it had then, else nullptr.
    std::shared_ptr<const WorkstationState> remembered(const std::optional<FileIdentity>& identity) const;
    void remember(const FileIdentity& identity, std::shared_ptr<const WorkstationState> state) const;

    LockedJsonFile store;
    std::shared_ptr<Cache> cache;
};

} // namespace kelmo::netware::emulation
