/*
 * Tests connection bookkeeping on the emulated network: attach and login, what ScanAttachedServers
 * lists, tree-name padding, NDS detection, logout and detach, the preferred server and tree, and
 * drive mappings. Connection references (NWConnRef) stand for attachments, and handles opened from
 * them are closed on their own. Drives are numbered from 1, so 6 is F: and 26 is Z:.
 * MapServerDrive keeps one letter mapped for the server chosen in a server list, remembered in
 * OwnDrive between calls.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/DriveMapping.h"

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

class ConnectionsTest : public TestNetwork {
protected:
    // The connection a drive letter maps to; 0 when it maps nothing.
    NWConnRef serverOf(int drive) {
        DriveMapping mapping;
        // Any non-zero driveStatus result, such as DRIVE_NOT_IN_USE, counts as unmapped.
        return client->driveStatus(drive, mapping) == 0 ? mapping.connRef : 0;
    }
};

TEST_F(ConnectionsTest, ListsOnlyAuthenticatedConnectionsInOrder) {
    attachTo("FS2"); // attached, never logged in
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    std::vector<ConnectionInfo> list;
    ScanAttachedServers(list);
    // The FS2 attachment is left out because it has not authenticated.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].serverName, "FS1");
    EXPECT_EQ(list[0].connRef, fs1);
    EXPECT_NE(list[0].loggedInObjectId, 0u);

    loginTo("FS2", "JNOWAK");
    ScanAttachedServers(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].serverName, "FS2") << "in the order of the connections, FS2 being attached first";
    // A bindery-only login has an empty tree name.
    EXPECT_TRUE(list[0].treeName.empty());
    EXPECT_EQ(list[1].serverName, "FS1");
}

TEST_F(ConnectionsTest, WrongPasswordOrUnknownUserAuthenticatesNothing) {
    const NWConnRef ref = attachTo("FS2");
    // A wrong password, an unknown user and an empty password all give the same FAILURE code.
    EXPECT_EQ(client->login(ref, "JNOWAK", "zle"), FAILURE);
    EXPECT_EQ(client->login(ref, "NIKT", kelmo::netware::testing::TestPassword), FAILURE);
    EXPECT_EQ(client->login(ref, "JNOWAK", ""), FAILURE);
    // Seeded with 1 so the zero read back proves the call wrote it.
    std::uint32_t state = 1;
    EXPECT_EQ(client->connectionNumber(ref, ConnInfoItem::AuthenticationState, state), 0);
    EXPECT_EQ(state, 0u);
    std::vector<ConnectionInfo> list;
    ScanAttachedServers(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ConnectionsTest, AnAccountWithoutPasswordCannotLogIn) {
    // FS1's SUPERVISOR never got a password.
    const NWConnRef ref = attachTo("FS1");
    // Every password, empty and blank included, is refused.
    for (const char* password : {"", " ", kelmo::netware::testing::TestPassword})
        EXPECT_EQ(client->login(ref, "SUPERVISOR", password), FAILURE) << '"' << password << '"';
    std::uint32_t state = 1;
    EXPECT_EQ(client->connectionNumber(ref, ConnInfoItem::AuthenticationState, state), 0);
    EXPECT_EQ(state, 0u);
}

TEST_F(ConnectionsTest, TreeNameLosesItsPadding) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    std::string padded;
    ASSERT_EQ(client->connectionText(fs1, ConnInfoItem::TreeName, padded), 0);
    // The raw tree name comes back padded to 32 characters. GetTreeName strips the padding, and
    // gives an empty string for a bindery login or an unknown reference instead of raising.
    EXPECT_EQ(padded.size(), 32u);
    EXPECT_EQ(GetTreeName(fs1), "ACME");
    EXPECT_EQ(GetTreeName(loginTo("FS2", "JNOWAK")), "");
    EXPECT_EQ(GetTreeName(9999), "");

    // Trailing underscores are removed, but one is kept when the name is only underscores: "__"
    // becomes "_", while "A_B_" becomes "A_B".
    const std::pair<const char*, const char*> cases[] = {
        {"ACME____", "ACME"}, {"_", "_"}, {"__", "_"}, {"A_B_", "A_B"}, {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StripTreePadding(in), out) << in;
}

TEST_F(ConnectionsTest, TellsNDSConnections) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    EXPECT_TRUE(IsNDSConnection(fs1));
    EXPECT_FALSE(IsNDSConnection(fs2));
    // An unknown reference is reported as not NDS instead of raising.
    EXPECT_FALSE(IsNDSConnection(12345));
    const NWConnHandle handle = open(fs1);
    EXPECT_TRUE(IsNDSConnectionHandle(handle));
    NWConnRef back = 0;
    EXPECT_EQ(client->connRefOfHandle(handle, back), 0);
    EXPECT_EQ(back, fs1);
    EXPECT_EQ(client->closeConnection(handle), 0);
    // A handle closes once; a second close gives INVALID_CONNECTION.
    EXPECT_EQ(client->closeConnection(handle), INVALID_CONNECTION);
}

TEST_F(ConnectionsTest, ARemovedServerBreaksItsConnection) {
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    // Removing the server's folder makes the emulated server vanish, so queries on its connection
    // return an error and the scan drops it.
    std::filesystem::remove_all(serverFolder("FS2"));
    std::uint32_t state = 0;
    EXPECT_NE(client->connectionNumber(fs2, ConnInfoItem::AuthenticationState, state), 0);
    std::vector<ConnectionInfo> list;
    ScanAttachedServers(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ConnectionsTest, LogoutAndDetach) {
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    // Logout keeps the attachment but clears authentication. Only detach removes it, after which
    // the reference is invalid.
    EXPECT_EQ(client->logout(fs2), 0);
    std::uint32_t state = 1;
    EXPECT_EQ(client->connectionNumber(fs2, ConnInfoItem::AuthenticationState, state), 0);
    EXPECT_EQ(state, 0u);
    EXPECT_EQ(client->detach(fs2), 0);
    EXPECT_EQ(client->connectionNumber(fs2, ConnInfoItem::AuthenticationState, state), INVALID_CONNECTION);
}

TEST_F(ConnectionsTest, PreferredServerAndTreeFollowTheFirstLogin) {
    std::string name;
    // Before any login there is no preferred server.
    EXPECT_NE(client->preferredServer(name), 0);
    loginTo("FS1", "Admin.Acme");
    loginTo("FS2", "JNOWAK");
    ASSERT_EQ(client->preferredServer(name), 0);
    // The first server logged into stays preferred after later logins, and its tree becomes the
    // preferred tree.
    EXPECT_EQ(name, "FS1");
    ASSERT_EQ(client->preferredTree(name), 0);
    EXPECT_EQ(name, "ACME");
}

TEST_F(ConnectionsTest, DrivesMapToServers) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    DriveMapping mapping;
    EXPECT_EQ(client->driveStatus(6, mapping), DRIVE_NOT_IN_USE);
    const NWConnHandle handle = open(fs1);
    EXPECT_EQ(client->mapDrive(6, handle, "SYS:"), 0);
    // A letter already in use is not remapped. A volume the server lacks gives VOLUME_NOT_EXIST.
    EXPECT_EQ(client->mapDrive(6, handle, "SYS:PUBLIC"), DRIVE_IN_USE);
    EXPECT_EQ(client->mapDrive(7, handle, "NOVOL:"), VOLUME_NOT_EXIST);
    ASSERT_EQ(client->driveStatus(6, mapping), 0);
    EXPECT_EQ(mapping.connRef, fs1);
    EXPECT_EQ(mapping.path, "SYS:");

    std::string netWarePath;
    NWConnHandle pathHandle = 0;
    // Resolves the drive letter without regard to case and joins the mapped path with the rest as
    // written. It returns a new handle, which the caller closes.
    ASSERT_EQ(client->parseClientPath("f:\\Public", pathHandle, netWarePath), 0);
    EXPECT_EQ(netWarePath, "SYS:Public");
    client->closeConnection(pathHandle);

    EXPECT_EQ(client->deleteDriveMapping(6), 0);
    EXPECT_EQ(client->deleteDriveMapping(6), NO_SUCH_DRIVE_MAPPING);
    // Drives run from 1 to 26; 27 gives INVALID_DRIVE.
    EXPECT_EQ(client->driveStatus(27, mapping), INVALID_DRIVE);
    client->closeConnection(handle);
}

TEST_F(ConnectionsTest, ServerListDriveFollowsTheSelection) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    // With no earlier own drive, the list takes the highest free letter, Z: (26).
    OwnDrive own = MapServerDrive(fs1, {});
    EXPECT_EQ(own.drive, 26);
    EXPECT_EQ(serverOf(26), fs1);

    // FS2 gets a drive of its own elsewhere: the list gives its letter up instead of mapping again.
    const NWConnHandle handle = open(fs2);
    ASSERT_EQ(client->mapDrive(7, handle, "SYS:"), 0);
    own = MapServerDrive(fs2, own);
    EXPECT_EQ(own.drive, 0);
    // Giving up the letter also removes the list's earlier Z: mapping.
    EXPECT_EQ(serverOf(26), 0u);
    EXPECT_EQ(serverOf(7), fs2);

    // With every letter taken nothing is mapped and nothing fails.
    for (int drive = 4; drive <= 26; ++drive)
        client->mapDrive(drive, handle, "SYS:");
    client->deleteDriveMapping(7);
    client->mapDrive(7, handle, "SYS:");
    EXPECT_EQ(MapServerDrive(fs1, {}).drive, 0);
    client->closeConnection(handle);
}

TEST_F(ConnectionsTest, ServerListLeavesALetterTheUserTookOver) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    OwnDrive own = MapServerDrive(fs1, {});
    ASSERT_EQ(own.drive, 26);
    // The user maps Z: to FS2 by hand; choosing FS1 again must not take the letter back.
    const NWConnHandle handle = open(fs2);
    ASSERT_EQ(client->deleteDriveMapping(26), 0);
    ASSERT_EQ(client->mapDrive(26, handle, "SYS:PUBLIC"), 0);
    client->closeConnection(handle);
    // Z: no longer holds the list's own mapping, so the list leaves it alone and takes the next
    // free letter down, Y: (25).
    own = MapServerDrive(fs1, own);
    EXPECT_EQ(serverOf(26), fs2) << "the user's mapping stays";
    EXPECT_EQ(own.drive, 25);
    EXPECT_EQ(serverOf(25), fs1);
    // Moving to FS2, which has Z: now, deletes only the list's own Y:.
    own = MapServerDrive(fs2, own);
    EXPECT_EQ(own.drive, 0);
    EXPECT_EQ(serverOf(25), 0u);
    EXPECT_EQ(serverOf(26), fs2);
}
