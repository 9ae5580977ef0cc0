#pragma once
// A server's state kept in an SQLite database in the server's folder. Each object is a row of its own,
// and so is each of the other parts of the state (name, tree, volumes, SET parameters, trustees, ...),
// each held as the JSON the state file used, so a change writes only the rows it touched, in one
// transaction. A change counter tells readers whether what they read before is still current.
//
// A connection may be kept for later operations only while its files stay as they were: a server folder
// may be removed and made again meanwhile, or its database replaced (see filesUnchanged).

#include "netware/emulation/LockedJsonFile.h"
#include "netware/emulation/ServerState.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

    // Notes the database's files as they are now, when the connection is put aside for later.
    void noteFiles();
    // True while the database's files are as noted: nobody replaced, rewrote or removed them meanwhile
    // (a change by another program also counts; the connection is then simply opened afresh).
    bool filesUnchanged() const;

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
    std::unique_ptr<Statement> versionQuery; // asked on every read: prepared once
    std::optional<FileIdentity> noted, notedLog;
};

} // namespace kelmo::netware::emulation
