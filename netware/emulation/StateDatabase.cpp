#include "netware/emulation/StateDatabase.h"

#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <unordered_map>

namespace kelmo::netware::emulation {

namespace {

using json = nlohmann::json;

// How long a connection waits for another process's transaction before it gives up.
constexpr int BusyTimeoutMs = 10000;

// The parts of the state other than its objects, each a row of the "state" table.
const char* const SectionKeys[] = {"name",          "tree",          "nextId",   "volumes",
                                   "setCategories", "setParameters", "trustees", "moduleLoaded"};

std::string randomInstance() {
    std::random_device random;
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += std::to_string(random()) + (i < 3 ? "-" : "");
    return text;
}

json parseRow(const std::string& text, const std::string& what) {
    auto parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        throw StateFileError(what + " is not valid JSON");
    return parsed;
}

} // namespace

class StateDatabase::Statement {
public:
    Statement(StateDatabase& owner_, const char* sql) : owner(owner_) {
        if (sqlite3_prepare_v2(owner.db, sql, -1, &statement, nullptr) != SQLITE_OK)
            owner.fail("cannot prepare a query");
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement, index, value));
        return *this;
    }
    // True while there is a row to read.
    bool step() {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            owner.fail("query failed");
        return false;
    }
    void run() {
        step();
        reset();
    }
    void reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement, column); }
    std::string text(int column) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                    : std::string();
    }

private:
    void check(int result) {
        if (result != SQLITE_OK)
            owner.fail("cannot bind a value");
    }
    StateDatabase& owner;
    sqlite3_stmt* statement = nullptr;
};

