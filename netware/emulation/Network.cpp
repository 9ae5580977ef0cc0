/*
 * Keeps the servers of an emulated network as folders under one root, each with a state database
 * guarded by a companion lock file. Reads take the shared flock and changes the exclusive one.
 * Loaded states are cached per folder with the database version they came from, connections are
 * pooled, and a read first tries a quick check that the cached version is still current. A
 * per-thread read pass, opened and closed in pairs, pins one state per server for nested reads. A
 * waiting JSON state file is imported into the database before any read or change of that server.
 */
#include "netware/emulation/Network.h"

#include "netware/CompletionCodes.h"
#include "netware/ServerPath.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/LockedJsonFile.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

fs::path databaseFile(const fs::path& folder) {
    return folder / Network::DatabaseFileName;
}
fs::path jsonStateFile(const fs::path& folder) {
    return folder / Network::JsonStateFileName;
}

// The server's lock; errors raised under it name the database.
LockedJsonFile serverLock(const fs::path& folder) {
    return LockedJsonFile(databaseFile(folder), folder / Network::LockFileName);
}

// A folder itself, never a link to one: a linked server or volume folder could lead anywhere on this machine.
bool isRealFolder(const fs::path& folder) {
    std::error_code error;
    // symlink_status does not follow a final link, so a link to a folder is not a folder here;
    // errors also read as not a folder.
    return fs::is_directory(fs::symlink_status(folder, error));
}

bool isServerFolder(const fs::path& folder) {
    std::error_code error;
    // Either a database or a JSON state file awaiting import marks a server folder.
    return isRealFolder(folder) &&
           (fs::exists(databaseFile(folder), error) || fs::exists(jsonStateFile(folder), error));
}

// A server's state as a JSON file holds its objects with their properties: a server of 100,000 objects is
// well within this.
constexpr std::size_t MaxJsonStateBytes = 256 * 1024 * 1024;

} // namespace

// One loaded state per server folder, with the version of the database it was read from.
struct Network::StateCache {
    struct Entry {
        StateDatabase::Version version;
        std::shared_ptr<const ServerState> state;
    };
    std::mutex mutex;
    // Keyed by the server folder's path string.
    std::map<std::string, Entry> entries;
    // The folder each server name (in upper case) was last found in.
    std::map<std::string, std::string> folders;
    // Opening a connection costs more than most reads: each thread's finished connections wait here.
    std::map<std::string, std::vector<std::unique_ptr<StateDatabase>>> idle;
    static constexpr std::size_t MaxIdlePerServer = 4;
    // The trustees objects count as, each with the state it was worked out beside: valid while that state is
    // the one calls read (it is replaced, never changed, when the server changes).
    struct Identities {
        std::weak_ptr<const ServerState> state;
        NWObjectId object = 0;
        std::vector<NWObjectId> identities;
    };
    // Searched linearly; once it holds MaxIdentities entries, the oldest is dropped.
    std::vector<Identities> identities;
    static constexpr std::size_t MaxIdentities = 64;
};

// What one thread's pass of consistent reads has found so far, per network.
struct Network::ReadPass {
    // Counts nested beginConsistentReads calls; the pass is freed when the count falls back to
    // zero.
    int depth = 0;
    std::map<std::string, std::shared_ptr<const ServerState>> states; // by upper-case server name
    // Also remembers a server that was not found, as an empty optional.
    std::map<std::string, std::optional<fs::path>> folders;
    FoundEntries entries;
};

namespace {

// Kept per thread and per Network, so passes of different threads or networks never share states.
// The pass is owned through the raw pointer until endConsistentReads frees it.
thread_local std::map<const Network*, Network::ReadPass*> readPasses;

} // namespace

Network::ReadPass* Network::currentPass() const {
    // An empty map means this thread has no pass open on any network.
    if (readPasses.empty())
        return nullptr;
    const auto found = readPasses.find(this);
    return found == readPasses.end() ? nullptr : found->second;
}

FoundEntries* Network::passEntries() const {
    ReadPass* pass = currentPass();
    return pass ? &pass->entries : nullptr;
}

void Network::beginConsistentReads() const {
    // operator[] inserts a null pointer on the first call, which is then replaced by a new pass.
    auto& pass = readPasses[this];
    if (!pass)
        pass = new ReadPass;
    ++pass->depth;
}

void Network::endConsistentReads() const {
    const auto found = readPasses.find(this);
    // An end without a matching begin is ignored.
    if (found == readPasses.end())
        return;
    if (--found->second->depth == 0) {
        delete found->second;
        readPasses.erase(found);
    }
}

Network::Network(fs::path root) : rootFolder(std::move(root)), cache(std::make_shared<StateCache>()) {}

