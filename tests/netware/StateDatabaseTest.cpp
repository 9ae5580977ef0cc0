// The server database as rows: a database of the first version (each object one JSON text) is converted
// on first use and keeps everything; damaged rows are refused with the file named; each part of the state
// reads what it holds.
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/ServerState.h"
#include "netware/emulation/StateDatabase.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;
using emulation::StatePart;

namespace {

// Runs SQL on a database file; fails the test on an error.
void runSql(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates the file when it is absent. The whole script runs in one sqlite3_exec
    // call, so several statements separated by semicolons are allowed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it. It is null on success, which
    // leaves message empty.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked only after the close, so the handle is closed whether the script succeeded or not.
    ASSERT_EQ(result, SQLITE_OK) << message;
}

// Makes an SQL string literal by doubling each single quote; for example, it's becomes 'it''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("''") : std::string(1, c);
    return result + "'";
}

// A database of version 1 holding the state given as `nwemu dump` writes it (with password hashes).
void writeVersion1(const fs::path& file, const nlohmann::json& state) {
    // Version 1 keeps each top-level state key as a JSON text row, each object as one JSON body
    // keyed by its id, and a single changes row (the CHECK allows only id 1) with generation 7.
    // Everything is written in one transaction.
    std::string sql = "PRAGMA journal_mode=WAL; BEGIN;"
                      "CREATE TABLE state (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "CREATE TABLE objects (id INTEGER PRIMARY KEY, body TEXT NOT NULL);"
                      "CREATE TABLE changes (id INTEGER PRIMARY KEY CHECK (id = 1), instance TEXT NOT NULL, "
                      "generation INTEGER NOT NULL);"
                      "INSERT INTO changes VALUES (1, 'v1-instance', 7);";
    for (const auto& [key, value] : state.items()) {
        if (key == "objects" || key == "version")
            continue;
        // A value is stored as its JSON dump; for example, key k with string value x becomes the
        // row ('k', '"x"').
        sql += "INSERT INTO state VALUES (" + quoted(key) + ", " + quoted(value.dump()) + ");";
    }
    // get<std::uint32_t> throws when an object has no numeric id, so a malformed dump fails here.
    for (const auto& object : state["objects"])
        sql += "INSERT INTO objects VALUES (" + std::to_string(object["id"].get<std::uint32_t>()) + ", " +
               quoted(object.dump()) + ");";
    // user_version is set inside the transaction, so the file never shows version 1 with half of
    // its rows.
    sql += "PRAGMA user_version=1; COMMIT;";
    runSql(file, sql);
}

std::int64_t userVersion(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr);
    const std::int64_t version = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return version;
}

} // namespace

// Adds one helper that reads a server's whole state as JSON, so two states can be compared as
// documents.
class StateDatabaseTest : public TestNetwork {
protected:
    // Stays a null JSON value if read does not call the callback.
    nlohmann::json stateOf(const emulation::Network& network, const std::string& server) {
        nlohmann::json json;
        network.read(server, [&](const emulation::ServerState& s) { json = s.toJson(); });
        return json;
    }
};