namespace {

// BEGIN IMMEDIATE ... COMMIT, rolled back when the work raises.
template <typename Work> auto inTransaction(sqlite3* db, const char* begin, Work&& work) {
    if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StateFileError(std::string("cannot start a transaction: ") + sqlite3_errmsg(db));
    try {
        auto result = work();
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StateFileError(std::string("cannot commit: ") + sqlite3_errmsg(db));
        return result;
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

StateDatabase::StateDatabase(const std::filesystem::path& file_, bool create) : file(file_) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw StateFileError("cannot open the state database: " + why);
    }
    try {
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        std::int64_t schema = 0;
        {
            Statement userVersion(*this, "PRAGMA user_version");
            schema = userVersion.step() ? userVersion.integer(0) : 0;
        } // finished before the schema is made: WAL cannot be turned on inside a read
        if (schema == 0 && create)
            createSchema();
        else if (schema != SchemaVersion)
            throw StateFileError("unknown state database version " + std::to_string(schema));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

void StateDatabase::noteFiles() {
    noted = FileIdentity::of(file);
    notedLog = FileIdentity::of(file.string() + "-wal");
}

bool StateDatabase::filesUnchanged() const {
    return noted && FileIdentity::of(file) == noted && FileIdentity::of(file.string() + "-wal") == notedLog;
}

StateDatabase::~StateDatabase() {
    // A statement still prepared makes sqlite3_close refuse, leaving the connection and its files open.
    versionQuery.reset();
    sqlite3_close(db);
}

void StateDatabase::fail(const std::string& what) const {
    throw StateFileError(what + ": " + sqlite3_errmsg(db));
}

void StateDatabase::execute(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot change the state database");
}

void StateDatabase::createSchema() {
    // WAL lets readers go on while a change commits; it stays set in the file.
    execute("PRAGMA journal_mode=WAL");
    inTransaction(db, "BEGIN IMMEDIATE", [&] {
        execute("CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        execute("CREATE TABLE IF NOT EXISTS objects (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        execute("CREATE TABLE IF NOT EXISTS changes (id INTEGER PRIMARY KEY CHECK (id = 1), instance TEXT NOT NULL, "
                "generation INTEGER NOT NULL)");
        Statement row(*this, "INSERT OR IGNORE INTO changes (id, instance, generation) VALUES (1, ?, 0)");
        row.bind(1, randomInstance()).run();
        execute(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        return 0;
    });
}

StateDatabase::Version StateDatabase::version() {
    if (!versionQuery)
        versionQuery = std::make_unique<Statement>(*this, "SELECT instance, generation FROM changes WHERE id = 1");
    Statement& query = *versionQuery;
    // Reset before the next use also when this one raises, so that no read stays open.
    struct Reset {
        Statement& statement;
        ~Reset() { statement.reset(); }
    } reset{query};
    if (!query.step())
        throw StateFileError("the state database has no change counter");
    return {query.text(0), query.integer(1)};
}

ServerState StateDatabase::load() {
    return inTransaction(db, "BEGIN", [&] {
        json document = json::object();
        document["version"] = 1;
        Statement sections(*this, "SELECT key, value FROM state");
        while (sections.step()) {
            const std::string key = sections.text(0);
            document[key] = parseRow(sections.text(1), "state row " + key);
        }
        json objects = json::array();
        Statement rows(*this, "SELECT id, body FROM objects ORDER BY id");
        while (rows.step()) {
            objects.push_back(parseRow(rows.text(1), "object " + std::to_string(rows.integer(0))));
            if (!objects.back().is_object() || !objects.back().contains("id") ||
                objects.back()["id"] != json(rows.integer(0)))
                throw StateFileError("object " + std::to_string(rows.integer(0)) + " does not match its row");
        }
        document["objects"] = std::move(objects);
        ServerState state;
        state.fromJson(document);
        return state;
    });
}

void StateDatabase::writeSection(const std::string& key, const std::string& value) {
    Statement row(*this, "INSERT OR REPLACE INTO state (key, value) VALUES (?, ?)");
    row.bind(1, key).bind(2, value).run();
}

void StateDatabase::writeObject(const ServerObject& object) {
    Statement row(*this, "INSERT OR REPLACE INTO objects (id, body) VALUES (?, ?)");
    row.bind(1, static_cast<std::int64_t>(object.id)).bind(2, ServerState::objectToJson(object).dump()).run();
}

void StateDatabase::deleteObject(NWObjectId id) {
    Statement row(*this, "DELETE FROM objects WHERE id = ?");
    row.bind(1, static_cast<std::int64_t>(id)).run();
}

StateDatabase::Version StateDatabase::bump() {
    execute("UPDATE changes SET generation = generation + 1 WHERE id = 1");
    return version();
}

StateDatabase::Version StateDatabase::replace(const ServerState& state) {
    return inTransaction(db, "BEGIN IMMEDIATE", [&] {
        execute("DELETE FROM state");
        execute("DELETE FROM objects");
        const json sections = state.toJsonWithoutObjects();
        for (const char* key : SectionKeys)
            writeSection(key, sections.at(key).dump());
        for (const auto& object : state.objects)
            writeObject(object);
        return bump();
    });
}

StateDatabase::Version StateDatabase::change(const ServerState& before, const ServerState& after) {
    return inTransaction(db, "BEGIN IMMEDIATE", [&] {
        const json oldSections = before.toJsonWithoutObjects();
        const json newSections = after.toJsonWithoutObjects();
        for (const char* key : SectionKeys)
            if (oldSections.at(key) != newSections.at(key))
                writeSection(key, newSections.at(key).dump());

        std::unordered_map<NWObjectId, const ServerObject*> old;
        old.reserve(before.objects.size());
        for (const auto& object : before.objects)
            old.emplace(object.id, &object);
        for (const auto& object : after.objects) {
            const auto it = old.find(object.id);
            if (it == old.end() || !(*it->second == object))
                writeObject(object);
            if (it != old.end())
                old.erase(it);
        }
        for (const auto& [id, object] : old)
            deleteObject(id);
        return bump();
    });
}

} // namespace kelmo::netware::emulation