fs::path Network::defaultRoot() {
    // The root comes from KELMO_NETWORK as given, else XDG_DATA_HOME/kelmo/network, else
    // ~/.local/share/kelmo/network. Empty variables are skipped, and with no HOME the path is
    // relative to the working folder.
    if (const char* explicitRoot = std::getenv("KELMO_NETWORK"); explicitRoot && *explicitRoot)
        return explicitRoot;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "kelmo" / "network";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "kelmo" / "network";
}

std::vector<std::string> Network::serverNames() const {
    std::vector<std::string> names;
    std::error_code error;
    // A root that cannot be listed yields the servers found before the error, possibly none.
    for (fs::directory_iterator it(rootFolder, error), end; !error && it != end; it.increment(error))
        if (isServerFolder(it->path()))
            names.push_back(clientName(it->path().filename().string()));
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<fs::path> Network::serverFolder(const std::string& server) const {
    if (!ValidServerName(server))
        return std::nullopt;
    // Inside a pass the answer, found or not, is reused for the rest of the pass, keyed by the
    // upper-case name.
    ReadPass* pass = currentPass();
    if (pass)
        if (const auto found = pass->folders.find(upperCase(server)); found != pass->folders.end())
            return found->second;
    std::optional<fs::path> folder = rootFolder / actualName(rootFolder, server);
    if (!isServerFolder(*folder))
        folder.reset();
    if (pass)
        pass->folders[upperCase(server)] = folder;
    return folder;
}

std::optional<fs::path> Network::volumeFolder(const std::string& server, const std::string& volume) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return std::nullopt;
    std::optional<Volume> found;
    // A server with no readable state leaves found empty, giving nullopt. The volume is copied out
    // so that nothing refers into the state after read returns.
    read(
        server,
        [&](const ServerState& state) {
            if (const Volume* v = state.findVolume(volume))
                found = *v;
        },
        StatePart::Settings);
    if (!found)
        return std::nullopt;
    return volumeFolderIn(*folder, *found);
}

fs::path Network::volumeFolderPath(const fs::path& serverFolder, const Volume& volume) {
    // The server machine's drive C: appears as a volume where the server module shows it.
    return sameName(volume.name, DosPartitionVolume) ? serverFolder / DosPartitionFolder : serverFolder / volume.name;
}

std::optional<fs::path> Network::volumeFolderIn(const fs::path& serverFolder, const Volume& volume) {
    fs::path result = volumeFolderPath(serverFolder, volume);
    if (!isRealFolder(result))
        return std::nullopt;
    return result;
}

void Network::makeVolumeFolders(const fs::path& serverFolder, const ServerState& state) {
    for (const auto& volume : state.volumes) {
        const fs::path folder = volumeFolderPath(serverFolder, volume);
        std::error_code error;
        // A volume folder that is a link stops the whole call with a StateFileError.
        // create_directories throws on failure and accepts an existing folder.
        if (fs::is_symlink(fs::symlink_status(folder, error)))
            throw StateFileError("the folder of volume " + volume.name + " is a link: " + folder.string());
        fs::create_directories(folder);
    }
}

std::optional<fs::path> Network::dosPartition(const std::string& server) const {
    const auto folder = serverFolder(server);
    if (!folder || !isRealFolder(*folder / DosPartitionFolder))
        return std::nullopt;
    return *folder / DosPartitionFolder;
}

std::optional<fs::path> Network::folderOf(const std::string& server) const {
    {
        std::lock_guard lock(cache->mutex);
        // Uses the folder that readState last recorded, without checking it again; only an unknown
        // name goes to serverFolder.
        if (const auto found = cache->folders.find(upperCase(server)); found != cache->folders.end())
            return fs::path(found->second);
    }
    return serverFolder(server);
}

std::shared_ptr<const ServerState> Network::currentState(const fs::path& folder, StateDatabase& database,
                                                         StatePart part) const {
    // The version is taken before loading. If a change lands in between, the state is remembered
    // under the older version and the next call loads again; the reverse never happens.
    const StateDatabase::Version version = database.version();
    {
        std::lock_guard lock(cache->mutex);
        // A cached state is used only when its version matches and it holds the requested part;
        // otherwise the part is loaded outside the cache lock.
        if (const auto it = cache->entries.find(folder.string());
            it != cache->entries.end() && it->second.version == version && it->second.state->holds(part))
            return it->second.state;
    }
    auto state = std::make_shared<const ServerState>(database.load(part));
    remember(folder, version, state);
    return state;
}

void Network::remember(const fs::path& folder, const StateDatabase::Version& version,
                       std::shared_ptr<const ServerState> state) const {
    std::lock_guard lock(cache->mutex);
    cache->entries[folder.string()] = {version, std::move(state)};
}

