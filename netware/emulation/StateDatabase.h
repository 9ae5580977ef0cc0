#pragma once
// A server's state kept in an SQLite database in the server's folder. Each object is a row of its own,
// and so is each of the other parts of the state (name, tree, volumes, SET parameters, trustees, ...),
// each held as the JSON the state file used, so a change writes only the rows it touched, in one
// transaction. A change counter tells readers whether what they read before is still current.
//
// Connections are short-lived (one per operation): a server folder may be removed and made again
// meanwhile, and a connection must never outlive the file it was opened on.

#include "netware/emulation/ServerState.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;

namespace kelmo::netware::emulation {

class StateDatabase {
public:
    // Opens the database; with create, makes it (and its tables) when missing. Raises StateFileError when
    // the file cannot be opened, is not such a database, or has a schema this program does not know.
    StateDatabase(const std::filesystem::path& file, bool create);
    ~StateDatabase();
    StateDatabase(const StateDatabase&) = delete;
    StateDatabase& operator=(const StateDatabase&) = delete;

    // One version of the content: the database's random identity (a server made again gets a new one)
    // and its change counter.
    struct Version {
        std::string instance;
        std::int64_t generation = 0;
        bool operator==(const Version&) const = default;
    };
    Version version();

    // Reads the whole state; every row is checked as the state file's reader checks it.
    ServerState load();
    // Writes the whole state in one transaction, replacing what the database held.
    Version replace(const ServerState& state);
    // Writes the rows in which after differs from before, in one transaction.
    Version change(const ServerState& before, const ServerState& after);

    static constexpr int SchemaVersion = 1;

private:
    class Statement;
    void execute(const char* sql);
    void createSchema();
    void checkSchema();
    Version bump();
    void writeSection(const std::string& key, const std::string& value);
    void writeObject(const ServerObject& object);
    void deleteObject(NWObjectId id);
    [[noreturn]] void fail(const std::string& what) const;

    std::filesystem::path file;
    sqlite3* db = nullptr;
};

} // namespace kelmo::netware::emulation
