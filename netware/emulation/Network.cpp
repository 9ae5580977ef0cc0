#include "netware/emulation/Network.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/LockedJsonFile.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

LockedJsonFile stateFile(const fs::path& folder) {
    return LockedJsonFile(folder / Network::StateFileName, folder / Network::LockFileName);
}

bool validServerName(const std::string& name) {
    return !name.empty() && name.size() <= 47 && name.find_first_of("\\/:*?\"<>|. ") == std::string::npos &&
           name != "..";
}

} // namespace

// One parsed state per server folder, with what identifies the file it was read from.
struct Network::StateCache {
    struct Entry {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modified = 0, changed = 0;
        std::shared_ptr<const ServerState> state;
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

Network::Network(fs::path root) : rootFolder(std::move(root)), cache(std::make_shared<StateCache>()) {}

std::shared_ptr<const ServerState> Network::currentState(const fs::path& folder) const {
    const fs::path file = folder / StateFileName;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return nullptr;
    StateCache::Entry identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    const auto same = [&](const StateCache::Entry& e) {
        return e.device == identity.device && e.inode == identity.inode && e.size == identity.size &&
               e.modified == identity.modified && e.changed == identity.changed;
    };
    {
        std::lock_guard lock(cache->mutex);
        if (const auto it = cache->entries.find(folder.string()); it != cache->entries.end() && same(it->second))
            return it->second.state;
    }
    const nlohmann::json json = loadJsonFile(file);
    if (json.is_null())
        return nullptr;
    auto state = std::make_shared<ServerState>();
    state->fromJson(json);
    identity.state = state;
    std::lock_guard lock(cache->mutex);
    cache->entries[folder.string()] = identity;
    return state;
}

fs::path Network::defaultRoot() {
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
    for (fs::directory_iterator it(rootFolder, error), end; !error && it != end; it.increment(error))
        if (it->is_directory() && fs::exists(it->path() / StateFileName))
            names.push_back(clientName(it->path().filename().string()));
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<fs::path> Network::serverFolder(const std::string& server) const {
    if (!validServerName(server))
        return std::nullopt;
    const fs::path folder = rootFolder / actualName(rootFolder, server);
    if (!fs::exists(folder / StateFileName))
        return std::nullopt;
    return folder;
}

std::optional<fs::path> Network::volumeFolder(const std::string& server, const std::string& volume) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return std::nullopt;
    std::optional<std::string> volumeName;
    read(server, [&](const ServerState& state) {
        if (const Volume* v = state.findVolume(volume))
            volumeName = v->name;
    });
    if (!volumeName)
        return std::nullopt;
    // The server machine's drive C: appears as a volume where the server module shows it.
    const fs::path result =
        sameName(*volumeName, DosPartitionVolume) ? *folder / DosPartitionFolder : *folder / *volumeName;
    std::error_code error;
    fs::create_directories(result, error);
    return result;
}

std::optional<fs::path> Network::dosPartition(const std::string& server) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return std::nullopt;
    return *folder / DosPartitionFolder;
}

bool Network::read(const std::string& server, const std::function<void(const ServerState&)>& reader) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return false;
    bool found = false;
    stateFile(*folder).withSharedLock([&] {
        // Held while the reader runs: a change that replaces the file meanwhile makes a new state.
        const std::shared_ptr<const ServerState> state = currentState(*folder);
        if (!state)
            return;
        found = true;
        reader(*state);
    });
    return found;
}

NWCCode Network::update(const std::string& server, const std::function<NWCCode(ServerState&)>& change) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return UNKNOWN_SERVER;
    NWCCode code = UNKNOWN_SERVER;
    stateFile(*folder).update([&](nlohmann::json& j) {
        if (j.is_null())
            return false;
        ServerState state;
        state.fromJson(j);
        code = change(state);
        if (code != 0)
            return false;
        j = state.toJson();
        return true;
    });
    return code;
}

void Network::createServer(const ServerState& state) const {
    if (!validServerName(state.name))
        throw StateFileError("invalid server name: " + state.name);
    for (const auto& existing : serverNames())
        if (sameName(existing, state.name))
            throw StateFileError("server " + existing + " exists already");
    const fs::path folder = rootFolder / actualName(rootFolder, state.name);
    fs::create_directories(folder);
    for (const auto& volume : state.volumes)
        fs::create_directories(folder / volume.name);
    fs::create_directories(folder / DosPartitionFolder);
    stateFile(folder).update([&](nlohmann::json& j) {
        j = state.toJson();
        return true;
    });
}

void Network::removeServer(const std::string& server) const {
    const auto folder = serverFolder(server);
    if (!folder)
        return;
    // The state file goes first under the server's lock: a program that waits for the lock then finds
    // no server rather than half of one.
    stateFile(*folder).removeWithLock([&] { fs::remove(*folder / StateFileName); });
    fs::remove_all(*folder);
}

} // namespace kelmo::netware::emulation
