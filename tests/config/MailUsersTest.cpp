// Mail users on the emulated network: the group, memberships, folders and rights, on a fresh server and again.

#include "config/server/MailUsers.h"
#include "netware/CompletionCodes.h"
#include "tests/support/TestNetwork.h"

#include <algorithm>
#include <cstring>

using namespace kelmo::config;
using namespace kelmo::netware;

namespace {

// Fixture logged into FS2 as SUPERVISOR. SetUp keeps two things: the login's connection reference,
// which is passed to ApplyMailUsers and IsMailUser, and a handle opened on it, which the helpers
// below use to query the server directly. TearDown closes that handle before the network is torn
// down.
class MailUsersTest : public kelmo::netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        ref = loginTo("FS2", "SUPERVISOR");
        handle = open(ref);
    }
    void TearDown() override {
        client->closeConnection(handle);
        TestNetwork::TearDown();
    }

    // True only when the server answers NW_OK. Any other answer reads as "not a member", including
    // a missing object, a missing property or a set that was never created.
    bool InSet(const std::string& object, std::uint16_t type, const char* property, const std::string& member,
               std::uint16_t memberType) {
        return client->isObjectInSet(handle, object, type, property, member, memberType) == NW_OK;
    }
    // GROUPS_I'M_IN, GROUP_MEMBERS and SECURITY_EQUALS of one user.
    std::array<bool, 3> Memberships(const std::string& user) {
        // The three flags are compared as one array, so a half-applied state such as {true, false,
        // false} shows at once which link exists and which is missing.
        return {InSet(user, OT_USER, "GROUPS_I'M_IN", MailGroupName, OT_GROUP),
                InSet(MailGroupName, OT_GROUP, "GROUP_MEMBERS", user, OT_USER),
                InSet(user, OT_USER, "SECURITY_EQUALS", MailGroupName, OT_GROUP)};
    }
    NWObjectId Id(const std::string& name, std::uint16_t type) {
        // Starts at 0, so a failed lookup returns 0 after the failure is recorded, and the test
        // goes on to report further mismatches.
        NWObjectId id = 0;
        EXPECT_EQ(client->objectId(handle, name, type, id), NW_OK) << name;
        return id;
    }
    std::uint16_t Rights(const std::string& path, NWObjectId id) {
        // The status of trustees() is not checked. A path that cannot be read gives an empty list,
        // and an id with no entry in the list gives 0 rights.
        std::vector<TrusteeEntry> list;
        client->trustees(handle, path, list);
        const auto found =
            std::find_if(list.begin(), list.end(), [id](const TrusteeEntry& t) { return t.objectId == id; });
        return found == list.end() ? 0 : found->rights;
    }
    std::string Identification() {
        PropertySegment data{};
        bool more = false;
        std::uint8_t flags = 0;
        // Reads segment 1 of the group's IDENTIFICATION property. A failed read returns "?", so
        // the comparison fails with visible text rather than matching an empty value.
        if (client->readPropertyValue(handle, MailGroupName, OT_GROUP, "IDENTIFICATION", 1, data, more, flags) != NW_OK)
            return "?";
        // The segment is taken as text up to its first zero byte.
        return reinterpret_cast<const char*>(data.data());
    }

    NWConnRef ref = 0;
    NWConnHandle handle = 0;
};

