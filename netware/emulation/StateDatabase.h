#pragma once
// A server's state kept in an SQLite database in the server's folder, as rows with columns: the server's
// settings (name, tree, the next object id, whether the server module is loaded), its volumes, SET
// categories and parameters, trustees, objects (indexed by id and by type and name), the objects'
// properties, and the members of set properties (indexed by member). A read fetches the part of the state
// its caller needs (StatePart); a change writes the rows it touched, in one transaction. A change counter
// tells readers whether what they read before is still current.
//
// Version 1 of the database held each object, and each other part of the state, as one JSON text; it is
// converted to rows when first opened (one transaction: a failed conversion leaves it as it was).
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
#include <vector>

struct sqlite3;

namespace kelmo::netware::emulation {

class StateDatabase {
public:
    // Opens the database; with create, makes it (and its tables) when missing, readable by its owner only.
    // Raises StateFileError when the file cannot be opened, is not such a database, or has a schema this
    // program does not know (a newer one says so). A database that cannot be written (a read-only server
    // folder) is opened for reading, as an immutable file where SQLite cannot make its log files; changes then
    // raise StateFileError saying so.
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

    // Reads a part of the state in one read transaction; every row is checked as the state file's reader
    // checks it.
    ServerState load(StatePart part);
    // Writes the whole state in one transaction, replacing what the database held.
    Version replace(const ServerState& state);
    // Writes the rows in which after differs from before (both holding the same part), in one transaction,
    // and brings after's console operators up to date.
    Version change(const ServerState& before, ServerState& after);

    // Notes the database's files as they are now, when the connection is put aside for later.
    void noteFiles();
    // True while the database's files are as noted: nobody replaced, rewrote or removed them meanwhile
    // (a change by another program also counts; the connection is then simply opened afresh).
    bool filesUnchanged() const;
    bool readOnly() const { return readOnlyFiles; }

    // The objects whose trustee assignments count for the object: itself, its groups, its security
    // equivalences, its NDS containers and EVERYONE (every user counts as one of everyone). Indexed queries:
    // a server of any size answers at once.
    std::vector<NWObjectId> trusteeIdentities(NWObjectId id);

    // 3: trustee rights (a database of version 2 gets the assignments of a new server when converted).
    static constexpr int SchemaVersion = 3;

private:
    class Statement;
    class Writer;
    void execute(const char* sql);
    void createSchema();
    void convertFromVersion1();
    void convertFromVersion2();
    // Opens the database as flags say and reads its version into schemaOnDisk; false when it cannot be read
    // that way for want of write access beside it (raises StateFileError for other failures).
    bool openAndReadSchema(int flags, const std::string& name);
    static std::string uriPath(const std::filesystem::path& file);
    std::optional<NWObjectId> everyoneGroup();
    // Inserts the assignments a new server gets, where they are missing.
    void addDefaultTrustees();
    void checkWritable() const;
    // Every row of a state, into tables the caller emptied or just made.
    void writeAll(const ServerState& state);
    ServerState loadVersion1();
    void loadSettings(ServerState& state);
    void loadObjects(ServerState& state);
    void loadProperties(ServerState& state);
    std::vector<NWObjectId> queryConsoleOperators();
    Version bump();
    [[noreturn]] void fail(const std::string& what) const;

    std::filesystem::path file;
    sqlite3* db = nullptr;
    bool readOnlyFiles = false;
    std::int64_t schemaOnDisk = 0;
    std::unique_ptr<Statement> versionQuery; // asked on every read: prepared once
    std::optional<FileIdentity> noted, notedLog;
};

} // namespace kelmo::netware::emulation
