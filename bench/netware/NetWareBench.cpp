// The NetWare library on the emulated network at scale, each beside a raw baseline measured in the same run:
// - listing a folder of 10,000 subfolders through ListDirectories beside a plain host listing of it;
// - refreshing a tree of 10,000 folders (every folder listed, every child asked HasSubdirectories, as the
//   disks view does) beside a recursive host listing;
// - scanning the 20,000 users of a bindery object by object beside one SQL query of the same rows in the
//   server's database (and beside copying them out of the state already in memory);
// - one change (a SET parameter) on that server, by a client that has read it before and by a fresh one (as a
//   program just started), beside one raw SQLite transaction that rewrites one row of a database of the same
//   size.

#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/ScopedHandles.h"
#include "netware/Volumes.h"
#include "netware/emulation/EmulatedNetWare.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/PasswordHash.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace kelmo::netware;
using namespace kelmo::netware::emulation;
namespace fs = std::filesystem;

namespace {

constexpr int FlatFolders = 10000;
constexpr int TreeTop = 100;
constexpr int TreeChildren = 99; // 100 + 100 * 99 = 10,000 folders
constexpr int Users = 20000;
constexpr const char* Password = "bench-haslo";

std::string numbered(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}

// The network of the benchmarks, built once: FILES (folders, server module loaded) and BIG (20,000 users).
struct BenchNetwork {
    fs::path dir;
    EmulatedNetWare* client = nullptr;
    NWConnHandle files = 0;
    NWConnHandle big = 0;

    BenchNetwork() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "kelmo-nwbench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        dir = pattern;
        setPasswordHashCost(HashCost::Minimal);
        auto emulated = std::make_unique<EmulatedNetWare>(dir / "network", dir / "workstation.json");
        client = emulated.get();
        InstallClient(std::move(emulated));
        NetworkAdmin admin(client->network());

        admin.addServer("FILES", "");
        admin.setModuleLoaded("FILES", true);
        admin.setPassword("FILES", "SUPERVISOR", Password);
        const fs::path sys = dir / "network" / "FILES" / "SYS";
        for (int i = 0; i < FlatFolders; ++i)
            fs::create_directories(sys / "FLAT" / numbered("D", i));
        for (int i = 0; i < TreeTop; ++i)
            for (int j = 0; j < TreeChildren; ++j)
                fs::create_directories(sys / "TREE" / numbered("T", i) / numbered("S", j));

        admin.addServer("BIG", "");
        admin.setPassword("BIG", "SUPERVISOR", Password);
        client->network().update("BIG", [](ServerState& state) {
            for (int i = 0; i < Users; ++i) {
                ServerObject user;
                user.id = state.allocateId();
                user.name = numbered("USER", i);
                user.type = OT_USER;
                user.properties.push_back({"GROUPS_I'M_IN", BF_SET, 0x31, {}, {}});
                user.properties.push_back({"SECURITY_EQUALS", BF_SET, 0x32, {}, {}});
                state.objects.push_back(user);
            }
            return NW_OK;
        });
        files = login("FILES");
        big = login("BIG");
    }

    ~BenchNetwork() {
        InstallClient(nullptr);
        std::error_code error;
        fs::remove_all(dir, error);
    }

    NWConnHandle login(const std::string& server) {
        NWConnRef ref = 0;
        NWConnHandle handle = 0;
        if (client->attachToServer(server, ref) || client->login(ref, "SUPERVISOR", Password) ||
            client->openConnection(ref, handle))
            throw std::runtime_error("cannot log in to " + server);
        return handle;
    }

    fs::path host(const std::string& server, const std::string& folder) const {
        return dir / "network" / server / "SYS" / folder;
    }
};

BenchNetwork& network() {
    static BenchNetwork instance;
    return instance;
}

void BM_ListFolder_Api(benchmark::State& state) {
    BenchNetwork& net = network();
    for (auto _ : state) {
        const auto list = ListDirectories(net.files, "SYS:FLAT");
        if (list.size() != FlatFolders)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * FlatFolders);
}

void BM_ListFolder_Raw(benchmark::State& state) {
    const fs::path folder = network().host("FILES", "FLAT");
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_directory())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * FlatFolders);
}

// Lists a folder and asks each child whether it has subfolders, then does the same below each child.
std::size_t refresh(NWConnHandle handle, const std::string& path) {
    std::size_t count = 0;
    for (const auto& entry : ListDirectories(handle, path, true)) {
        ++count;
        if (HasSubdirectories(handle, entry.name))
            count += refresh(handle, entry.name);
    }
    return count;
}

