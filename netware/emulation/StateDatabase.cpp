/*
 * Keeps a ServerState in an SQLite database. Settings are key/value rows; volumes, SET categories,
 * parameters and trustees are rows ordered by position; each object is one row keyed by its id; an
 * item property's segments are one blob, and a set property's members are rows of their own. The
 * constructor opens the file read-write, falling back to read-only and then to immutable, reads
 * user_version, and then creates the schema or converts an older one. load reads only the parts
 * asked for, inside one read transaction. change writes only what differs between two states, and
 * replace rewrites everything. Each write raises a generation counter in the changes table, and
 * version reports that counter with its instance text.
 */
#include "netware/emulation/StateDatabase.h"

#include "netware/ServerPath.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/StateText.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <unordered_map>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kelmo::netware::emulation {

namespace {

using json = nlohmann::json;

// How long a connection waits for another process's transaction before it gives up.
constexpr int BusyTimeoutMs = 10000;
// The length of one item segment in a property blob. loadProperties cuts each blob into chunks of
// this size, and propertyRows concatenates segments to build the blob.
constexpr std::size_t SegmentBytes = PropertySegment().size();

// Run in this order by createSchema and convertFromVersion1. Only changes uses IF NOT EXISTS. When
// the list is run on a database that already has that table (a version 1 conversion drops only
// state and objects), its row and generation stay as they were.
const char* const Schema[] = {
    "CREATE TABLE settings (key TEXT PRIMARY KEY, value NOT NULL)",
    "CREATE TABLE volumes (position INTEGER PRIMARY KEY, name TEXT NOT NULL, nameSpaces TEXT NOT NULL)",
    "CREATE TABLE categories (position INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE parameters (position INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, "
    "category INTEGER NOT NULL, flags INTEGER NOT NULL, value NOT NULL)",
    "CREATE TABLE trustees (position INTEGER PRIMARY KEY, path TEXT NOT NULL, object INTEGER NOT NULL, "
    "rights INTEGER NOT NULL)",
    // nameKey: the name upper-cased as the bindery compares names (Windows-1250 letters included).
    "CREATE TABLE objects (id INTEGER PRIMARY KEY, name TEXT NOT NULL, nameKey TEXT NOT NULL, type INTEGER NOT "
    "NULL, flags INTEGER NOT NULL, security INTEGER NOT NULL, supervisor INTEGER NOT NULL, password TEXT NOT NULL, "
    "class TEXT NOT NULL, parent INTEGER NOT NULL)",
    "CREATE INDEX objects_by_type_name ON objects (type, nameKey)",
    "CREATE INDEX objects_supervisors ON objects (id) WHERE supervisor <> 0",
    // value: an item property's segments, 128 bytes each; NULL for a set, whose members are rows of members.
    "CREATE TABLE properties (object INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL, "
    "flags INTEGER NOT NULL, security INTEGER NOT NULL, value BLOB, PRIMARY KEY (object, position))",
    "CREATE TABLE members (object INTEGER NOT NULL, property INTEGER NOT NULL, position INTEGER NOT NULL, "
    "member INTEGER NOT NULL, PRIMARY KEY (object, property, position))",
    "CREATE INDEX members_by_member ON members (member)",
    "CREATE TABLE IF NOT EXISTS changes (id INTEGER PRIMARY KEY CHECK (id = 1), instance TEXT NOT NULL, "
    "generation INTEGER NOT NULL)",
};

// Four random_device numbers joined by '-'. This becomes the instance text of a new database's
// change counter, so a database made anew does not share an instance with an earlier file.
std::string randomInstance() {
    std::random_device random;
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += std::to_string(random()) + (i < 3 ? "-" : "");
    return text;
}

// Parsed with exceptions turned off. A discarded result becomes a StateFileError that names the
// row, e.g. "object 5 is not valid JSON".
json parseRow(const std::string& text, const std::string& what) {
    auto parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        throw StateFileError(what + " is not valid JSON");
    return parsed;
}

// {0, 4} becomes "0,4"; an empty list becomes an empty text.
std::string nameSpacesText(const std::vector<std::uint8_t>& nameSpaces) {
    std::string text;
    for (std::size_t i = 0; i < nameSpaces.size(); ++i)
        text += (i ? "," : "") + std::to_string(nameSpaces[i]);
    return text;
}

// The inverse of nameSpacesText, and an empty text gives an empty list. Each item must be one to
// three digits and at most 255; the length check keeps stoi within range. "0,,4" and "256" raise.
// A trailing comma ends the loop, so "0," reads as {0}.
std::vector<std::uint8_t> nameSpacesFrom(const std::string& text) {
    std::vector<std::uint8_t> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        if (item.empty() || item.size() > 3 || item.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(item) > 255)
            throw StateFileError("bad name space list " + text);
        result.push_back(static_cast<std::uint8_t>(std::stoi(item)));
        start = end + 1;
    }
    return result;
}

