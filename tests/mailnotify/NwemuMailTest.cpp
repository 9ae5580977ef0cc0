// nwemu mail send and the demo's mail on the emulated network: the mailbox made as the configuration
// program makes it, messages the notifier reads back, and the errors an operator can make.

#include "base/CommandLine.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/TMailConnection.h"
#include "netware/NetWareClient.h"
#include "tests/support/TestNetwork.h"
#include "tools/nwemu/MailCommand.h"

#include <iostream>
#include <sstream>

namespace kelmo::mailnotify {
namespace {

namespace fs = std::filesystem;
using namespace kelmo::netware;

// Fixture over the test network: the mail tests run nwemu's mail command and the mail connection
// against the base's client, its logins and its server folders.
class NwemuMailTest : public kelmo::netware::testing::TestNetwork {
protected:
    // Runs the command line "mail send" followed by `args` and returns its exit code. What it
    // wrote to the error stream is kept in lastError, and normal output is dropped. A usage error
    // is caught and turned into the same one-line "nwemu: ..." text, so every refusal can be
    // checked the same way.
    int send(const std::vector<std::string>& args) {
        std::vector<std::string> full{"mail", "send"};
        full.insert(full.end(), args.begin(), args.end());
        std::ostringstream out;
        std::ostringstream err;
        try {
            const int code = nwemu::runMailCommand(*client, full, out, err);
            lastError = err.str();
            return code;
        } catch (const base::UsageError& usage) {
            // The program's main reports a usage error as one line and exits with the usage code.
            lastError = std::string("nwemu: ") + usage.what() + "\n";
            return base::ExitUsage;
        }
    }
    // Logs in as `user` on `server` and scans that user's received folder. With unreadOnly false
    // it returns every message. Reached is expected, so an unreachable folder fails the test
    // instead of passing as an empty list.
    TMailList unread(const std::string& server, const std::string& user, bool unreadOnly = true) {
        TMailConnection connection;
        connection.OpenMailConnection(loginTo(server, user));
        TMailScan scan = connection.ScanMailFolder(ReceivedFolder, unreadOnly);
        EXPECT_TRUE(scan.Reached);
        return std::move(scan.Messages);
    }
    // Error output of the most recent send; each call overwrites it.
    std::string lastError;
};

// The recipient is typed in lower case, yet To comes back in the directory's own case. The
// subject's byte above 0x7F must come back unchanged.
TEST_F(NwemuMailTest, SendDeliversAMessageTheNotifierReads) {
    const NWConnRef admin = loginTo("FS1", "Admin.Acme");
    ASSERT_EQ(send({"FS1", "jkowalski.sales.acme", "--from", "Admin.Acme", "--subject", "Zam\xF3wienie", "--notify",
                    "--attach", "A.TXT", "--attach", "B.XLS"}),
              0)
        << lastError;
    const TMailList messages = unread("FS1", "JKowalski.Sales.Acme");
    ASSERT_EQ(messages.size(), 1u);
    const TMailInfo& info = *messages[0].Info;
    // The first message in a fresh mailbox takes this file name.
    EXPECT_EQ(info.FileName, "00000001");
    EXPECT_EQ(info.From, "Admin.Acme");
    EXPECT_EQ(info.To, "JKowalski.Sales.Acme");
    EXPECT_EQ(info.Subject, "Zam\xF3wienie");
    EXPECT_TRUE(info.Notify);
    EXPECT_EQ(info.Attachments, (std::vector<std::string>{"A.TXT", "B.XLS"}));
    // Only the length of the sent time is checked, not its value.
    EXPECT_EQ(info.Sent.size(), 19u);

    // The mailbox carries the user's trustee right, as the configuration program gives it (a supervisor reads
    // the assignments).
    const NWConnRef ref = loginTo("FS1", "JKowalski.Sales.Acme");
    // The user's object id names the mailbox folder through MailboxName.
    ConnectionInfo user;
    ASSERT_EQ(client->connectionInfo(ref, user), 0);
    ASSERT_EQ(client->login(admin, "Admin.Acme", kelmo::netware::testing::TestPassword), 0);
    const NWConnHandle handle = open(admin);
    std::vector<TrusteeEntry> trustees;
    ASSERT_EQ(client->trustees(handle, "SYS:MAIL\\" + MailboxName(user.loggedInObjectId), trustees), 0);
    // The handle is closed before the assertions, so a failed one cannot leave it open.
    client->closeConnection(handle);
    // Exactly one trustee, and it is the mailbox's owner.
    ASSERT_EQ(trustees.size(), 1u);
    EXPECT_EQ(trustees[0].objectId, user.loggedInObjectId);
    EXPECT_EQ(trustees[0].rights, 0xDF);
}

TEST_F(NwemuMailTest, SendRefusesWhatItCannotDeliver) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* error;
    };
    // The three malformed command lines expect exit code 2. The cases the command understands but
    // cannot deliver expect 1.
    const Case cases[] = {
        {{"FS1"}, 2, "nwemu: mail send needs SERVER and USER\n"},
        {{"FS1", "Admin.Acme", "--subject"}, 2, "nwemu: --subject needs a value\n"},
        {{"FS1", "Admin.Acme", "--cc", "x"}, 2, "nwemu: unknown option --cc\n"},
        {{"FS9", "Admin.Acme"}, 1, "nwemu: no server FS9\n"},
        {{"FS2", "NIKT"}, 1, "nwemu: no user NIKT on FS2\n"},
        {{"FS2", "JNOWAK", "--from", "SUPERVISOR"},
         1,
         "nwemu: only a supervisor may send mail in another's name; JNOWAK is logged in to FS2\n"},
        {{"FS1", "Admin.Acme"},
         1,
         "nwemu: the workstation is not logged in to FS1 (nwemu login FS1 USER): mail is sent as the user logged "
         "in\n"},
    };
    // The workstation is logged in to FS2 only, as an ordinary user. So the FS1 case fails for
    // want of a login, and the --from case fails because that user is no supervisor.
    loginTo("FS2", "JNOWAK");
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.args), c.code) << c.error;
        // Only the first line of lastError is compared. When there is no newline, find gives npos,
        // npos + 1 wraps to 0, and the empty substring makes the expectation fail.
        EXPECT_EQ(lastError.substr(0, lastError.find('\n') + 1), c.error);
    }
    // No refused send may leave anything in FS2's mail folder, and each leftover entry is reported
    // by name.
    for (const auto& entry : fs::directory_iterator(serverFolder("FS2") / "SYS" / "MAIL"))
        ADD_FAILURE() << "made " << entry.path();
}