void BM_RefreshTree_Api(benchmark::State& state) {
    BenchNetwork& net = network();
    for (auto _ : state) {
        const ScopedReadPass pass; // as the disks view's background pass holds one
        const std::size_t count = refresh(net.files, "SYS:TREE");
        if (count != TreeTop * (TreeChildren + 1))
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * TreeTop * (TreeChildren + 1));
}

void BM_RefreshTree_Raw(benchmark::State& state) {
    const fs::path folder = network().host("FILES", "TREE");
    for (auto _ : state) {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            count += entry.is_directory() ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * TreeTop * (TreeChildren + 1));
}

void BM_ScanBindery_Api(benchmark::State& state) {
    BenchNetwork& net = network();
    for (auto _ : state) {
        NWObjectId last = NoObjectId;
        BinderyObject object;
        std::size_t count = 0;
        while (Client().scanObject(net.big, "*", OT_USER, last, object) == NW_OK)
            ++count;
        if (count != Users + 1) // and SUPERVISOR
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * Users);
}

// The rows as one query of the server's database hands them out: id, name, type, flags and security of each user.
void BM_ScanBindery_OneQuery(benchmark::State& state) {
    BenchNetwork& net = network();
    sqlite3* db = nullptr;
    const fs::path file = net.dir / "network" / "BIG" / Network::DatabaseFileName;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, flags, security FROM objects WHERE type = ?", -1, &query, nullptr);
    for (auto _ : state) {
        std::vector<BinderyObject> rows;
        sqlite3_bind_int(query, 1, OT_USER);
        while (sqlite3_step(query) == SQLITE_ROW)
            rows.push_back({static_cast<NWObjectId>(sqlite3_column_int64(query, 0)),
                            reinterpret_cast<const char*>(sqlite3_column_text(query, 1)), OT_USER,
                            static_cast<std::uint8_t>(sqlite3_column_int(query, 2)),
                            static_cast<std::uint8_t>(sqlite3_column_int(query, 3)), true});
        sqlite3_reset(query);
        if (rows.size() != Users + 1)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Users);
}

void BM_ScanBindery_StateInMemory(benchmark::State& state) {
    BenchNetwork& net = network();
    for (auto _ : state) {
        std::vector<BinderyObject> rows;
        net.client->network().read("BIG", [&](const ServerState& s) {
            for (const ServerObject* o : s.binderyObjects())
                if (o->type == OT_USER)
                    rows.push_back({o->id, o->name, o->type, o->flags, o->security, !o->properties.empty()});
        });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * Users);
}

void BM_OneChange_Api(benchmark::State& state) {
    BenchNetwork& net = network();
    std::uint32_t value = 100;
    for (auto _ : state)
        if (Client().setParameterNumber(net.big, "Maximum Packet Receive Buffers", ++value) != NW_OK)
            state.SkipWithError("change refused");
}

// The same change as a program just started makes it: a client of its own with nothing read yet (as nwemu
// or a program whose cached state another program made stale).
void BM_OneChange_FreshProcess(benchmark::State& state) {
    BenchNetwork& net = network();
    NWConnRef ref = 0;
    net.client->connRefOfHandle(net.big, ref);
    std::uint32_t value = 1000;
    for (auto _ : state) {
        EmulatedNetWare fresh(net.dir / "network", net.dir / "workstation.json");
        NWConnHandle handle = 0;
        if (fresh.openConnection(ref, handle) != NW_OK ||
            fresh.setParameterNumber(handle, "Maximum Packet Receive Buffers", ++value) != NW_OK)
            state.SkipWithError("change refused");
    }
}

void BM_OneChange_RawSqlite(benchmark::State& state) {
    BenchNetwork& net = network();
    // A copy of the server's database, so that the raw writes leave the server alone.
    const fs::path copy = net.dir / "raw.db";
    fs::copy_file(net.dir / "network" / "BIG" / Network::DatabaseFileName, copy, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the copy");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    int value = 100;
    for (auto _ : state) {
        const std::string sql = "BEGIN IMMEDIATE; UPDATE settings SET value = " + std::to_string(++value) +
                                " WHERE key = 'nextId'; COMMIT;";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("raw change failed");
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_ListFolder_Api)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshTree_Api)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshTree_Raw)->Unit(benchmark::kMillisecond);
// Many scans: a single one swings with whatever else the machine is doing.
BENCHMARK(BM_ScanBindery_Api)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ScanBindery_OneQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBindery_StateInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneChange_Api)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneChange_FreshProcess)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneChange_RawSqlite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
