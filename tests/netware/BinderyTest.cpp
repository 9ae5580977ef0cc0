/*
 * Exercises bindery calls through the installed client on two emulated servers, opened as
 * connection handles in SetUp: FS1 logged in as an NDS user and FS2 as the bindery supervisor.
 * Scans pass an object id in and out: each call returns the next match, and NO_SUCH_OBJECT reports
 * that none remain, which scanNames uses as its stop condition. The tests cover scan snapshots,
 * lookups by name and id, properties with their segments and sets, write permission, and the
 * encoding of names in the server's stored state.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

class BinderyTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // FS1's bindery view also shows NDS users inside its bindery context; FS2's lists only its
        // own bindery objects.
        fs1 = open(loginTo("FS1", "Admin.Acme"));
        fs2 = open(loginTo("FS2", "SUPERVISOR"));
    }

    // Collects every name of the given type in scan order, starting from NoObjectId. last receives
    // the code that ended the loop, so callers can check the scan ended with NO_SUCH_OBJECT and
    // not some other error.
    std::vector<std::string> scanNames(NWConnHandle handle, std::uint16_t type, NWCCode& last) {
        std::vector<std::string> names;
        NWObjectId id = NoObjectId;
        BinderyObject object;
        while ((last = client->scanObject(handle, "*", type, id, object)) == 0)
            names.push_back(object.name);
        return names;
    }

    NWConnHandle fs1 = 0, fs2 = 0;
};

TEST_F(BinderyTest, ScansEndWithNoSuchObject) {
    NWCCode last = 0;
    EXPECT_EQ(scanNames(fs2, OT_USER, last), (std::vector<std::string>{"SUPERVISOR", "JNOWAK"}));
    EXPECT_EQ(last, NO_SUCH_OBJECT);
    EXPECT_EQ(scanNames(fs2, OT_GROUP, last), (std::vector<std::string>{"EVERYONE"}));
    // NDS users inside the bindery context are seen in the bindery, upper case.
    EXPECT_EQ(scanNames(fs1, OT_USER, last), (std::vector<std::string>{"SUPERVISOR", "ADMIN", "JKOWALSKI"}));
}

TEST_F(BinderyTest, AScanWalksTheBinderyAsItWasAtItsFirstStep) {
    NWObjectId id = NoObjectId;
    BinderyObject first;
    ASSERT_EQ(client->scanObject(fs2, "*", OT_USER, id, first), 0);
    // Created after the scan's first step, so the scan in progress must not return it, although a
    // fresh scan lists it last.
    ASSERT_EQ(client->createObject(fs2, "ZNEW", OT_USER, 0, 0x31), 0);
    BinderyObject object;
    std::vector<std::string> rest;
    while (client->scanObject(fs2, "*", OT_USER, id, object) == 0)
        rest.push_back(object.name);
    EXPECT_EQ(rest, (std::vector<std::string>{"JNOWAK"})) << "a user made during the scan waits for the next one";
    NWCCode last = 0;
    EXPECT_EQ(scanNames(fs2, OT_USER, last), (std::vector<std::string>{"SUPERVISOR", "JNOWAK", "ZNEW"}));

    // A step that does not follow on from the last one reads the bindery afresh and goes on after lastId.
    id = first.id;
    // Switching the type filter to OT_WILD breaks the chain, so the bindery is read afresh and the
    // next object has an id above first.id.
    ASSERT_EQ(client->scanObject(fs2, "*", OT_WILD, id, object), 0) << "another type";
    EXPECT_GT(object.id, first.id);
    id = first.id;
    // Repeating an earlier step with the same id and type also reads afresh, and again yields the
    // user after the first one.
    ASSERT_EQ(client->scanObject(fs2, "*", OT_USER, id, object), 0) << "the same step again";
    EXPECT_EQ(object.name, "JNOWAK");
    ASSERT_EQ(client->deleteObject(fs2, "ZNEW", OT_USER), 0);
    // Closing the handle discards its scan state, so a further step reports INVALID_CONNECTION
    // instead of continuing.
    ASSERT_EQ(client->closeConnection(fs2), 0);
    EXPECT_EQ(client->scanObject(fs2, "*", OT_USER, id, object), INVALID_CONNECTION) << "closed with its scan";
}

TEST_F(BinderyTest, BinderyContextDecidesWhichNDSObjectsTheBinderyShows) {
    // Narrowing the context to the top container drops the NDS user whose context lies in a
    // sub-container.
    ASSERT_EQ(client->setParameterText(fs1, "Bindery Context", "Acme"), 0);
    NWCCode last = 0;
    EXPECT_EQ(scanNames(fs1, OT_USER, last), (std::vector<std::string>{"SUPERVISOR", "ADMIN"}));
}

TEST_F(BinderyTest, ObjectsByNameAndId) {
    NWObjectId id = 0;
    // The lower-case query finds the object stored in upper case; objectName then returns the
    // stored form.
    ASSERT_EQ(client->objectId(fs2, "jnowak", OT_USER, id), 0);
    std::string name;
    std::uint16_t type = 0;
    ASSERT_EQ(client->objectName(fs2, id, name, type), 0);
    EXPECT_EQ(name, "JNOWAK");
    EXPECT_EQ(type, OT_USER);
    // A name matches only with the type it was created with. A different type gives
    // NO_SUCH_OBJECT, as does an unknown id.
    EXPECT_EQ(client->objectId(fs2, "JNOWAK", OT_GROUP, id), NO_SUCH_OBJECT);
    EXPECT_EQ(client->objectName(fs2, 0x7777, name, type), NO_SUCH_OBJECT);
}

TEST_F(BinderyTest, MailGroupWithPropertiesAndSets) {
    // The steps the configuration program takes for its mail users.
    ASSERT_EQ(client->createObject(fs2, "MELVA_USERS", OT_GROUP, 0, 0x31), 0);
    // Names compare without regard to case, so the lower-case duplicate is refused.
    EXPECT_EQ(client->createObject(fs2, "melva_users", OT_GROUP, 0, 0x31), OBJECT_EXISTS);
    ASSERT_EQ(client->createProperty(fs2, "MELVA_USERS", OT_GROUP, "IDENTIFICATION", BF_STATIC | BF_ITEM, 0x31), 0);
    // A second property with the same name is refused, whatever flags it asks for.
    EXPECT_EQ(client->createProperty(fs2, "MELVA_USERS", OT_GROUP, "IDENTIFICATION", 0, 0x31), PROPERTY_EXISTS);
    // Value-initialised, so the segment is all zero bytes. The text is copied without a terminator
    // and relies on that zero fill; the read-back below builds a std::string that stops at the
    // first zero.
    PropertySegment segment{};
    const std::string text = "Uzytkownicy poczty";
    std::copy(text.begin(), text.end(), segment.begin());
    ASSERT_EQ(client->writePropertyValue(fs2, "MELVA_USERS", OT_GROUP, "IDENTIFICATION", 1, segment, false), 0);
    ASSERT_EQ(client->createProperty(fs2, "MELVA_USERS", OT_GROUP, "GROUP_MEMBERS", BF_STATIC | BF_SET, 0x31), 0);

    PropertySegment read{};
    bool more = true;
    // Seeded with non-zero values so the checks below prove that readPropertyValue wrote them.
    std::uint8_t flags = 0xFF;
    ASSERT_EQ(client->readPropertyValue(fs2, "MELVA_USERS", OT_GROUP, "IDENTIFICATION", 1, read, more, flags), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.data())), text);
    // One written segment leaves nothing more. This item property reads back flags 0, while the
    // set below reads back BF_SET.
    EXPECT_FALSE(more);
    EXPECT_EQ(flags, 0);
    // Reading past the last written segment gives NO_SUCH_SEGMENT.
    EXPECT_EQ(client->readPropertyValue(fs2, "MELVA_USERS", OT_GROUP, "IDENTIFICATION", 2, read, more, flags),
              NO_SUCH_SEGMENT);

    // Takes the property first so each call reads property, owner, member. addObjectToSet itself
    // takes the owner before the property.
    const auto add = [&](const char* property, const char* object, std::uint16_t type, const char* member,
                         std::uint16_t memberType) {
        return client->addObjectToSet(fs2, object, type, property, member, memberType);
    };
    // GROUPS_I'M_IN and SECURITY_EQUALS are not created in this test, yet they accept members;
    // GROUP_MEMBERS was created above.
    EXPECT_EQ(add("GROUPS_I'M_IN", "JNOWAK", OT_USER, "MELVA_USERS", OT_GROUP), 0);
    EXPECT_EQ(add("GROUP_MEMBERS", "MELVA_USERS", OT_GROUP, "JNOWAK", OT_USER), 0);
    EXPECT_EQ(add("SECURITY_EQUALS", "JNOWAK", OT_USER, "MELVA_USERS", OT_GROUP), 0);
    // Adding an existing member gives MEMBER_ALREADY_EXISTS, an item property gives
    // NOT_SET_PROPERTY, and an absent property gives NO_SUCH_PROPERTY.
    EXPECT_EQ(add("SECURITY_EQUALS", "JNOWAK", OT_USER, "MELVA_USERS", OT_GROUP), MEMBER_ALREADY_EXISTS);
    EXPECT_EQ(add("IDENTIFICATION", "MELVA_USERS", OT_GROUP, "JNOWAK", OT_USER), NOT_SET_PROPERTY);
    EXPECT_EQ(add("NO_PROPERTY", "MELVA_USERS", OT_GROUP, "JNOWAK", OT_USER), NO_SUCH_PROPERTY);
    EXPECT_EQ(client->isObjectInSet(fs2, "JNOWAK", OT_USER, "SECURITY_EQUALS", "MELVA_USERS", OT_GROUP), 0);

    NWObjectId jnowak = 0;
    ASSERT_EQ(client->objectId(fs2, "JNOWAK", OT_USER, jnowak), 0);
    ASSERT_EQ(client->readPropertyValue(fs2, "MELVA_USERS", OT_GROUP, "GROUP_MEMBERS", 1, read, more, flags), 0);
    EXPECT_EQ(flags, BF_SET);
    // Rebuilds the first member from the segment's first four bytes. For example, id 0x00012345
    // would be stored as 00 01 23 45.
    EXPECT_EQ((NWObjectId{read[0]} << 24) | (NWObjectId{read[1]} << 16) | (NWObjectId{read[2]} << 8) | read[3], jnowak)
        << "members are ids, most significant byte first";

    EXPECT_EQ(client->deleteObjectFromSet(fs2, "JNOWAK", OT_USER, "SECURITY_EQUALS", "MELVA_USERS", OT_GROUP), 0);
    EXPECT_EQ(client->deleteObjectFromSet(fs2, "JNOWAK", OT_USER, "SECURITY_EQUALS", "MELVA_USERS", OT_GROUP),
              NO_SUCH_MEMBER);
    EXPECT_EQ(client->isObjectInSet(fs2, "JNOWAK", OT_USER, "SECURITY_EQUALS", "MELVA_USERS", OT_GROUP),
              NO_SUCH_MEMBER);

    // Once the group is deleted, a set check that names it as member answers NO_SUCH_OBJECT
    // instead of a membership result.
    EXPECT_EQ(client->deleteObject(fs2, "MELVA_USERS", OT_GROUP), 0);
    EXPECT_EQ(client->isObjectInSet(fs2, "JNOWAK", OT_USER, "GROUPS_I'M_IN", "MELVA_USERS", OT_GROUP), NO_SUCH_OBJECT);
}

TEST_F(BinderyTest, OnlySupervisorsChangeTheBindery) {
    // An ordinary NDS user in a sub-container, logged in to FS1.
    const NWConnHandle user = open(loginTo("FS1", "JKowalski.Sales.Acme"));
    // Writes are refused with ACCESS_DENIED while lookups on the same connection still succeed.
    EXPECT_EQ(client->createObject(user, "HACKERS", OT_GROUP, 0, 0x31), ACCESS_DENIED);
    NWObjectId id = 0;
    EXPECT_EQ(client->objectId(user, "ADMIN", OT_USER, id), 0) << "reading stays open";
    // Even a supervisor cannot create a name containing the scan wildcard; the result is
    // INVALID_NAME.
    EXPECT_EQ(client->createObject(fs1, "BAD*NAME", OT_GROUP, 0, 0x31), INVALID_NAME);
}

TEST_F(BinderyTest, LoggedInObjectIdNamesTheUser) {
    ConnectionInfo info;
    // loggedInObjectId is a bindery id that objectName resolves back to the login name.
    ASSERT_EQ(client->connectionInfoByHandle(fs2, info), 0);
    std::string name;
    std::uint16_t type = 0;
    ASSERT_EQ(client->objectName(fs2, info.loggedInObjectId, name, type), 0);
    EXPECT_EQ(name, "SUPERVISOR");
}

TEST_F(BinderyTest, PolishNamesSurviveTheStateFile) {
    // The round trip through create, objectId and objectName must return exactly these bytes.
    const std::string name = "KSI\xA5GOWO\x8C\xC6"; // the client's text is Windows-1250
    ASSERT_EQ(client->createObject(fs2, name, OT_GROUP, 0, 0x31), 0);
    NWObjectId id = 0;
    ASSERT_EQ(client->objectId(fs2, name, OT_GROUP, id), 0);
    std::string back;
    std::uint16_t type = 0;
    ASSERT_EQ(client->objectName(fs2, id, back, type), 0);
    EXPECT_EQ(back, name);
    // The database and its write-ahead log together hold what was last written.
    std::string content;
    // A file that does not exist opens as a failed stream and appends nothing, so the search works
    // whether or not the WAL file is present.
    for (const char* file : {"server.db", "server.db-wal"}) {
        std::ifstream in(serverFolder("FS2") / file, std::ios::binary);
        content.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(content.find("KSIĄGOWOŚĆ"), std::string::npos) << "the stored state holds UTF-8";
}
