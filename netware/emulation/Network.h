#pragma once
// The emulated network: a root folder holding one folder per server. A server folder holds its
// volumes as sub-folders, its state database, the lock file guarding it and the folder that stands for
// the server's DOS partition (drive C: of the server machine). A JSON state file found in a server
// folder (the store of earlier versions, or one put there by hand) is imported into the database on
// the next use and then renamed to server.json.migrated.

#include "netware/NetWareTypes.h"
#include "netware/emulation/LockedJsonFile.h"
#include "netware/emulation/ServerState.h"
#include "netware/emulation/StateDatabase.h"
#include "netware/emulation/VolumePath.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

class Network {
public:
    explicit Network(std::filesystem::path root);
    // $KELMO_NETWORK, else $XDG_DATA_HOME/kelmo/network (~/.local/share when unset).
    static std::filesystem::path defaultRoot();

    const std::filesystem::path& root() const { return rootFolder; }
    std::vector<std::string> serverNames() const;
    // A server's folder; nullopt for an unknown server or a folder that is a link.
    std::optional<std::filesystem::path> serverFolder(const std::string& server) const;
    // The volume's folder; nullopt for an unknown server or volume, or when its folder is missing or is a link
    // (a linked folder could lead anywhere on this machine). Looking never makes a folder.
    std::optional<std::filesystem::path> volumeFolder(const std::string& server, const std::string& volume) const;
    // The same for a volume of a server whose state the caller holds already.
    static std::optional<std::filesystem::path> volumeFolderIn(const std::filesystem::path& serverFolder,
                                                               const Volume& volume);
    // Where a volume's folder lies, whether it is there or not.
    static std::filesystem::path volumeFolderPath(const std::filesystem::path& serverFolder, const Volume& volume);
    // Makes the folders of the state's volumes that are missing; raises StateFileError for one that is a link.
    static void makeVolumeFolders(const std::filesystem::path& serverFolder, const ServerState& state);
    std::optional<std::filesystem::path> dosPartition(const std::string& server) const;
    // The folder of a server whose state the caller has just read: the one that read found, without looking
    // again. A server this process has not read yet is looked up as serverFolder does.
    std::optional<std::filesystem::path> folderOf(const std::string& server) const;

    // Runs reader on the server's state as it is now, holding at least part. False for an unknown server.
    // Raises StateFileError (naming the database) when the state cannot be read.
    bool read(const std::string& server, const std::function<void(const ServerState&)>& reader,
              StatePart part = StatePart::Everything) const;
    // The server's state as read now, holding at least part, kept unchanged for as long as the caller holds
    // it; nullptr for an unknown server. Raises StateFileError as read does.
    std::shared_ptr<const ServerState> snapshot(const std::string& server,
                                                StatePart part = StatePart::Everything) const;
    // Changes the server's state (holding at least part) under its lock; the state is written back only when
    // change answers 0, and then only the rows it changed. UNKNOWN_SERVER for an unknown server.
    NWCCode update(const std::string& server, const std::function<NWCCode(ServerState&)>& change,
                   StatePart part = StatePart::Everything) const;

    // Between these two calls (which nest) reads on the calling thread see each server, and whether it is
    // there, as the first of them found it: a pass of many reads (a tree refresh) asks once whether another
    // program changed a server, not on every call. Changes are not affected, and the next pass sees theirs.
    void beginConsistentReads() const;
    void endConsistentReads() const;
    struct ReadPass; // what one thread's pass has read so far
    // The folder entries the calling thread's pass has found so far (VolumePath.h); nullptr outside a pass.
    FoundEntries* passEntries() const;

    // The objects whose trustee assignments count for the object on the server (StateDatabase::
    // trusteeIdentities), for the state the caller has just read. Raises StateFileError as read does.
    std::vector<NWObjectId> trusteeIdentities(const std::string& server,
                                              const std::shared_ptr<const ServerState>& state, NWObjectId object) const;

    // Creates a server folder with its volumes and state; throws StateFileError when it exists.
    void createServer(const ServerState& state) const;
    void removeServer(const std::string& server) const;

    static constexpr const char* DatabaseFileName = "server.db";
    static constexpr const char* JsonStateFileName = "server.json";
    static constexpr const char* MigratedSuffix = ".migrated";
    static constexpr const char* LockFileName = "server.lock";
    static constexpr const char* DosPartitionFolder = "dos-partition";

private:
    struct StateCache;
    // The pass of consistent reads running on this thread, or nullptr.
    ReadPass* currentPass() const;
    // The server's state as its database holds it now, holding at least part: loaded afresh only when the
    // database changed since the last read or the state read then holds less. Called under the server's lock.
    std::shared_ptr<const ServerState> currentState(const std::filesystem::path& folder, StateDatabase& database,
                                                    StatePart part) const;
    void remember(const std::filesystem::path& folder, const StateDatabase::Version& version,
                  std::shared_ptr<const ServerState> state) const;
    // The state read before for the server, when its database says that nothing changed since; nullptr when
    // that cannot be told at once (the server is then read the usual way).
    std::shared_ptr<const ServerState> unchangedState(const std::string& server, StatePart part) const;
    std::shared_ptr<const ServerState> readState(const std::string& server, StatePart part) const;
    // Runs use on a connection to the folder's database: an idle one kept by this process when it still
    // points at the file, else a new one. The connection is kept for later only when use ends normally.
    void withDatabase(const std::filesystem::path& folder, const std::function<void(StateDatabase&)>& use) const;
    // Imports a JSON state file found in the folder; errors name that file.
    void importJsonState(const std::filesystem::path& folder) const;

    std::filesystem::path rootFolder;
    std::shared_ptr<StateCache> cache;
};

} // namespace kelmo::netware::emulation