// Builds every kind of stored data on FS1 (objects in a tree context, a group member whose name
// starts with a Windows-1250 byte, a property value, a trustee), rewrites the database in the
// version 1 layout from that state's JSON, and has a new instance convert it.
TEST_F(StateDatabaseTest, AVersion1DatabaseIsConvertedAndKeepsEverything) {
    // Everything a server holds: NDS objects, members, item properties with segments, trustees, Polish names.
    emulation::NetworkAdmin admin(client->network());
    // The user's name carries a Windows-1250 byte, so the conversion must keep the text encoding
    // as well as the structure.
    admin.addGroup("FS1", "Handlowcy.Sales.Acme");
    admin.addUser("FS1",
                  "\xAF"
                  "aneta.Sales.Acme",
                  false); // Windows-1250, as the API speaks
    admin.addMember("FS1", "Handlowcy.Sales.Acme",
                    "\xAF"
                    "aneta.Sales.Acme");
    // Logs in as an administrator so the property and the trustee go through the client calls
    // rather than the admin helper.
    const NWConnHandle handle = open(loginTo("FS1", "Admin.Acme"));
    ASSERT_EQ(client->createProperty(handle, "JKOWALSKI", OT_USER, "IDENTIFICATION", 0, 0x31), NW_OK);
    // `{}` zeroes the segment, and the first byte and byte 127 are set, so bytes at both ends must
    // survive the conversion.
    PropertySegment segment{};
    segment[0] = 'J';
    segment[127] = 0xFF;
    ASSERT_EQ(client->writePropertyValue(handle, "JKOWALSKI", OT_USER, "IDENTIFICATION", 1, segment, false), NW_OK);
    // The host folder has to exist before a trustee can be added for SYS:DATA.
    fs::create_directories(serverFolder("FS1") / "SYS" / "DATA");
    ASSERT_EQ(client->addTrustee(handle, 0, "SYS:DATA", 0x00000001, 0xFF), NW_OK);
    // This JSON is both the source of the version 1 rows and the value the converted state must
    // equal.
    const nlohmann::json before = stateOf(client->network(), "FS1");

    const fs::path database = serverFolder("FS1") / emulation::Network::DatabaseFileName;
    // Removes the database together with its WAL and shared-memory files, so no stale WAL is
    // replayed over the version 1 file that is written next.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(database.string() + suffix);
    writeVersion1(database, before);
    ASSERT_EQ(userVersion(database), 1);

    // A second instance over the same folders opens the version 1 file for the first time; that
    // first use converts it.
    emulation::EmulatedNetWare fresh(dir / "network", dir / "workstation.json");
    EXPECT_EQ(stateOf(fresh.network(), "FS1"), before) << "every object, property, member and setting is kept";
    EXPECT_EQ(userVersion(database), emulation::StateDatabase::SchemaVersion);
    NWConnHandle other = 0;
    NWConnRef ref = 0;
    // The handle was issued by the original client's instance, so the fresh instance does not know
    // it.
    ASSERT_EQ(fresh.connRefOfHandle(handle, ref), INVALID_CONNECTION) << "handles belong to their process";
    // A connection reference can cross instances: it is taken from the original client and opened
    // in the fresh one to get a handle there.
    ASSERT_EQ(client->connRefOfHandle(handle, ref), NW_OK);
    ASSERT_EQ(fresh.openConnection(ref, other), NW_OK);
    // Membership is looked up by the upper-case group and user names, so the converted rows must
    // still match the Windows-1250 name.
    EXPECT_EQ(fresh.isObjectInSet(other, "HANDLOWCY", OT_GROUP, "GROUP_MEMBERS",
                                  "\xAF"
                                  "ANETA",
                                  OT_USER),
              NW_OK);
    EXPECT_EQ(fresh.createObject(other, "AFTER", OT_GROUP, 0, 0x31), NW_OK) << "the supervisor still is one";
    // The original client has already read the database in the version 1 layout; after the
    // conversion it must still write and read it, and the count goes up by exactly the one new
    // object.
    EXPECT_EQ(stateOf(client->network(), "FS1")["objects"].size(), before["objects"].size() + 1)
        << "the program that read version 1 before reads the converted database";
}