TEST_F(NwemuMailTest, AUserSendsInItsOwnNameIntoAMailFolderThatIsNoLink) {
    loginTo("FS2", "JNOWAK");
    // Without --from, the message is sent as the logged-in user. Giving that same user in lower
    // case is also accepted.
    ASSERT_EQ(send({"FS2", "SUPERVISOR", "--subject", "Raport"}), 0) << lastError;
    ASSERT_EQ(send({"FS2", "SUPERVISOR", "--from", "jnowak"}), 0) << lastError;
    const TMailList messages = unread("FS2", "SUPERVISOR");
    ASSERT_EQ(messages.size(), 2u);
    // The sender is stored in the server's own case, not as it was typed.
    EXPECT_EQ(messages[0].Info->From, "JNOWAK");
    // A mail folder that is a link to somewhere else on this machine takes nothing.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    NWObjectId id = 0;
    // The object id is looked up over a supervisor connection and then names the mailbox path that
    // is replaced.
    const NWConnHandle handle = open(loginTo("FS2", "SUPERVISOR"));
    ASSERT_EQ(client->objectId(handle, "JNOWAK", OT_USER, id), 0);
    client->closeConnection(handle);
    // The recipient's mailbox becomes a symbolic link to a folder outside the server's tree. The
    // send must then fail with exit code 1, and the outside folder must stay empty.
    fs::create_directory_symlink(elsewhere, serverFolder("FS2") / "SYS" / "MAIL" / MailboxName(id));
    EXPECT_EQ(send({"FS2", "JNOWAK"}), 1);
    EXPECT_NE(lastError.find("is a link"), std::string::npos) << lastError;
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(NwemuMailTest, DemoMailIsPartlyRead) {
    // Fills the demo users' mailboxes, and each listed user must then have at least one unread
    // message.
    nwemu::seedDemoMail(*client);
    const std::pair<const char*, const char*> users[] = {
        {"FS1", "Admin.Acme"}, {"FS1", "JKowalski.Sales.Acme"}, {"FS2", "JNOWAK"}};
    for (const auto& [server, user] : users) {
        SCOPED_TRACE(user);
        const TMailList all = unread(server, user, false);
        const TMailList fresh = unread(server, user, true);
        EXPECT_FALSE(fresh.empty());
        EXPECT_GE(all.size(), fresh.size());
    }
    // On FS1 the administrator has three messages, of which only one is unread.
    EXPECT_EQ(unread("FS1", "Admin.Acme", false).size(), 3u);
    EXPECT_EQ(unread("FS1", "Admin.Acme", true).size(), 1u);
}

} // namespace
} // namespace kelmo::mailnotify
