/*
 * Tests the emulated NetWare file-rights checks as seen from a workstation client. They cover who
 * may read, write, create, list or change trustees on which paths, how assignments are inherited
 * and replaced, and how refusals, locks and damaged state files are reported. The fixture adds
 * MWISNIEWSKA and the STAFF group on FS2, logs the shared FS2 connection in as SUPERVISOR, keeps a
 * supervisor handle open on it and seeds mailbox, system, login, configuration and menu files.
 * Tests then switch the one connection between users with actAs and give rights through grant, so
 * the order of those calls decides whose rights each check meets.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/ConfigFile.h"
#include "netware/MailboxName.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/ServerState.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
using kelmo::netware::testing::TestPassword;
namespace fs = std::filesystem;
using kelmo::netware::emulation::EmulatedNetWare;
using kelmo::netware::emulation::NetworkAdmin;
// Local alias of the emulation's all-rights mask, used where a user without Access control asks
// for every right at once.
constexpr std::uint16_t AllRightsForTest = kelmo::netware::emulation::AllRights;

class FileRightsTest : public TestNetwork {
protected:
    // Builds the users, group, ids and files every test relies on; every step is asserted, so a
    // failure stops setup at that step.
    void SetUp() override {
        TestNetwork::SetUp();
        NetworkAdmin admin(client->network());
        // The password is set so actAs can log this user in later with TestPassword.
        admin.addUser("FS2", "MWISNIEWSKA", false);
        admin.setPassword("FS2", "MWISNIEWSKA", TestPassword);
        admin.addGroup("FS2", "STAFF");
        // STAFF membership is what lets MWISNIEWSKA read through a group grant in
        // GroupsEquivalencesAndContainersCount.
        admin.addMember("FS2", "STAFF", "MWISNIEWSKA");
        // fs2 is the connection that actAs logs in and out; supervisor is a handle opened on it
        // while SUPERVISOR is logged in, and grant keeps using it.
        fs2 = loginTo("FS2", "SUPERVISOR");
        supervisor = open(fs2);
        ASSERT_EQ(client->objectId(supervisor, "JNOWAK", OT_USER, jnowak), 0);
        ASSERT_EQ(client->objectId(supervisor, "STAFF", OT_GROUP, staff), 0);
        // Built from JNOWAK's object id, so it must follow the lookup above; mailbox is the UNC
        // form for file calls, mailboxFolder the NetWare path for handle calls.
        mailbox = "\\\\FS2\\SYS\\MAIL\\" + MailboxName(jnowak);
        mailboxFolder = MailboxNetWarePath(jnowak);
        // The folder must exist before MSG1 can be written into it, as PUBLIC\MENU must before
        // VELDAR.MNU.
        ASSERT_EQ(client->createDirectory(supervisor, 0, mailboxFolder, 0xFF), 0);
        ASSERT_EQ(client->writeFile(mailbox + "\\MSG1", "Subject: x\r\n"), 0);
        // StartUpFileNeedsConsoleRights checks that this exact content survives a refused edit.
        ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "mount all\r\n"), 0);
        ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", "x"), 0);
        ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\ETC\\telsrv.cfg", "password=tajne\r\n"), 0);
        ASSERT_EQ(client->createDirectory(supervisor, 0, "SYS:PUBLIC\\MENU", 0xFF), 0);
        ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\PUBLIC\\MENU\\VELDAR.MNU", "menu"), 0);
    }
    void TearDown() override {
        // The extra handle is closed before the base teardown runs.
        client->closeConnection(supervisor);
        TestNetwork::TearDown();
    }

    // Logs the workstation's FS2 connection in as the user; an empty name logs it out.
    void actAs(const std::string& user) {
        // A failed ASSERT here ends only this helper, not the calling test, which carries on with
        // the next step.
        if (user.empty())
            ASSERT_EQ(client->logout(fs2), 0);
        else
            ASSERT_EQ(client->login(fs2, user, TestPassword), 0);
    }
    // The supervisor's assignment (the supervisor's handle stays open across logins of the connection).
    void grant(const std::string& path, NWObjectId object, std::uint16_t rights) {
        // The connection is left logged in as SUPERVISOR, so callers must actAs again before
        // checking a user's rights, as the tests do after each grant.
        actAs("SUPERVISOR");
        ASSERT_EQ(client->addTrustee(supervisor, 0, path, object, rights), 0) << path;
    }

    NWConnRef fs2 = 0;
    NWConnHandle supervisor = 0;
    // Object ids looked up in SetUp and used as trustees in grants.
    NWObjectId jnowak = 0, staff = 0;
    std::string mailbox;       // UNC
    std::string mailboxFolder; // NetWare path
};

TEST_F(FileRightsTest, WhoReadsAndWritesWhat) {
    // Each row gives a user, a path and the expected read and write codes. Rows run in order
    // against the same files, so a successful write changes what later rows find. A missing file
    // reads as INVALID_PATH, while writing it needs the Create right, and an empty user means the
    // connection is logged out.
    const struct {
        const char* user;
        std::string path;
        NWCCode read;
        NWCCode write;
    } cases[] = {
        {"JNOWAK", mailbox + "\\MSG1", NW_OK, NW_OK}, // the owner of a mail folder
        {"MWISNIEWSKA", mailbox + "\\MSG1", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"SUPERVISOR", mailbox + "\\MSG1", NW_OK, NW_OK},
        {"JNOWAK", "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"SUPERVISOR", "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", NW_OK, NW_OK},
        {"JNOWAK", "\\\\FS2\\SYS\\ETC\\telsrv.cfg", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"JNOWAK", "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", NW_OK, NO_OPEN_PRIVILEGE},
        {"JNOWAK", "\\\\FS2\\SYS\\PUBLIC\\MENU\\VELDAR.MNU", NW_OK, NO_OPEN_PRIVILEGE}, // inherited
        {"JNOWAK", "\\\\FS2\\SYS\\LOGIN\\MISSING", INVALID_PATH, NO_CREATE_PRIVILEGE},
        {"JNOWAK", "\\\\FS2\\SYS\\HOME\\JNOWAK\\NOTE.TXT", INVALID_PATH, NW_OK}, // its home folder
        // Written by its owner the line before.
        {"MWISNIEWSKA", "\\\\FS2\\SYS\\HOME\\JNOWAK\\NOTE.TXT", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"MWISNIEWSKA", "\\\\FS2\\SYS\\HOME\\JNOWAK\\NEW.TXT", NO_OPEN_PRIVILEGE, NO_CREATE_PRIVILEGE},
        {"", "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG", NW_OK, NO_OPEN_PRIVILEGE},
        {"", "\\\\FS2\\SYS\\PUBLIC\\MENU\\VELDAR.MNU", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"", mailbox + "\\MSG1", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        // The volume spelled with its colon, or another spelling of a path, is the same place.
        {"MWISNIEWSKA", "\\\\FS2\\SYS:\\MAIL\\" + MailboxName(jnowak) + "\\MSG1", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"JNOWAK", "\\\\FS2\\sys:\\SYSTEM\\AUTOEXEC.NCF", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
        {"JNOWAK", "//FS2/SYS/PUBLIC/../SYSTEM/AUTOEXEC.NCF", NO_OPEN_PRIVILEGE, NO_OPEN_PRIVILEGE},
    };
    for (const auto& c : cases) {
        // The login is switched before each row, so every row is checked with exactly that user's
        // rights.
        actAs(c.user);
        std::string content;
        EXPECT_EQ(client->readFile(c.path, content), c.read) << c.user << " reads " << c.path;
        EXPECT_EQ(client->writeFile(c.path, "changed"), c.write) << c.user << " writes " << c.path;
        std::string host;
        // The host path follows the read result, except for a missing path, which still resolves:
        // for LOGIN\MISSING the read code INVALID_PATH becomes an expected NW_OK.
        EXPECT_EQ(client->localPath(c.path, host), c.read == INVALID_PATH ? NW_OK : c.read) << c.user << " " << c.path;
        // A program that writes the host file itself (configuration tools, the uninstaller) asks for a path to
        // write: the same refusals as writeFile, also after a logout.
        std::optional<WritableHostPath> writable;
        EXPECT_EQ(client->localPathForWriting(c.path, writable), c.write) << c.user << " " << c.path;
        // A writable host path is handed out only when writing is allowed.
        EXPECT_EQ(writable.has_value(), c.write == NW_OK);
    }
}

// Each refusal leaves a detail text in failureDetail that names the right that was missing.
TEST_F(FileRightsTest, RefusalsSayWhichRightIsMissing) {
    actAs("JNOWAK");
    std::string content;
    ASSERT_EQ(client->readFile("\\\\FS2\\SYS\\ETC\\telsrv.cfg", content), NO_OPEN_PRIVILEGE);
    EXPECT_NE(client->failureDetail().find("Read right"), std::string::npos) << client->failureDetail();
    ASSERT_EQ(client->writeFile("\\\\FS2\\SYS\\LOGIN\\NEW.CFG", "x"), NO_CREATE_PRIVILEGE);
    EXPECT_NE(client->failureDetail().find("Create right"), std::string::npos) << client->failureDetail();
    // A folder the user can see is there already, whoever may make folders; the reason of a refusal survives
    // the closing of the handle it came through.
    const NWConnHandle handle = open(fs2);
    // An existing folder is reported as FILE_EXISTS even though JNOWAK has no Create right in
    // SYS:PUBLIC; only a new folder gets NO_CREATE_PRIVILEGE.
    EXPECT_EQ(client->createDirectory(handle, 0, "SYS:PUBLIC", 0xFF), FILE_EXISTS);
    EXPECT_EQ(client->createDirectory(handle, 0, "SYS:PUBLIC\\KELMO", 0xFF), NO_CREATE_PRIVILEGE);
    client->closeConnection(handle);
    // The detail is read after the handle is closed, so closing must not clear it.
    EXPECT_NE(client->failureDetail().find("Create right is needed there"), std::string::npos)
        << client->failureDetail();
    actAs("");
    ASSERT_EQ(client->readFile("\\\\FS2\\SYS\\PUBLIC\\MENU\\VELDAR.MNU", content), NO_OPEN_PRIVILEGE);
    // After logout the detail names the missing login rather than a missing right.
    EXPECT_NE(client->failureDetail().find("not logged in"), std::string::npos) << client->failureDetail();
}

TEST_F(FileRightsTest, AssignmentsAreInheritedUntilALowerOneReplacesThem) {
    const std::string cfg = "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG";
    const std::string sub = "\\\\FS2\\SYS\\LOGIN\\SUB\\A.TXT";
    // The connection is still SUPERVISOR from SetUp, so these setup calls succeed.
    ASSERT_EQ(client->createDirectory(supervisor, 0, "SYS:LOGIN\\SUB", 0xFF), 0);
    ASSERT_EQ(client->writeFile(sub, "a"), 0);
    // This assignment on LOGIN gives JNOWAK write access to VELDAR.CFG, which the first test's
    // table showed as refused without it.
    grant("SYS:LOGIN", jnowak, TR_READ | TR_WRITE | TR_FILE_SCAN);
    // The Read-only assignment on SUB takes the place of the LOGIN one for everything below SUB
    // instead of adding to it.
    grant("SYS:LOGIN\\SUB", jnowak, TR_READ);
    actAs("JNOWAK");
    EXPECT_EQ(client->writeFile(cfg, "y"), NW_OK);
    EXPECT_EQ(client->writeFile(sub, "b"), NO_OPEN_PRIVILEGE) << "the lower assignment replaces the inherited one";
    std::string content;
    EXPECT_EQ(client->readFile(sub, content), NW_OK);
    // A file's own assignment counts like a folder's.
    grant("SYS:LOGIN\\SUB\\A.TXT", jnowak, TR_WRITE | TR_READ);
    actAs("JNOWAK");
    EXPECT_EQ(client->writeFile(sub, "b"), NW_OK);
}

TEST_F(FileRightsTest, GroupsEquivalencesAndContainersCount) {
    const std::string telsrv = "\\\\FS2\\SYS\\ETC\\telsrv.cfg";
    std::string content;
    // The grant goes to the group, not to any user.
    grant("SYS:ETC", staff, TR_READ);
    actAs("MWISNIEWSKA");
    EXPECT_EQ(client->readFile(telsrv, content), NW_OK) << "a member of STAFF";
    actAs("JNOWAK");
    // JNOWAK is not yet in STAFF, so the group grant gives it nothing.
    EXPECT_EQ(client->readFile(telsrv, content), NO_OPEN_PRIVILEGE);
    NetworkAdmin(client->network()).addMember("FS2", "STAFF", "JNOWAK");
    // No new login is needed: the membership added just before counts for the connection that is
    // already logged in.
    EXPECT_EQ(client->readFile(telsrv, content), NW_OK) << "a new member, at once";
    // The Supervisor right grants all rights below it.
    grant("SYS:SYSTEM", jnowak, TR_SUPERVISOR);
    actAs("JNOWAK");
    EXPECT_EQ(client->writeFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "x"), NW_OK);
    // On an NDS server a user counts as each container above it.
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnHandle admin = open(fs1);
    NWDSContext context = 0;
    ASSERT_EQ(client->createContext(context), 0);
    NWObjectId sales = 0;
    // The container's id comes from the NDS context, not from the bindery lookup used on FS2.
    ASSERT_EQ(client->mapNameToId(context, "Sales.Acme", sales), 0);
    client->freeContext(context);
    ASSERT_EQ(client->writeFile("\\\\FS1\\SYS\\ETC\\PLAN.TXT", "plan"), 0);
    // The Read right is given to the container Sales.Acme, not to any user.
    ASSERT_EQ(client->addTrustee(admin, 0, "SYS:ETC", sales, TR_READ), 0);
    client->closeConnection(admin);
    // JKowalski lies below Sales.Acme, so the container's Read right is enough for it.
    ASSERT_EQ(client->login(fs1, "JKowalski.Sales.Acme", TestPassword), 0);
    EXPECT_EQ(client->readFile("\\\\FS1\\SYS\\ETC\\PLAN.TXT", content), NW_OK);
}

// Listing or changing trustees needs Access control on the path; without it both answer
// NO_MODIFY_PRIVILEGE.
TEST_F(FileRightsTest, TrusteesAreChangedAndShownOnlyWithAccessControl) {
    actAs("JNOWAK");
    NWConnHandle handle = open(fs2);
    std::vector<TrusteeEntry> list;
    EXPECT_EQ(client->trustees(handle, "SYS:LOGIN", list), NO_MODIFY_PRIVILEGE);
    EXPECT_EQ(client->addTrustee(handle, 0, "SYS:SYSTEM", jnowak, AllRightsForTest), NO_MODIFY_PRIVILEGE);
    // In its home folder the user has Access control: it may share it, but not hand out Supervisor.
    EXPECT_EQ(client->addTrustee(handle, 0, "SYS:HOME\\JNOWAK", staff, TR_READ), NW_OK);
    EXPECT_EQ(client->addTrustee(handle, 0, "SYS:HOME\\JNOWAK", staff, TR_SUPERVISOR), NO_MODIFY_PRIVILEGE);
    EXPECT_EQ(client->trustees(handle, "SYS:HOME\\JNOWAK", list), NW_OK);
    // Listing the home folder rests on the same Access control; two entries are expected there.
    EXPECT_EQ(list.size(), 2u);
    actAs("");
    EXPECT_EQ(client->trustees(handle, "SYS:LOGIN", list), NO_MODIFY_PRIVILEGE) << "not logged in";
    actAs("SUPERVISOR");
    // The same handle that was refused while logged out succeeds now: trustee checks follow
    // whoever is logged in on the connection at the time of the call.
    EXPECT_EQ(client->trustees(handle, "SYS:LOGIN", list), NW_OK);
    client->closeConnection(handle);
}

TEST_F(FileRightsTest, OthersCannotListOrCreateInAMailbox) {
    // An extra mailbox folder, made by the supervisor, that must not show up in MWISNIEWSKA's
    // listing below.
    ASSERT_EQ(client->createDirectory(supervisor, 0, MailboxNetWarePath(2), 0xFF), 0);
    NWObjectId own = 0;
    ASSERT_EQ(client->objectId(supervisor, "MWISNIEWSKA", OT_USER, own), 0);
    ASSERT_EQ(client->createDirectory(supervisor, 0, MailboxNetWarePath(own), 0xFF), 0);
    actAs("MWISNIEWSKA");
    NWConnHandle handle = open(fs2);
    NWDirHandle dh = 0;
    // Another user's mailbox can be neither opened for searching nor written into.
    EXPECT_EQ(client->allocateDirHandle(handle, mailboxFolder, NW_NS_DOS, dh), NO_SEARCH_PRIVILEGE);
    EXPECT_EQ(client->createDirectory(handle, 0, mailboxFolder + "\\X", 0xFF), NO_CREATE_PRIVILEGE);
    EXPECT_EQ(client->createDirectory(handle, 0, MailboxNetWarePath(own) + "\\RECEIVED", 0xFF), NW_OK);
    // SYS:MAIL leads to the user's own folder, and shows that one only.
    ASSERT_EQ(client->allocateDirHandle(handle, "SYS:MAIL", NW_NS_DOS, dh), NW_OK);
    std::vector<std::string> names;
    DirEntry entry;
    // The scan starts at sequence -1 and carries the sequence from call to call; the loop ends at
    // the first result other than NW_OK. SA_SUBDIR_ONLY asks for folders only.
    for (std::int32_t sequence = -1;
         client->scanDirEntries(handle, dh, NW_NS_DOS, SA_SUBDIR_ONLY, sequence, "*", entry) == NW_OK;)
        names.push_back(entry.name);
    // Three mailbox folders exist at this point, yet only the user's own one is listed.
    EXPECT_EQ(names, std::vector<std::string>{MailboxName(own)});
    client->closeConnection(handle);
}

TEST_F(FileRightsTest, ADirectoryHandleEndsWithItsLogin) {
    actAs("JNOWAK");
    NWConnHandle handle = open(fs2);
    NWDirHandle dh = 0;
    // The handle is allocated while JNOWAK, who owns the mailbox, is logged in.
    ASSERT_EQ(client->allocateDirHandle(handle, mailboxFolder, NW_NS_DOS, dh), NW_OK);
    actAs("");
    DirEntry entry;
    std::int32_t sequence = -1;
    // After logout the handle still exists but no longer lets anyone scan.
    EXPECT_EQ(client->scanDirEntries(handle, dh, NW_NS_DOS, SA_SUBDIR_FILES, sequence, "*", entry),
              NO_SEARCH_PRIVILEGE);
    actAs("MWISNIEWSKA");
    EXPECT_EQ(client->scanDirEntries(handle, dh, NW_NS_DOS, SA_SUBDIR_FILES, sequence, "*", entry), NO_SEARCH_PRIVILEGE)
        << "another user's login does not inherit the handle";
    actAs("JNOWAK");
    // Logging back in as the owner makes the same handle work again.
    EXPECT_EQ(client->scanDirEntries(handle, dh, NW_NS_DOS, SA_SUBDIR_FILES, sequence, "*", entry), NW_OK);
    EXPECT_EQ(entry.name, "MSG1");
    client->closeConnection(handle);
}

TEST_F(FileRightsTest, DrivesLeadOnlyWhereTheUserCanGo) {
    actAs("JNOWAK");
    NWConnHandle handle = open(fs2);
    // A folder the user may not reach is answered as a path that does not exist, not as a missing
    // right.
    EXPECT_EQ(client->mapDrive(20, handle, "SYS:SYSTEM"), INVALID_PATH);
    // Drive 20 is free again after the refusal above, so it can be mapped here.
    EXPECT_EQ(client->mapDrive(20, handle, "SYS:"), NW_OK) << "the volume leads to LOGIN, PUBLIC and the home folder";
    EXPECT_EQ(client->mapDrive(21, handle, "SYS:PUBLIC"), NW_OK);
    client->closeConnection(handle);
}

TEST_F(FileRightsTest, StartUpFileNeedsConsoleRights) {
    actAs("JNOWAK");
    std::string failure;
    // The update is refused while JNOWAK is logged in, and its failure text says that rights are
    // lacking.
    EXPECT_FALSE(UpdateConfigFile(fs2, "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "Set Time Zone", false, "CET", failure));
    EXPECT_NE(failure.find("sufficient rights"), std::string::npos) << failure;
    actAs("SUPERVISOR");
    std::string content;
    ASSERT_EQ(client->readFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", content), 0);
    // The refused update left the file untouched.
    EXPECT_EQ(content, "mount all\r\n");
    EXPECT_TRUE(UpdateConfigFile(fs2, "\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", "Set Time Zone", false, "CET", failure))
        << failure;
}

TEST_F(FileRightsTest, AFileLockedByOneProgramIsRefusedToAnother) {
    // A second emulated workstation on the same network folder, standing for another program.
    EmulatedNetWare other(dir / "network", dir / "workstation.json");
    const std::string file = "\\\\FS2\\SYS\\LOGIN\\VELDAR.CFG";
    ASSERT_EQ(client->lockFile(file), 0);
    // The path spelled in lower case locks the same file, and taking the held lock again succeeds.
    EXPECT_EQ(client->lockFile("\\\\fs2\\sys\\login\\veldar.cfg"), 0) << "locking again is no fault";
    std::string content;
    EXPECT_EQ(other.readFile(file, content), FILE_LOCKED);
    EXPECT_EQ(other.writeFile(file, "theirs"), FILE_LOCKED);
    EXPECT_EQ(other.lockFile(file), FILE_LOCKED);
    EXPECT_EQ(client->writeFile(file, "mine"), 0) << "the holder works on";
    EXPECT_EQ(other.readFile("\\\\FS2\\SYS\\SYSTEM\\AUTOEXEC.NCF", content), 0) << "other files stay open";
    // A program cannot release a lock that it does not hold.
    EXPECT_EQ(other.unlockFile(file), INVALID_PARAMETER);
    ASSERT_EQ(client->unlockFile(file), 0);
    EXPECT_EQ(other.readFile(file, content), 0);
    // Once the lock is released the other program sees the holder's last write.
    EXPECT_EQ(content, "mine");
    EXPECT_EQ(other.lockFile(file), 0);
    // Lock ownership has now moved over, so the first client is refused in turn.
    EXPECT_EQ(client->writeFile(file, "x"), FILE_LOCKED);
}

TEST_F(FileRightsTest, DamagedOrHandEditedStateIsReportedWithItsFile) {
    // A JSON state file put into the server's folder is imported on the next use; a bad one is refused.
    const fs::path state = serverFolder("FS1") / "server.json";
    std::string text;
    // Takes FS1's state as indented JSON text, so that single fields can be edited as text.
    client->network().read("FS1", [&](const emulation::ServerState& s) { text = s.toJson().dump(2); });
    // 13 is the length of "name": "SYS", so each replace below swaps exactly that text for a bad
    // name.
    const auto at = text.find("\"name\": \"SYS\"");
    ASSERT_NE(at, std::string::npos);
    const struct {
        std::string content;
        const char* what;
    } cases[] = {
        {std::string(text).replace(at, 13, "\"name\": \"..\""), "invalid volume name"},
        {std::string(text).replace(at, 13, "\"name\": \"A/B\""), "invalid volume name"},
        {"{ not json", "not valid JSON"},
        {"{}", ""},
    };
    NetworkAdmin admin(client->network());
    const NWConnHandle fs1 = open(loginTo("FS1", "Admin.Acme"));
    for (const auto& c : cases) {
        // The edited state is dropped into the server folder, where the next use imports it.
        writeFile(state, c.content);
        try {
            // Any admin call triggers the import; it must throw, so reaching the next line fails
            // the case.
            admin.addVolume("FS1", "VOL2", false);
            ADD_FAILURE() << c.what;
        } catch (const std::exception& e) {
            // The message must name the state file as well as the reason.
            EXPECT_NE(std::string(e.what()).find(state.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
        int number = 0;
        // After a refused import the open FS1 handle no longer answers for SYS.
        EXPECT_NE(client->volumeNumber(fs1, "SYS", number), NW_OK);
    }
    // Valid JSON, but an array instead of an object.
    writeFile(dir / "workstation.json", "[1, 2]");
    try {
        client->workstation().read();
        ADD_FAILURE() << "a damaged workstation file read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "workstation.json").string()), std::string::npos) << e.what();
    }
}