void Network::withDatabase(const fs::path& folder, const std::function<void(StateDatabase&)>& use) const {
    std::unique_ptr<StateDatabase> database;
    {
        std::lock_guard lock(cache->mutex);
        auto& idle = cache->idle[folder.string()];
        // Pooled connections whose files changed since last use are dropped until one passes or
        // the pool is empty.
        while (!idle.empty() && !database) {
            database = std::move(idle.back());
            idle.pop_back();
            if (!database->filesUnchanged())
                database.reset();
        }
    }
    if (!database)
        database = std::make_unique<StateDatabase>(databaseFile(folder), false);
    use(*database);
    // If use throws, the connection is not pooled and the unique_ptr closes it. Otherwise its
    // files are noted and it goes back to the pool, unless four are already waiting.
    database->noteFiles();
    std::lock_guard lock(cache->mutex);
    if (auto& idle = cache->idle[folder.string()]; idle.size() < StateCache::MaxIdlePerServer)
        idle.push_back(std::move(database));
}

void Network::importJsonState(const fs::path& folder) const {
    const fs::path json = jsonStateFile(folder);
    // This existence test runs unlocked. The load under the exclusive lock reads null when another
    // program has imported the file meanwhile.
    if (!fs::exists(json))
        return;
    LockedJsonFile(json, folder / LockFileName).withExclusiveLock([&] {
        const nlohmann::json content = loadJsonFile(json, MaxJsonStateBytes);
        if (content.is_null())
            return; // imported meanwhile by another program
        ServerState state;
        state.fromJson(content);
        // The order is volume folders, database, cache, then rename, so the JSON file stays until
        // its content is in the database. A failed rename throws although the database already
        // holds the state.
        makeVolumeFolders(folder, state);
        StateDatabase database(databaseFile(folder), true);
        const StateDatabase::Version version = database.replace(state);
        remember(folder, version, std::make_shared<const ServerState>(std::move(state)));
        fs::path migrated = json;
        migrated += MigratedSuffix;
        std::error_code error;
        fs::rename(json, migrated, error);
        if (error)
            throw StateFileError("imported, but cannot be renamed: " + error.message());
    });
}

bool Network::read(const std::string& server, const std::function<void(const ServerState&)>& reader,
                   StatePart part) const {
    const auto state = snapshot(server, part);
    if (!state)
        return false;
    reader(*state);
    return true;
}

std::shared_ptr<const ServerState> Network::unchangedState(const std::string& server, StatePart part) const {
    std::string folder;
    StateCache::Entry known;
    std::unique_ptr<StateDatabase> database;
    {
        std::lock_guard lock(cache->mutex);
        const auto found = cache->folders.find(upperCase(server));
        if (found == cache->folders.end())
            return nullptr;
        folder = found->second;
        const auto entry = cache->entries.find(folder);
        auto& idle = cache->idle[folder];
        // The quick path needs the folder found earlier, a cached state holding the part, and an
        // idle connection to ask with. Any of these missing sends the caller through readState's
        // full path.
        if (entry == cache->entries.end() || idle.empty() || !entry->second.state->holds(part))
            return nullptr;
        known = entry->second;
        database = std::move(idle.back());
        idle.pop_back();
    }
    // No lock is needed to ask: every change goes through the database, which shows a reader the last change
    // committed. A database replaced or removed, or a state file waiting to be imported, sends the caller the
    // usual way.
    bool unchanged = false;
    try {
        std::error_code error;
        unchanged = !fs::exists(jsonStateFile(folder), error) && database->filesUnchanged() &&
                    database->version() == known.version;
    } catch (const std::exception&) {
        unchanged = false;
    }
    std::lock_guard lock(cache->mutex);
    // The borrowed connection goes back to the pool whatever the answer.
    if (auto& idle = cache->idle[folder]; idle.size() < StateCache::MaxIdlePerServer)
        idle.push_back(std::move(database));
    return unchanged ? known.state : nullptr;
}

std::shared_ptr<const ServerState> Network::snapshot(const std::string& server, StatePart part) const {
    ReadPass* pass = currentPass();
    // A state from this thread's pass is reused only when it holds the requested part; a fuller
    // read replaces it in the pass.
    if (pass)
        if (const auto found = pass->states.find(upperCase(server));
            found != pass->states.end() && found->second->holds(part))
            return found->second;
    auto state = readState(server, part);
    if (pass && state)
        pass->states[upperCase(server)] = state;
    return state;
}

