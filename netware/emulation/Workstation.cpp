/*
 * Keeps the workstation's state in one JSON file shared by several programs and converts it to and
 * from WorkstationState. Reads go through snapshot, which answers from a cache while the file
 * keeps the identity it had when parsed, and takes the shared lock to parse again only when the
 * file was replaced. Inside a thread's consistent-read pass, snapshot keeps answering the first
 * state it found. Writes go through update: under the exclusive lock it reads the current state,
 * lets the caller change a copy, and only if asked writes it back atomically and caches it under
 * the new file's identity. Text is Windows-1250 in memory and UTF-8 in the file.
 */
#include "netware/emulation/Workstation.h"

#include "netware/emulation/NameRules.h"
#include "netware/emulation/ServerState.h"
#include "netware/emulation/StateText.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Makes the folder that will hold the state file and its lock file; the error-code overload keeps
// the constructor from throwing when the folder cannot be made.
fs::path prepared(fs::path file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return file;
}

// An unsigned field that fits in 32 bits, or StateFileError naming the field: a missing key, a
// negative, fractional or text value, and anything above 0xFFFFFFFF are all refused before the
// cast.
template <typename T> T checkedNumber(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_number_unsigned() || j[key].get<std::uint64_t>() > 0xFFFFFFFFull)
        throw StateFileError(std::string("workstation: bad field ") + key);
    return static_cast<T>(j[key].get<std::uint64_t>());
}

// A string field, or StateFileError naming it when it is missing or not a string.
std::string checkedText(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string())
        throw StateFileError(std::string("workstation: bad field ") + key);
    return j[key].get<std::string>();
}

// Sixteen hex digits from two random draws, each padded to eight; e.g. draws 0x1a2b and 0xff give
// "00001a2b000000ff". The buffer holds those sixteen plus the terminator.
std::string newInstance() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// References of a new file start somewhere in [1, 2^30): far from 0 (nothing selected) and from -1.
NWConnRef firstRef() {
    std::random_device random;
    // random() % 0x3FFFFFFF lies in [0, 2^30 - 2], so the result lies in [1, 2^30 - 1].
    return 1 + random() % 0x3FFFFFFFu;
}

} // namespace

// Points into connections and stays valid only until that vector is changed; nullptr when no
// connection has the reference.
WorkstationConnection* WorkstationState::find(NWConnRef ref) {
    for (auto& c : connections)
        if (c.ref == ref)
            return &c;
    return nullptr;
}

// The first connection whose server name sameName accepts, or nullptr.
WorkstationConnection* WorkstationState::findServer(const std::string& server) {
    for (auto& c : connections)
        if (sameName(c.server, server))
            return &c;
    return nullptr;
}

// The const overloads reuse the non-const searches, which change nothing themselves.
const WorkstationConnection* WorkstationState::find(NWConnRef ref) const {
    return const_cast<WorkstationState*>(this)->find(ref);
}

const WorkstationConnection* WorkstationState::findServer(const std::string& server) const {
    return const_cast<WorkstationState*>(this)->findServer(server);
}

// Builds the new state in s and assigns it only at the end, so input that fails any check throws
// StateFileError and leaves this object as it was. A null document gives a fresh state with a new
// instance and a random first reference.
void WorkstationState::fromJson(const json& utf8) {
    WorkstationState s;
    json j = utf8;
    // Converted before any field is read, so every string checked and stored below is already in
    // the client's encoding.
    textValuesToCp1250(j);
    if (j.is_null()) {
        s.instance = newInstance();
        s.nextRef = firstRef();
        *this = s;
        return;
    }
    if (!j.is_object())
        throw StateFileError("workstation: not an object");
    try {
        s.nextRef = checkedNumber<NWConnRef>(j, "nextRef");
        // A file of an earlier version has none: it gets one with its next change.
        s.instance = j.value("instance", std::string());
        if (!j.contains("connections") || !j["connections"].is_array())
            throw StateFileError("workstation: no connection list");
        for (const auto& c : j["connections"]) {
            WorkstationConnection connection;
            connection.ref = checkedNumber<NWConnRef>(c, "ref");
            connection.server = checkedText(c, "server");
            // Optional fields default, so a connection without them reads as not logged in;
            // objectId is still required.
            connection.authenticated = c.value("authenticated", false);
            connection.user = c.value("user", std::string());
            connection.objectId = checkedNumber<NWObjectId>(c, "objectId");
            s.connections.push_back(connection);
        }
        if (j.contains("drives")) {
            if (!j["drives"].is_object())
                throw StateFileError("workstation: bad drive table");
            for (const auto& [letter, mapping] : j["drives"].items()) {
                // Keys are single capital letters: "A" becomes drive 1 and "Z" drive 26, e.g. "C"
                // becomes 3.
                if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
                    throw StateFileError("workstation: bad drive letter");
                s.drives[letter[0] - 'A' + 1] = {checkedNumber<NWConnRef>(mapping, "ref"),
                                                 checkedText(mapping, "path")};
            }
        }
        s.preferredServer = j.value("preferredServer", std::string());
        s.preferredTree = j.value("preferredTree", std::string());
    } catch (const json::exception& e) {
        throw StateFileError(std::string("workstation: ") + e.what());
    }
    *this = std::move(s);
}