// Compares every objects column except nameKey, which follows from name, and leaves properties
// out. change uses it to decide whether the object row must be rewritten.
bool sameColumns(const ServerObject& a, const ServerObject& b) {
    return a.id == b.id && a.name == b.name && a.type == b.type && a.flags == b.flags && a.security == b.security &&
           a.supervisor == b.supervisor && a.passwordHash == b.passwordHash && a.ndsClass == b.ndsClass &&
           a.parent == b.parent;
}

} // namespace

// Wraps one prepared statement. Failing to prepare or bind raises through owner.fail, and the
// destructor finalizes the statement.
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
        // With SQLITE_TRANSIENT, SQLite copies the bytes. That lets a temporary, such as the
        // result of cp1250ToUtf8, be bound and then destroyed.
        check(sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement, index, value));
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes) {
        check(sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindNull(int index) {
        check(sqlite3_bind_null(statement, index));
        return *this;
    }
    // True while there is a row to read.
    bool step() {
        // Any result other than a row or SQLITE_DONE raises, using the connection's current error
        // message.
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            owner.fail("query failed");
        return false;
    }
    // Steps once and then resets and clears the bindings. The same statement can then be bound
    // afresh for the next row, which is how Writer writes every row.
    void run() {
        step();
        reset();
    }
    void reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    bool isNull(int column) { return sqlite3_column_type(statement, column) == SQLITE_NULL; }
    bool isText(int column) { return sqlite3_column_type(statement, column) == SQLITE_TEXT; }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement, column); }
    // An integer column checked to fit T; a damaged row raises StateFileError saying what.
    template <typename T> T number(int column, const char* what) {
        if (sqlite3_column_type(statement, column) != SQLITE_INTEGER)
            throw StateFileError(std::string("a number expected: ") + what);
        const std::int64_t value = sqlite3_column_int64(statement, column);
        // Negative values are compared with T's minimum. Positive values are compared as unsigned,
        // so an unsigned 32-bit maximum does not overflow a signed comparison. For T =
        // std::uint8_t, 300 and -1 both raise, and 200 passes.
        if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (value > 0 &&
             static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            throw StateFileError(std::string("number out of range: ") + what);
        return static_cast<T>(value);
    }
    std::string text(int column) {
        // The text is fetched before its byte count, the order SQLite requires. A NULL column
        // gives an empty string.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                    : std::string();
    }
    // A text column as the client API speaks it (Windows-1250).
    std::string clientText(int column, const char* what) {
        if (!isText(column))
            throw StateFileError(std::string("a text expected: ") + what);
        // The database keeps UTF-8, while ServerState keeps client text. Each text column read
        // into the state passes through here. The exception is the password hash, which
        // loadObjects takes as it is.
        return utf8ToCp1250(text(column));
    }
    std::string blob(int column) {
        // SQLite returns a null pointer for a NULL blob and may do so for an empty one; both
        // become an empty string. Callers that must tell them apart ask isNull.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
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

// BEGIN ... COMMIT, rolled back when the work raises.
template <typename Work> auto inTransaction(sqlite3* db, const char* begin, Work&& work) {
    // begin is "BEGIN" for reads and "BEGIN IMMEDIATE" for writes, which takes the write lock at
    // once. The work must return a value because auto cannot hold void; this is why the
    // conversions return 0. A failed commit also goes to the catch block, so the transaction is
    // rolled back and the error rethrown.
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

// The statements a change writes rows with, prepared once per transaction.
class StateDatabase::Writer {
public:
    // The statements are prepared in the caller's transaction. The delete statements for one
    // object's properties and members are shared by propertyRows and removeObject.
    explicit Writer(StateDatabase& db)
        : setting(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"),
          object(db, "INSERT OR REPLACE INTO objects (id, name, nameKey, type, flags, security, supervisor, password, "
                     "class, parent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          property(db, "INSERT INTO properties (object, position, name, flags, security, value) VALUES (?, ?, ?, ?, ?, "
                       "?)"),
          member(db, "INSERT INTO members (object, property, position, member) VALUES (?, ?, ?, ?)"),
          dropObject(db, "DELETE FROM objects WHERE id = ?"),
          dropProperties(db, "DELETE FROM properties WHERE object = ?"),
          dropMembers(db, "DELETE FROM members WHERE object = ?"), owner(db) {}

    // All four settings rows are written together, each replacing the row with its key. change
    // calls this whenever any one of them differs.
    void settings(const ServerState& state) {
        setting.bind(1, std::string("name")).bind(2, cp1250ToUtf8(state.name)).run();
        setting.bind(1, std::string("tree")).bind(2, cp1250ToUtf8(state.tree)).run();
        setting.bind(1, std::string("nextId")).bind(2, static_cast<std::int64_t>(state.nextId)).run();
        setting.bind(1, std::string("moduleLoaded")).bind(2, std::int64_t{state.moduleLoaded ? 1 : 0}).run();
    }

    // Volumes, categories, parameters and trustees are rewritten whole. Every row is deleted, then
    // each element is inserted with its index as position, and the loaders restore the order with
    // ORDER BY position.
    void volumes(const std::vector<Volume>& list) {
        owner.execute("DELETE FROM volumes");
        Statement row(owner, "INSERT INTO volumes (position, name, nameSpaces) VALUES (?, ?, ?)");
        for (std::size_t i = 0; i < list.size(); ++i)
            row.bind(1, static_cast<std::int64_t>(i))
                .bind(2, cp1250ToUtf8(list[i].name))
                .bind(3, nameSpacesText(list[i].nameSpaces))
                .run();
    }

    void categories(const std::vector<std::string>& list) {
        owner.execute("DELETE FROM categories");
        Statement row(owner, "INSERT INTO categories (position, name) VALUES (?, ?)");
        for (std::size_t i = 0; i < list.size(); ++i)
            row.bind(1, static_cast<std::int64_t>(i)).bind(2, cp1250ToUtf8(list[i])).run();
    }

    void parameters(const std::vector<SetParameter>& list) {
        owner.execute("DELETE FROM parameters");
        Statement row(
            owner, "INSERT INTO parameters (position, name, type, category, flags, value) VALUES (?, ?, ?, ?, ?, ?)");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SetParameter& p = list[i];
            row.bind(1, static_cast<std::int64_t>(i))
                .bind(2, cp1250ToUtf8(p.name))
                .bind(3, std::int64_t{static_cast<int>(p.type)})
                .bind(4, std::int64_t{p.category})
                .bind(5, std::int64_t{p.flags});
            // The value column has no declared type. String parameters are stored as text and all
            // other parameters as integers; loadSettings reads the column back according to type.
            if (p.type == SetParameterType::String)
                row.bind(6, cp1250ToUtf8(p.text));
            else
                row.bind(6, std::int64_t{p.number});
            row.run();
        }
    }

    void trustees(const std::vector<Trustee>& list) {
        owner.execute("DELETE FROM trustees");
        Statement row(owner, "INSERT INTO trustees (position, path, object, rights) VALUES (?, ?, ?, ?)");
        for (std::size_t i = 0; i < list.size(); ++i)
            row.bind(1, static_cast<std::int64_t>(i))
                .bind(2, cp1250ToUtf8(list[i].path))
                .bind(3, std::int64_t{list[i].objectId})
                .bind(4, std::int64_t{list[i].rights})
                .run();
    }

    // nameKey is the upper-cased name. It is the column that objects_by_type_name indexes and that
    // everyoneGroup matches against 'EVERYONE'. INSERT OR REPLACE overwrites any row with the same
    // id.
    void objectRow(const ServerObject& o) {
        object.bind(1, std::int64_t{o.id})
            .bind(2, cp1250ToUtf8(o.name))
            .bind(3, cp1250ToUtf8(upperCase(o.name)))
            .bind(4, std::int64_t{o.type})
            .bind(5, std::int64_t{o.flags})
            .bind(6, std::int64_t{o.security})
            .bind(7, std::int64_t{o.supervisor ? 1 : 0})
            .bind(8, o.passwordHash)
            .bind(9, cp1250ToUtf8(o.ndsClass))
            .bind(10, std::int64_t{o.parent})
            .run();
    }

    void propertyRows(const ServerObject& o) {
        // The old rows are removed first. properties uses a plain INSERT keyed by (object,
        // position), so a leftover row at the same position would make the insert fail.
        dropProperties.bind(1, std::int64_t{o.id}).run();
        dropMembers.bind(1, std::int64_t{o.id}).run();
        for (std::size_t i = 0; i < o.properties.size(); ++i) {
            const Property& p = o.properties[i];
            property.bind(1, std::int64_t{o.id})
                .bind(2, static_cast<std::int64_t>(i))
                .bind(3, cp1250ToUtf8(p.name))
                .bind(4, std::int64_t{p.flags})
                .bind(5, std::int64_t{p.security});
            // A set stores NULL as its value. Its members are rows keyed by the property's index i
            // and by the member's place m, which is how loadProperties puts them back in order.
            if (p.isSet()) {
                property.bindNull(6);
                for (std::size_t m = 0; m < p.members.size(); ++m)
                    member.bind(1, std::int64_t{o.id})
                        .bind(2, static_cast<std::int64_t>(i))
                        .bind(3, static_cast<std::int64_t>(m))
                        .bind(4, std::int64_t{p.members[m]})
                        .run();
            } else {
                // The segments are concatenated in order; two segments give a blob of twice
                // SegmentBytes.
                std::string bytes;
                for (const auto& segment : p.segments)
                    bytes.append(segment.begin(), segment.end());
                property.bindBlob(6, bytes);
            }
            property.run();
        }
    }

    // Removes the object row together with its properties and its members rows.
    void removeObject(NWObjectId id) {
        dropObject.bind(1, std::int64_t{id}).run();
        dropProperties.bind(1, std::int64_t{id}).run();
        dropMembers.bind(1, std::int64_t{id}).run();
    }

private:
    Statement setting, object, property, member, dropObject, dropProperties, dropMembers;
    StateDatabase& owner;
};

namespace {

// Errors of a database that cannot be read where it lies without writing beside it: its folder may not be
// written, so SQLite cannot make the files its log needs.
bool cannotReadInPlace(int code) {
    // Extended result codes carry the primary code in their low byte. For example,
    // SQLITE_IOERR_READ masks to SQLITE_IOERR.
    const int primary = code & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_IOERR;
}

// A new database file only its owner may read: it holds the password hashes. SQLite gives its log files the
// database file's mode.
void createPrivateFile(const std::filesystem::path& file) {
    // O_EXCL leaves an existing file untouched. A failed create is ignored here, because the open
    // that follows reports the problem.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

// The file is created only when create is true and the file does not exist. Before SQLite sees it,
// it already has mode 0600.
StateDatabase::StateDatabase(const std::filesystem::path& file_, bool create) : file(file_) {
    std::error_code error;
    const bool existed = std::filesystem::exists(file, error);
    if (!existed && !create)
        throw StateFileError("cannot open the state database: no such file");
    if (!existed)
        createPrivateFile(file);
    // Read-write when the file and its folder may be written; else read-only, and where not even that works
    // (no log files can be made in the folder) as an immutable file.
    const bool opened = openAndReadSchema(SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), file.string()) ||
                        (!create && openAndReadSchema(SQLITE_OPEN_READONLY, file.string())) ||
                        (!create && openAndReadSchema(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                                      "file:" + uriPath(file) + "?immutable=1"));
    // The file is checked again so that the message can tell a missing file from one that could
    // not be opened.
    if (!opened)
        throw StateFileError(
            std::string("cannot open the state database: ") +
            (std::filesystem::exists(file, error) ? "permission denied or damaged file" : "no such file"));
    // Both read-only attempts leave this true. From then on, readOnlyFiles stops conversions and
    // writes.
    readOnlyFiles = sqlite3_db_readonly(db, "main") == 1;
    try {
        // Cases: version 0 with create gets the schema. Version 1 is converted, and raises if it
        // cannot be written. Version 2 is converted when writable; otherwise it is left as it is
        // and loadSettings adds the default trustees in memory. A version above SchemaVersion
        // raises. Version 0 without create falls to the last test and raises "unknown state
        // database version 0".
        if (schemaOnDisk == 0 && create)
            createSchema();
        else if (schemaOnDisk == 1)
            convertFromVersion1();
        else if (schemaOnDisk == 2 && !readOnlyFiles)
            convertFromVersion2();
        else if (schemaOnDisk > SchemaVersion)
            throw StateFileError("the state database is of version " + std::to_string(schemaOnDisk) +
                                 ", made by a newer version of the suite; this version reads up to version " +
                                 std::to_string(SchemaVersion));
        else if (schemaOnDisk != SchemaVersion && schemaOnDisk != 2)
            throw StateFileError("unknown state database version " + std::to_string(schemaOnDisk));
    } catch (...) {
        // The cached statement is released first, as in the destructor, so that sqlite3_close can
        // close the connection.
        versionQuery.reset();
        sqlite3_close(db);
        throw;
    }
}

// The path is made absolute before escaping. For example, "/srv/a?b" becomes "/srv/a%3Fb", so
// SQLite does not take '?' as the start of the query string.
std::string StateDatabase::uriPath(const std::filesystem::path& file) {
    // Characters with a meaning in a URI are escaped; the rest of the path is taken as it is.
    std::string escaped;
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

bool StateDatabase::openAndReadSchema(int flags, const std::string& name) {
    // sqlite3_open_v2 may return a handle even when it fails, so the handle is closed before false
    // is returned.
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    sqlite3_stmt* query = nullptr;
    // Reading user_version is what shows that the file can actually be read in this mode. Any
    // failure that cannotReadInPlace does not list raises at once instead of trying the next mode.
    int result = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_step(query);
    if (result == SQLITE_ROW)
        schemaOnDisk = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query); // finished before the schema is made: WAL cannot be turned on inside a read
    if (result == SQLITE_ROW)
        return true;
    const int code = sqlite3_extended_errcode(db);
    sqlite3_close(db);
    db = nullptr;
    if (!cannotReadInPlace(code))
        throw StateFileError(std::string("cannot read the state database: ") + sqlite3_errstr(code));
    return false;
}

// Records FileIdentity::of for the database and for its -wal file, for a later filesUnchanged.
void StateDatabase::noteFiles() {
    noted = FileIdentity::of(file);
    notedLog = FileIdentity::of(file.string() + "-wal");
}

// False until noteFiles has run. After that, true only when both the database and its -wal file
// still give the identities that were recorded.
bool StateDatabase::filesUnchanged() const {
    return noted && FileIdentity::of(file) == noted && FileIdentity::of(file.string() + "-wal") == notedLog;
}

StateDatabase::~StateDatabase() {
    // A statement still prepared makes sqlite3_close refuse, leaving the connection and its files open.
    versionQuery.reset();
    sqlite3_close(db);
}

// Always throws. The message ends with SQLite's last error on this connection.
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
    // The version is checked again under the write lock. Another process may have created the
    // schema between this open and the lock, and in that case the tables are left alone.
    inTransaction(db, "BEGIN IMMEDIATE", [&] {
        Statement userVersion(*this, "PRAGMA user_version");
        if (userVersion.step() && userVersion.integer(0) != 0)
            return 0; // made meanwhile by another program
        for (const char* sql : Schema)
            execute(sql);
        Statement row(*this, "INSERT OR IGNORE INTO changes (id, instance, generation) VALUES (1, ?, 0)");
        row.bind(1, randomInstance()).run();
        execute(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        return 0;
    });
    // Set in both cases, because the database now has the current schema whichever process made
    // it.
    schemaOnDisk = SchemaVersion;
}

// Rebuilds the version 1 JSON document. Each key of the state table becomes a section, and each
// object body is read in id order and must carry the same id as its row. fromJson then checks
// every field.
ServerState StateDatabase::loadVersion1() {
    json document = json::object();
    document["version"] = 1;
    {
        Statement sections(*this, "SELECT key, value FROM state");
        while (sections.step()) {
            const std::string key = sections.text(0);
            document[key] = parseRow(sections.text(1), "state row " + key);
        }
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
}

// Writes the whole state through one Writer. List tables and property rows are cleared before they
// are written, and object rows replace rows with the same id. replace empties every table before
// calling this.
void StateDatabase::writeAll(const ServerState& state) {
    Writer writer(*this);
    writer.settings(state);
    writer.volumes(state.volumes);
    writer.categories(state.setCategories);
    writer.parameters(state.setParameters);
    writer.trustees(state.trustees);
    for (const auto& object : state.objects) {
        writer.objectRow(object);
        writer.propertyRows(object);
    }
}

// Runs only on a writable file. The old state is read before its tables are dropped, and
// user_version is set last. Any failure rolls the file back to version 1.
void StateDatabase::convertFromVersion1() {
    if (readOnlyFiles)
        throw StateFileError("a database of version 1 that cannot be written, so not converted to version " +
                             std::to_string(SchemaVersion));
    inTransaction(db, "BEGIN IMMEDIATE", [&] {
        Statement userVersion(*this, "PRAGMA user_version");
        const bool stillVersion1 = userVersion.step() && userVersion.integer(0) == 1;
        // Resets the statement so that no read stays open while the transaction drops and creates
        // tables.
        userVersion.reset();
        if (!stillVersion1)
            return 0; // converted meanwhile by another program
        const ServerState state = loadVersion1();
        execute("DROP TABLE state");
        execute("DROP TABLE objects");
        for (const char* sql : Schema)
            execute(sql);
        writeAll(state);
        addDefaultTrustees();
        bump();
        execute(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        return 0;
    });
    schemaOnDisk = SchemaVersion;
}

// The bindery-only group (class '') of type 2 whose nameKey is EVERYONE. If several match, the
// lowest id is taken, and if none does, nullopt.
std::optional<NWObjectId> StateDatabase::everyoneGroup() {
    Statement rows(*this, "SELECT id FROM objects WHERE type = 2 AND nameKey = 'EVERYONE' AND class = '' ORDER BY id");
    if (!rows.step())
        return std::nullopt;
    return rows.number<NWObjectId>(0, "EVERYONE");
}

// Nothing is added when there is no EVERYONE group. Each default pair of path and object that is
// missing is appended after the highest position. A pair that is already present is kept even if
// its rights differ.
void StateDatabase::addDefaultTrustees() {
    const auto everyone = everyoneGroup();
    if (!everyone)
        return;
    Statement last(*this, "SELECT COALESCE(MAX(position), -1) FROM trustees");
    // On an empty table MAX gives NULL and COALESCE turns it into -1, so the first new row gets
    // position 0. If the highest position is 4, new rows get 5, 6 and so on.
    std::int64_t position = last.step() ? last.integer(0) : -1;
    last.reset();
    Statement present(*this, "SELECT COUNT(*) FROM trustees WHERE path = ? AND object = ?");
    Statement row(*this, "INSERT INTO trustees (position, path, object, rights) VALUES (?, ?, ?, ?)");
    for (const Trustee& trustee : defaultTrustees(*everyone)) {
        present.bind(1, cp1250ToUtf8(trustee.path)).bind(2, std::int64_t{trustee.objectId});
        const bool assigned = present.step() && present.integer(0) > 0;
        present.reset();
        if (!assigned)
            row.bind(1, ++position)
                .bind(2, cp1250ToUtf8(trustee.path))
                .bind(3, std::int64_t{trustee.objectId})
                .bind(4, std::int64_t{trustee.rights})
                .run();
    }
}

void StateDatabase::convertFromVersion2() {
    // Version 2 kept no rights: every logged-in user reached every folder but the system's. A server brought
    // to version 3 gets the assignments a new server has; whatever was assigned already stays.
    inTransaction(db, "BEGIN IMMEDIATE", [&] {
        Statement userVersion(*this, "PRAGMA user_version");
        const bool stillVersion2 = userVersion.step() && userVersion.integer(0) == 2;
        userVersion.reset();
        if (!stillVersion2)
            return 0; // converted meanwhile by another program
        // The version is checked first so that a process that lost the race does not add the
        // trustees a second time.
        addDefaultTrustees();
        bump();
        execute(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        return 0;
    });
    schemaOnDisk = SchemaVersion;
}

// Gathers the ids whose trustee rights also count for this object. In order, without repeats: the
// object itself, the members of its GROUPS_I'M_IN and SECURITY_EQUALS sets, each NDS container
// above it, and the EVERYONE group. All of these reads come from one snapshot.
std::vector<NWObjectId> StateDatabase::trusteeIdentities(NWObjectId id) {
    return inTransaction(db, "BEGIN", [&] {
        std::vector<NWObjectId> identities{id};
        auto add = [&](NWObjectId other) {
            if (std::find(identities.begin(), identities.end(), other) == identities.end())
                identities.push_back(other);
        };
        // The doubled quote escapes the apostrophe in the SQL literal. NOCASE makes the property
        // name match whatever its case.
        Statement equals(*this, "SELECT m.member FROM members m JOIN properties p ON p.object = m.object AND "
                                "p.position = m.property WHERE m.object = ? AND (p.name = 'GROUPS_I''M_IN' COLLATE "
                                "NOCASE OR p.name = 'SECURITY_EQUALS' COLLATE NOCASE)");
        equals.bind(1, std::int64_t{id});
        while (equals.step())
            add(equals.number<NWObjectId>(0, "member id"));
        // An NDS object counts as each container above it.
        Statement parent(*this, "SELECT parent FROM objects WHERE id = ?");
        NWObjectId current = id;
        // The walk stops at parent 0, at an id that has no row, or after 64 steps. A parent chain
        // that loops therefore still ends.
        for (int depth = 0; depth < 64; ++depth) {
            parent.bind(1, std::int64_t{current});
            const NWObjectId above = parent.step() ? parent.number<NWObjectId>(0, "NDS parent") : 0;
            parent.reset();
            if (above == 0)
                break;
            add(above);
            current = above;
        }
        if (const auto everyone = everyoneGroup())
            add(*everyone);
        return identities;
    });
}

// The query is prepared once and kept in versionQuery, because each write and each caller checking
// for changes runs it.
StateDatabase::Version StateDatabase::version() {
    if (!versionQuery)
        versionQuery = std::make_unique<Statement>(*this, "SELECT instance, generation FROM changes WHERE id = 1");
    Statement& query = *versionQuery;
    // Reset before the next use also when this one raises, so that no read stays open.
    struct Reset {
        Statement& statement;
        ~Reset() { statement.reset(); }
    } reset{query};
    // An empty changes table raises instead of returning a version.
    if (!query.step())
        throw StateFileError("the state database has no change counter");
    return {query.text(0), query.integer(1)};
}

// Keys that are not recognised are ignored. moduleLoaded may be missing and then stays false, but
// name, tree and nextId must all be present.
void StateDatabase::loadSettings(ServerState& state) {
    bool name = false, tree = false, nextId = false;
    {
        Statement rows(*this, "SELECT key, value FROM settings");
        while (rows.step()) {
            const std::string key = rows.text(0);
            if (key == "name") {
                state.name = rows.clientText(1, "name");
                name = true;
            } else if (key == "tree") {
                state.tree = rows.clientText(1, "tree");
                tree = true;
            } else if (key == "nextId") {
                state.nextId = rows.number<NWObjectId>(1, "nextId");
                nextId = true;
            } else if (key == "moduleLoaded") {
                state.moduleLoaded = rows.number<std::uint8_t>(1, "moduleLoaded") != 0;
            }
        }
    }
    if (!name || !tree || !nextId)
        throw StateFileError("missing setting " + std::string(!name ? "name" : !tree ? "tree" : "nextId"));
    {
        Statement rows(*this, "SELECT name, nameSpaces FROM volumes ORDER BY position");
        while (rows.step()) {
            Volume volume;
            volume.name = rows.clientText(0, "volume name");
            if (!ValidVolumeName(volume.name))
                throw StateFileError("invalid volume name " + volume.name);
            volume.nameSpaces = nameSpacesFrom(rows.clientText(1, "name spaces"));
            state.volumes.push_back(volume);
        }
    }
    {
        Statement rows(*this, "SELECT name FROM categories ORDER BY position");
        while (rows.step())
            state.setCategories.push_back(rows.clientText(0, "SET category"));
    }
    {
        Statement rows(*this, "SELECT name, type, category, flags, value FROM parameters ORDER BY position");
        while (rows.step()) {
            SetParameter p;
            p.name = rows.clientText(0, "SET parameter name");
            const auto type = rows.number<std::uint8_t>(1, "SET parameter type");
            // Values 0 to 6 are accepted as a SetParameterType; anything above raises before the
            // cast.
            if (type > 6)
                throw StateFileError("unknown SET parameter type");
            p.type = static_cast<SetParameterType>(type);
            p.category = rows.number<int>(2, "SET parameter category");
            p.flags = rows.number<std::uint32_t>(3, "SET parameter flags");
            // A parameter whose value column has the wrong kind raises: text where a number is
            // expected fails the type check inside number, and a number where text is expected
            // fails clientText.
            if (p.type == SetParameterType::String)
                p.text = rows.clientText(4, "SET parameter value");
            else
                p.number = rows.number<std::uint32_t>(4, "SET parameter value");
            state.setParameters.push_back(p);
        }
    }
    {
        Statement rows(*this, "SELECT path, object, rights FROM trustees ORDER BY position");
        while (rows.step())
            state.trustees.push_back({rows.clientText(0, "trustee path"), rows.number<NWObjectId>(1, "trustee"),
                                      rows.number<std::uint16_t>(2, "trustee rights")});
    }
    // A version 2 database that cannot be written here is read as its conversion would make it.
    if (schemaOnDisk == 2)
        if (const auto everyone = everyoneGroup())
            for (const Trustee& trustee : defaultTrustees(*everyone))
                if (std::none_of(state.trustees.begin(), state.trustees.end(), [&](const Trustee& t) {
                        return t.path == trustee.path && t.objectId == trustee.objectId;
                    }))
                    state.trustees.push_back(trustee);
    // Queried whatever part is loaded, so that console rights are known without reading objects or
    // properties.
    state.consoleOperators = queryConsoleOperators();
}

// UNION removes duplicates, and ORDER BY 1 gives id order. An object is included when it is a
// supervisor or when its SECURITY_EQUALS set names a supervisor directly.
std::vector<NWObjectId> StateDatabase::queryConsoleOperators() {
    // Both halves run on indexes: the few supervisors, and the members rows that name one.
    Statement rows(*this, "SELECT id FROM objects WHERE supervisor <> 0 UNION "
                          "SELECT m.object FROM members m JOIN properties p ON p.object = m.object AND "
                          "p.position = m.property WHERE m.member IN (SELECT id FROM objects WHERE supervisor <> 0) "
                          "AND p.name = 'SECURITY_EQUALS' COLLATE NOCASE ORDER BY 1");
    std::vector<NWObjectId> ids;
    while (rows.step())
        ids.push_back(rows.number<NWObjectId>(0, "object id"));
    return ids;
}

void StateDatabase::loadObjects(ServerState& state) {
    Statement rows(*this, "SELECT id, name, type, flags, security, supervisor, password, class, parent FROM objects "
                          "ORDER BY id");
    // ORDER BY id leaves state.objects sorted by id, which the binary search in loadProperties
    // depends on.
    while (rows.step()) {
        ServerObject o;
        o.id = rows.number<NWObjectId>(0, "object id");
        o.name = rows.clientText(1, "object name");
        o.type = rows.number<std::uint16_t>(2, "object type");
        o.flags = rows.number<std::uint8_t>(3, "object flags");
        o.security = rows.number<std::uint8_t>(4, "object security");
        o.supervisor = rows.number<std::uint8_t>(5, "supervisor flag") != 0;
        if (!rows.isText(6))
            throw StateFileError("a text expected: password");
        // The hash is kept as stored, without conversion to client text.
        o.passwordHash = rows.text(6);
        o.ndsClass = rows.clientText(7, "NDS class");
        o.parent = rows.number<NWObjectId>(8, "NDS parent");
        state.objects.push_back(std::move(o));
    }
}

// Needs loadObjects first. Properties are appended to their owners in position order, and members
// are then attached to the property whose stored position they name.
void StateDatabase::loadProperties(ServerState& state) {
    // Objects are in id order, and so are the rows: one pass through each table.
    auto& objects = state.objects;
    auto objectAt = [&](NWObjectId id, const char* what) -> ServerObject& {
        const auto at = std::lower_bound(objects.begin(), objects.end(), id,
                                         [](const ServerObject& o, NWObjectId wanted) { return o.id < wanted; });
        if (at == objects.end() || at->id != id)
            throw StateFileError(std::string(what) + " of a missing object " + std::to_string(id));
        return *at;
    };
    // Where each object's property positions lie in its properties.
    std::unordered_map<NWObjectId, std::vector<std::int64_t>> positions;
    {
        Statement rows(
            *this, "SELECT object, position, name, flags, security, value FROM properties ORDER BY object, position");
        while (rows.step()) {
            const auto id = rows.number<NWObjectId>(0, "property's object");
            ServerObject& owner = objectAt(id, "a property");
            Property p;
            p.name = rows.clientText(2, "property name");
            p.flags = rows.number<std::uint8_t>(3, "property flags");
            p.security = rows.number<std::uint8_t>(4, "property security");
            if (!p.isSet()) {
                const std::string bytes = rows.blob(5);
                // An item property with a NULL value, or with a length that is not a multiple of
                // SegmentBytes, raises. The value of a set property is not read.
                if (rows.isNull(5) || bytes.size() % SegmentBytes != 0)
                    throw StateFileError("a property segment must hold 128 bytes: " + p.name);
                for (std::size_t at = 0; at < bytes.size(); at += SegmentBytes) {
                    PropertySegment segment{};
                    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), SegmentBytes, segment.begin());
                    p.segments.push_back(segment);
                }
            }
            owner.properties.push_back(std::move(p));
            positions[id].push_back(rows.integer(1));
        }
    }
    Statement rows(*this, "SELECT object, property, member FROM members ORDER BY object, property, position");
    while (rows.step()) {
        const auto id = rows.number<NWObjectId>(0, "member's object");
        ServerObject& owner = objectAt(id, "a set member");
        // A search through this object's positions. A member whose position matches no property,
        // or only an item property, raises.
        const auto& at = positions[id];
        const auto found = std::find(at.begin(), at.end(), rows.integer(1));
        Property* set = found == at.end() ? nullptr : &owner.properties[static_cast<std::size_t>(found - at.begin())];
        if (!set || !set->isSet())
            throw StateFileError("a set member without its set property, object " + std::to_string(id));
        set->members.push_back(rows.number<NWObjectId>(2, "member id"));
    }
}

ServerState StateDatabase::load(StatePart part) {
    // One read transaction, so settings, objects and properties all come from the same committed
    // state. Each part also loads the parts before it.
    return inTransaction(db, "BEGIN", [&] {
        ServerState state;
        state.loaded = part;
        loadSettings(state);
        if (part >= StatePart::Objects)
            loadObjects(state);
        if (part >= StatePart::Everything)
            loadProperties(state);
        return state;
    });
}

// Runs inside the caller's write transaction and reads the new generation back, so the Version
// returned is the one this write commits.
StateDatabase::Version StateDatabase::bump() {
    execute("UPDATE changes SET generation = generation + 1 WHERE id = 1");
    return version();
}

void StateDatabase::checkWritable() const {
    if (readOnlyFiles)
        throw StateFileError("the state database cannot be written here (read-only): the change was not made");
}

// The changes table is left alone, so the instance stays the same and the generation rises by one.
StateDatabase::Version StateDatabase::replace(const ServerState& state) {
    checkWritable();
    return inTransaction(db, "BEGIN IMMEDIATE", [&] {
        for (const char* table :
             {"settings", "volumes", "categories", "parameters", "trustees", "objects", "properties", "members"})
            execute(("DELETE FROM " + std::string(table)).c_str());
        writeAll(state);
        return bump();
    });
}

// Writes only what differs. Settings are written when any of the four differ, and each list table
// is rewritten whole when it is unequal. Objects are compared only when after holds objects. With
// only StatePart::Objects loaded, the properties of existing objects were never read, so their
// rows are left alone. consoleOperators is queried inside the transaction, so it sees the rows
// just written.
StateDatabase::Version StateDatabase::change(const ServerState& before, ServerState& after) {
    checkWritable();
    return inTransaction(db, "BEGIN IMMEDIATE", [&] {
        Writer writer(*this);
        if (before.name != after.name || before.tree != after.tree || before.nextId != after.nextId ||
            before.moduleLoaded != after.moduleLoaded)
            writer.settings(after);
        if (before.volumes != after.volumes)
            writer.volumes(after.volumes);
        if (before.setCategories != after.setCategories)
            writer.categories(after.setCategories);
        if (before.setParameters != after.setParameters)
            writer.parameters(after.setParameters);
        if (before.trustees != after.trustees)
            writer.trustees(after.trustees);

        if (after.holds(StatePart::Objects)) {
            const bool withProperties = after.holds(StatePart::Everything);
            // Objects before the change, by id. Each one that after still holds is erased from the
            // map, so what remains at the end are the objects that were removed. For example,
            // before {1, 2} and after {2, 3} writes 3 and removes 1.
            std::unordered_map<NWObjectId, const ServerObject*> old;
            old.reserve(before.objects.size());
            for (const auto& object : before.objects)
                old.emplace(object.id, &object);
            for (const auto& object : after.objects) {
                const auto it = old.find(object.id);
                const ServerObject* previous = it == old.end() ? nullptr : it->second;
                if (!previous || !sameColumns(*previous, object))
                    writer.objectRow(object);
                // A new object brings its properties, whatever part was read.
                if (!previous || (withProperties && previous->properties != object.properties))
                    writer.propertyRows(object);
                if (previous)
                    old.erase(it);
            }
            for (const auto& [id, object] : old)
                writer.removeObject(id);
        }
        after.consoleOperators = queryConsoleOperators();
        return bump();
    });
}

} // namespace kelmo::netware::emulation