std::shared_ptr<const ServerState> Network::readState(const std::string& server, StatePart part) const {
    if (auto state = unchangedState(server, part))
        return state;
    const auto folder = serverFolder(server);
    if (!folder)
        return nullptr;
    {
        std::lock_guard lock(cache->mutex);
        // Recorded before the import, so unchangedState and folderOf can find the folder on later
        // calls.
        cache->folders[upperCase(server)] = folder->string();
    }
    importJsonState(*folder);
    std::shared_ptr<const ServerState> state;
    serverLock(*folder).withSharedLock([&] {
        if (!fs::exists(databaseFile(*folder)))
            return; // removed meanwhile
        // A change made later makes a new state; this one stays as it is for whoever holds it.
        withDatabase(*folder, [&](StateDatabase& database) { state = currentState(*folder, database, part); });
    });
    return state;
}

NWCCode Network::update(const std::string& server, const std::function<NWCCode(ServerState&)>& change,
                        StatePart part) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return UNKNOWN_SERVER;
    importJsonState(*folder);
    // Stays UNKNOWN_SERVER when the database was removed before the lock was taken.
    NWCCode code = UNKNOWN_SERVER;
    serverLock(*folder).withExclusiveLock([&] {
        if (!fs::exists(databaseFile(*folder)))
            return;
        withDatabase(*folder, [&](StateDatabase& database) {
            const std::shared_ptr<const ServerState> current = currentState(*folder, database, part);
            // The change works on a copy, so the current state stays untouched for other holders.
            // A nonzero code from the change discards the copy with nothing written.
            auto next = std::make_shared<ServerState>(*current);
            code = change(*next);
            if (code != 0)
                return;
            // Only the rows the change touched are written; the state in memory is the database's content.
            const StateDatabase::Version version = database.change(*current, *next);
            // This thread's pass of consistent reads sees its own change.
            if (ReadPass* pass = currentPass())
                pass->states.erase(upperCase(server));
            remember(*folder, version, std::move(next));
        });
    });
    return code;
}

std::vector<NWObjectId> Network::trusteeIdentities(const std::string& server,
                                                   const std::shared_ptr<const ServerState>& state,
                                                   NWObjectId object) const {
    {
        std::lock_guard lock(cache->mutex);
        // A cached list counts only for the very state object it was worked out beside, compared
        // by pointer through the weak reference.
        for (const auto& known : cache->identities)
            if (known.object == object && known.state.lock() == state)
                return known.identities;
    }
    const auto folder = serverFolder(server);
    // With no server folder, or with its database missing, the object counts only as itself.
    if (!folder)
        return {object};
    std::vector<NWObjectId> found{object};
    serverLock(*folder).withSharedLock([&] {
        if (fs::exists(databaseFile(*folder)))
            withDatabase(*folder, [&](StateDatabase& database) { found = database.trusteeIdentities(object); });
    });
    std::lock_guard lock(cache->mutex);
    auto& list = cache->identities;
    // Entries whose state is gone are pruned before the size limit drops the oldest.
    std::erase_if(list, [](const StateCache::Identities& known) { return known.state.expired(); });
    if (list.size() >= StateCache::MaxIdentities)
        list.erase(list.begin());
    list.push_back({state, object, found});
    return found;
}

void Network::createServer(const ServerState& state) const {
    if (!ValidServerName(state.name))
        throw StateFileError("invalid server name: " + state.name);
    // Names are compared without regard to case, so a server differing only in case is refused.
    for (const auto& existing : serverNames())
        if (sameName(existing, state.name))
            throw StateFileError("server " + existing + " exists already");
    const fs::path folder = rootFolder / actualName(rootFolder, state.name);
    std::error_code error;
    // A server folder that is a link is refused before anything is created; create_directories
    // throws on failure.
    if (fs::is_symlink(fs::symlink_status(folder, error)))
        throw StateFileError("the server's folder is a link: " + folder.string());
    fs::create_directories(folder);
    makeVolumeFolders(folder, state);
    fs::create_directories(folder / DosPartitionFolder);
    serverLock(folder).withExclusiveLock([&] {
        StateDatabase database(databaseFile(folder), true);
        database.replace(state);
    });
}

void Network::removeServer(const std::string& server) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return;
    // The state goes first under the server's lock: a program that waits for the lock then finds no server
    // rather than half of one.
    serverLock(*folder).withExclusiveLock([&] {
        // Removes the database file and its "-wal" and "-shm" companions. fs::remove throws on
        // failure and skips a file that is not there.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(databaseFile(*folder).string() + suffix);
        fs::remove(jsonStateFile(*folder));
    });
    // The rest of the folder goes after the lock is released; an unknown server makes the whole
    // call a no-op.
    fs::remove_all(*folder);
}

} // namespace kelmo::netware::emulation