TEST_F(MailUsersTest, FirstApplyMakesGroupMembersFolderAndRightsAndASecondChangesNothing) {
    // The SUPERVISOR entry is unticked, so the same apply must leave that account with no
    // memberships while it fully enrolls the ordinary user.
    const std::vector<MailUserChoice> choice = {{"JNOWAK", true}, {"SUPERVISOR", false}};
    // An empty failure list is how ApplyMailUsers reports that every step succeeded.
    EXPECT_EQ(ApplyMailUsers(ref, choice), std::vector<std::string>{});

    const NWObjectId group = Id(MailGroupName, OT_GROUP);
    const NWObjectId user = Id("JNOWAK", OT_USER);
    // The user's folder under SYS:MAIL is named after the user's object id, not the user's name.
    const std::string folder = "SYS:MAIL\\" + MailFolderName(user);
    EXPECT_EQ(Identification(), MailGroupIdentification);
    EXPECT_EQ(Memberships("JNOWAK"), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(Memberships("SUPERVISOR"), (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(IsMailUser(ref, "JNOWAK"));
    EXPECT_FALSE(IsMailUser(ref, "SUPERVISOR"));
    EXPECT_TRUE(std::filesystem::is_directory(serverFolder("FS2") / "SYS" / "MAIL" / MailFolderName(user)));
    EXPECT_EQ(Rights("SYS:MAIL", group), TR_CREATE); // granted on the very first apply
    // The user holds exactly the mask 0xDF on its own folder.
    EXPECT_EQ(Rights(folder, user), 0xDF);

    // A second apply with the same choice reports no failures, and memberships and rights read
    // back unchanged. A repeated apply therefore neither duplicates nor drops anything.
    EXPECT_EQ(ApplyMailUsers(ref, choice), std::vector<std::string>{});
    EXPECT_EQ(Memberships("JNOWAK"), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(Rights("SYS:MAIL", group), TR_CREATE);
    EXPECT_EQ(Rights(folder, user), 0xDF);
}

TEST_F(MailUsersTest, UncheckingRemovesMembershipsButKeepsFolderAndRights) {
    ASSERT_TRUE(ApplyMailUsers(ref, {{"JNOWAK", true}}).empty());
    EXPECT_TRUE(ApplyMailUsers(ref, {{"JNOWAK", false}}).empty());
    const NWObjectId user = Id("JNOWAK", OT_USER);
    EXPECT_EQ(Memberships("JNOWAK"), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(Rights("SYS:MAIL\\" + MailFolderName(user), user), 0xDF);
}

TEST_F(MailUsersTest, HalfAppliedMembershipsHeal) {
    // An apply with an empty choice still sets up the mail group, so the next line can add the
    // group to the user's set.
    ASSERT_TRUE(ApplyMailUsers(ref, {}).empty());
    // Joined the group once, but the later steps never happened.
    ASSERT_EQ(client->addObjectToSet(handle, "JNOWAK", OT_USER, "GROUPS_I'M_IN", MailGroupName, OT_GROUP), NW_OK);
    // Only GROUPS_I'M_IN exists at this point. The apply completes the two missing links instead
    // of failing on the link already present.
    EXPECT_TRUE(ApplyMailUsers(ref, {{"JNOWAK", true}}).empty());
    EXPECT_EQ(Memberships("JNOWAK"), (std::array<bool, 3>{true, true, true}));

    // Now the reverse partial state: only GROUP_MEMBERS and SECURITY_EQUALS remain. Unticking must
    // still remove them even though the first link is already gone.
    ASSERT_EQ(client->deleteObjectFromSet(handle, "JNOWAK", OT_USER, "GROUPS_I'M_IN", MailGroupName, OT_GROUP), NW_OK);
    EXPECT_TRUE(ApplyMailUsers(ref, {{"JNOWAK", false}}).empty());
    EXPECT_EQ(Memberships("JNOWAK"), (std::array<bool, 3>{false, false, false}));

    // This server's SUPERVISOR was made without membership sets: they are made on the way.
    EXPECT_EQ(ApplyMailUsers(ref, {{"SUPERVISOR", true}}), std::vector<std::string>{});
    EXPECT_EQ(Memberships("SUPERVISOR"), (std::array<bool, 3>{true, true, true}));
}

TEST_F(MailUsersTest, FailuresAreAnsweredAsOneListAndAnUnknownUserDoesNotStopTheOthers) {
    // The unknown user NIKT comes first in the list. The ordinary user after it is still fully
    // applied, and the failure for NIKT comes back in the one returned list.
    const auto failures = ApplyMailUsers(ref, {{"NIKT", true}, {"JNOWAK", true}});
    EXPECT_FALSE(failures.empty());
    EXPECT_EQ(Memberships("JNOWAK"), (std::array<bool, 3>{true, true, true}));

    const NWConnRef plain = loginTo("FS2", "JNOWAK"); // the same connection, now without supervisor rights
    (void)plain;
    // After that login the shared connection lacks supervisor rights, so the same kind of apply
    // now returns failures instead of an empty list.
    EXPECT_FALSE(ApplyMailUsers(ref, {{"SUPERVISOR", true}}).empty());
}

TEST(MailFolderName, IsTheIdInHexadecimalWithoutLeadingZeros) {
    // 0x0A0B0C0D becomes "A0B0C0D": the leading zero digit is dropped and the hexadecimal letters
    // are upper case. An id of 1 gives a single digit.
    EXPECT_EQ(MailFolderName(0x0A0B0C0D), "A0B0C0D");
    EXPECT_EQ(MailFolderName(0x1), "1");
    EXPECT_EQ(MailFolderName(0xFFFFFFFE), "FFFFFFFE");
}

TEST_F(MailUsersTest, ListsTheServersUsers) {
    // Only presence is checked. Neither the order nor the number of listed users is asserted.
    const auto users = ListBinderyUsers(ref);
    EXPECT_NE(std::find(users.begin(), users.end(), "JNOWAK"), users.end());
    EXPECT_NE(std::find(users.begin(), users.end(), "SUPERVISOR"), users.end());
}

} // namespace