TEST_F(StateDatabaseTest, EachPartHoldsWhatItSays) {
    // Gives EVERYONE exactly one member, so the Everything part has a member list to count.
    emulation::NetworkAdmin(client->network()).addMember("FS2", "EVERYONE", "JNOWAK");
    emulation::EmulatedNetWare fresh(dir / "network", dir / "workstation.json");
    // The fresh instance has read nothing yet, so this snapshot comes from the Settings part
    // alone.
    const auto settings = fresh.network().snapshot("FS2", StatePart::Settings);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->objects.empty()) << "the settings part reads no object";
    EXPECT_FALSE(settings->setParameters.empty());
    EXPECT_EQ(settings->consoleOperators, std::vector<NWObjectId>{1}) << "SUPERVISOR, known without its row";
    const auto objects = fresh.network().snapshot("FS2", StatePart::Objects);
    // The Objects part gives objects without their properties; the Everything read below is the
    // one that carries GROUP_MEMBERS.
    ASSERT_NE(objects->findBinderyObject("JNOWAK", OT_USER), nullptr);
    EXPECT_TRUE(objects->findBinderyObject("JNOWAK", OT_USER)->properties.empty());
    const auto everything = fresh.network().snapshot("FS2", StatePart::Everything);
    const emulation::Property* members =
        everything->findBinderyObject("EVERYONE", OT_GROUP)->findProperty("GROUP_MEMBERS");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->members.size(), 1u);
    // The comparison is between pointers: once Everything has been read, asking for the smaller
    // part returns that same snapshot.
    EXPECT_EQ(fresh.network().snapshot("FS2", StatePart::Settings), everything) << "a part read holds the smaller ones";
}

TEST_F(StateDatabaseTest, AnEquivalentOfASupervisorHasConsoleRightsFromEveryPart) {
    emulation::NetworkAdmin admin(client->network());
    admin.addGroup("FS2", "ADMINS");
    // Sets the supervisor flag straight in the state through update; there is no admin call for it
    // here.
    client->network().update("FS2", [](emulation::ServerState& state) {
        state.findBinderyObject("ADMINS", OT_GROUP)->supervisor = true;
        return 0;
    });
    admin.addMember("FS2", "ADMINS", "JNOWAK"); // JNOWAK is now security-equal to a supervisor
    emulation::EmulatedNetWare fresh(dir / "network", dir / "workstation.json");
    const auto settings = fresh.network().snapshot("FS2", StatePart::Settings);
    const auto everything = fresh.network().snapshot("FS2", StatePart::Everything);
    // Console operators must come out the same whether they are worked out from the settings rows
    // or from the full object set.
    EXPECT_EQ(settings->consoleOperators, everything->consoleOperators);
    NWObjectId jnowak = everything->findBinderyObject("JNOWAK", OT_USER)->id;
    EXPECT_TRUE(settings->isConsoleOperator(jnowak));
    // The removal is made through the original client's network, and the fresh instance sees it on
    // its next snapshot.
    admin.removeMember("FS2", "ADMINS", "JNOWAK");
    EXPECT_FALSE(fresh.network().snapshot("FS2", StatePart::Settings)->isConsoleOperator(jnowak))
        << "a change brings the console operators up to date";
}

TEST_F(StateDatabaseTest, DamagedRowsAreRefusedWithTheFileNamed) {
    const fs::path database = serverFolder("FS2") / emulation::Network::DatabaseFileName;
    // Each statement damages one kind of row in a different table. Each one must make the next
    // read throw StateFileError.
    const char* damage[] = {
        "UPDATE objects SET type = 'user' WHERE name = 'JNOWAK'",
        "UPDATE objects SET flags = 4096 WHERE name = 'JNOWAK'",
        "UPDATE volumes SET name = '../etc'",
        "UPDATE parameters SET type = 9 WHERE position = 0",
        "DELETE FROM settings WHERE key = 'name'",
        "INSERT INTO properties VALUES (424242, 0, 'X', 0, 0, x'00')",
        "UPDATE properties SET value = x'0102' WHERE flags & 2 = 0",
        "INSERT INTO properties VALUES (1, 9, 'ITEM', 0, 0, x''); INSERT INTO members VALUES (1, 9, 0, 5)",
    };
    // Creates a user whose NOTE property has flags 0. `0 & 2 = 0`, so the property value UPDATE
    // matches it and has a row to damage.
    emulation::NetworkAdmin(client->network()).addUser("FS2", "ITEMS", false);
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    PropertySegment segment{};
    ASSERT_EQ(client->createProperty(handle, "ITEMS", OT_USER, "NOTE", 0, 0x31), NW_OK);
    ASSERT_EQ(client->writePropertyValue(handle, "ITEMS", OT_USER, "NOTE", 1, segment, false), NW_OK);
    const std::string good = [&] {
        std::string copy = database.string() + ".good";
        // TRUNCATE moves the WAL content into the main file, so copying the main file alone
        // captures everything committed.
        runSql(database, "PRAGMA wal_checkpoint(TRUNCATE)");
        fs::copy_file(database, copy);
        return copy;
    }();
    for (const char* sql : damage) {
        // A new file each time: connections still open keep the old one.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(database.string() + suffix);
        fs::copy_file(good, database);
        // The generation in the single changes row is raised along with the damage.
        runSql(database, std::string(sql) + "; UPDATE changes SET generation = generation + 1");
        // Uses a new instance for each case, so each damaged file is read from scratch.
        emulation::EmulatedNetWare fresh(dir / "network", dir / "workstation.json");
        try {
            // The read must throw before the callback is reached, and the message must contain the
            // database path.
            fresh.network().read("FS2", [](const emulation::ServerState&) {});
            ADD_FAILURE() << "read despite: " << sql;
        } catch (const emulation::StateFileError& e) {
            EXPECT_NE(std::string(e.what()).find(database.string()), std::string::npos) << sql << ": " << e.what();
        }
    }
}