// The inverse of fromJson: every field is written, drive numbers turn back into letters, and
// strings are converted to UTF-8 last.
json WorkstationState::toJson() const {
    json list = json::array();
    for (const auto& c : connections)
        list.push_back({{"ref", c.ref},
                        {"server", c.server},
                        {"authenticated", c.authenticated},
                        {"user", c.user},
                        {"objectId", c.objectId}});
    json driveTable = json::object();
    for (const auto& [drive, mapping] : drives)
        driveTable[std::string(1, static_cast<char>('A' + drive - 1))] = {{"ref", mapping.connRef},
                                                                          {"path", mapping.path}};
    json result = {{"instance", instance},
                   {"nextRef", nextRef},
                   {"connections", list},
                   {"drives", driveTable},
                   {"preferredServer", preferredServer},
                   {"preferredTree", preferredTree}};
    textValuesToUtf8(result);
    return result;
}

// The lock is a sibling file with ".lock" appended, e.g. workstation.json.lock, so it stays in
// place while writers rename new state files over the old one. Copies of this object share one
// cache through the shared_ptr.
Workstation::Workstation(fs::path file)
    : store(prepared(file), fs::path(file).concat(".lock")), cache(std::make_shared<Cache>()) {}

fs::path Workstation::defaultFile() {
    // An empty variable counts as unset; without HOME the path starts in the working folder.
    if (const char* explicitFile = std::getenv("KELMO_WORKSTATION"); explicitFile && *explicitFile)
        return explicitFile;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return fs::path(state) / "kelmo" / "workstation.json";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "state" / "kelmo" / "workstation.json";
}

// The state last read or written, with the identity of the file it stands for. Every change renames a new
// file over the old one, so an unchanged identity means unchanged content.
struct Workstation::Cache {
    std::mutex mutex;
    std::optional<FileIdentity> identity;
    std::shared_ptr<const WorkstationState> state;
};

std::shared_ptr<const WorkstationState> Workstation::remembered(const std::optional<FileIdentity>& identity) const {
    // With no identity nothing can be shown unchanged, so the caller parses the file again.
    if (!identity)
        return nullptr;
    std::lock_guard lock(cache->mutex);
    return cache->identity == identity ? cache->state : nullptr;
}

// Called under the file's lock.
std::shared_ptr<const WorkstationState> Workstation::current() const {
    // The identity is taken before the read; writers hold the exclusive lock while this runs under
    // the shared one, so the file cannot be replaced between the two and the parsed state belongs
    // to that identity.
    const auto identity = FileIdentity::of(store.path());
    if (auto state = remembered(identity))
        return state;
    auto state = std::make_shared<WorkstationState>();
    state->fromJson(loadJsonFile(store.path(), MaxWorkstationFileBytes));
    if (identity)
        remember(*identity, state);
    return state;
}

void Workstation::remember(const FileIdentity& identity, std::shared_ptr<const WorkstationState> state) const {
    std::lock_guard lock(cache->mutex);
    cache->identity = identity;
    cache->state = std::move(state);
}

struct Workstation::ReadPass {
    int depth = 0;
    std::shared_ptr<const WorkstationState> state;
};

namespace {

// One pass per Workstation object per thread: thread_local keeps threads apart, and the key is the
// object's address.
thread_local std::map<const Workstation*, Workstation::ReadPass> readPasses;

} // namespace

Workstation::ReadPass* Workstation::currentPass() const {
    // The empty check spares a lookup in the usual case of no pass on this thread.
    if (readPasses.empty())
        return nullptr;
    const auto found = readPasses.find(this);
    return found == readPasses.end() ? nullptr : &found->second;
}

void Workstation::beginConsistentReads() const {
    // Only counts the nesting; the pass's state is taken by the first snapshot inside it.
    ++readPasses[this].depth;
}

void Workstation::endConsistentReads() const {
    // An end with no begin finds no entry and does nothing; the entry goes when the outermost end
    // brings depth to 0, e.g. begin, begin, end, end.
    const auto found = readPasses.find(this);
    if (found != readPasses.end() && --found->second.depth == 0)
        readPasses.erase(found);
}

WorkstationState Workstation::read() const {
    // A copy of the shared state, which the caller may change without affecting other readers.
    return *snapshot();
}

std::shared_ptr<const WorkstationState> Workstation::snapshot() const {
    ReadPass* pass = currentPass();
    if (pass && pass->state)
        return pass->state;
    // A writer renames its complete file into place, so the file seen here is either the old or the new one,
    // never half of either: no lock is needed to recognise the one read before.
    auto state = remembered(FileIdentity::of(store.path()));
    if (!state)
        store.withSharedLock([&] { state = current(); });
    if (pass)
        pass->state = state;
    return state;
}

// change works on a copy under the exclusive lock, so reading, changing and writing form one step
// against other programs. When change leaves write false, nothing is written and its code is still
// returned.
NWCCode Workstation::update(const std::function<NWCCode(WorkstationState&, bool&)>& change) const {
    NWCCode code = 0;
    store.withExclusiveLock([&] {
        WorkstationState state = *current();
        bool write = false;
        code = change(state, write);
        if (!write)
            return;
        if (state.instance.empty())
            state.instance = newInstance();
        // Who is logged in where is the user's own business.
        writePrivateFileAtomically(store.path(), state.toJson().dump(2) + "\n");
        if (ReadPass* pass = currentPass())
            pass->state.reset(); // this thread's pass sees its own change
        // Caching the written state under the new file's identity lets the next snapshot skip
        // parsing what was just written.
        if (const auto identity = FileIdentity::of(store.path()))
            remember(*identity, std::make_shared<const WorkstationState>(std::move(state)));
    });
    return code;
}

} // namespace kelmo::netware::emulation