TEST_F(StateDatabaseTest, AVersion2DatabaseGetsTheRightsOfANewServerAndKeepsItsOwn) {
    const fs::path database = serverFolder("FS2") / emulation::Network::DatabaseFileName;
    fs::create_directories(serverFolder("FS2") / "SYS" / "DATA");
    // Adds one assignment of the database's own, which the upgrade must keep.
    emulation::NetworkAdmin(client->network()).grantRights("FS2", "SYS:DATA", "JNOWAK", TR_READ);
    // Version 2 kept no default assignments: every logged-in user reached every folder.
    runSql(database, "DELETE FROM trustees WHERE path IN ('SYS:LOGIN', 'SYS:PUBLIC'); PRAGMA user_version=2;");
    emulation::EmulatedNetWare fresh(dir / "network", dir / "workstation.json");
    // An empty path lists assignments across the whole server. The expected list has the kept
    // grant, a home-folder grant, and the two defaults that the upgrade restores for EVERYONE.
    const auto assignments = emulation::NetworkAdmin(fresh.network()).trusteeAssignments("FS2", "");
    std::vector<std::string> seen;
    for (const auto& a : assignments)
        seen.push_back(a.path + " " + a.objectName);
    EXPECT_EQ(seen, (std::vector<std::string>{"SYS:DATA JNOWAK", "SYS:HOME\\JNOWAK JNOWAK", "SYS:LOGIN EVERYONE",
                                              "SYS:PUBLIC EVERYONE"}));
    EXPECT_EQ(userVersion(database), emulation::StateDatabase::SchemaVersion);
}

TEST_F(StateDatabaseTest, ADatabaseOfANewerVersionSaysSoWithItsFile) {
    const fs::path database = serverFolder("FS2") / emulation::Network::DatabaseFileName;
    // Logs in before the version is raised, so a connection reference to FS2 exists when the
    // database becomes unreadable.
    const NWConnRef ref = loginTo("FS2", "SUPERVISOR");
    runSql(database, "PRAGMA user_version=99;");
    emulation::EmulatedNetWare fresh(dir / "network", dir / "workstation.json");
    std::string content;
    // A file read on that server fails with IO_ERROR, and the cause is left in failureDetail.
    EXPECT_EQ(fresh.readFile("\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", content), IO_ERROR);
    const std::string detail = fresh.failureDetail();
    EXPECT_NE(detail.find(database.string()), std::string::npos) << detail;
    EXPECT_NE(detail.find("version 99, made by a newer version of the suite"), std::string::npos) << detail;
    ConnectionInfo info;
    EXPECT_EQ(fresh.connectionInfo(ref, info), IO_ERROR) << "the connection stands; its server cannot be read";
    // Reading the newer file must not convert or rewrite it.
    EXPECT_EQ(userVersion(database), 99) << "a newer database is never changed";
}
