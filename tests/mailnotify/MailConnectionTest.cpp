// The notifier's mailbox access on the emulated network: user names through NDS and the bindery, the
// RECEIVED folder made when missing (and what is wrong when it cannot be), no mailbox for a connection
// without a user, and postvak --list.

#include "mailnotify/ListCommand.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/MessageFile.h"
#include "mailnotify/TMailConnection.h"
#include "netware/NetWareClient.h"
#include "tests/support/TestNetwork.h"

#include <fstream>
#include <sstream>

namespace kelmo::mailnotify {
namespace {

namespace fs = std::filesystem;
using namespace kelmo::netware;

class MailConnectionTest : public kelmo::netware::testing::TestNetwork {
protected:
    // Object id of the user logged in on ref; EXPECT is not fatal, so a failing call still returns
    // whatever info holds.
    NWObjectId idOf(NWConnRef ref) {
        ConnectionInfo info;
        EXPECT_EQ(client->connectionInfo(ref, info), 0);
        return info.loggedInObjectId;
    }
    // The user's mail directory, as the configuration program makes it.
    fs::path mailbox(const std::string& server, NWObjectId id) {
        // create_directories also makes SYS and MAIL when needed and does nothing if the mailbox
        // already exists.
        const fs::path box = serverFolder(server) / "SYS" / "MAIL" / MailboxName(id);
        fs::create_directories(box);
        return box;
    }
    // Writes a message whose addressee is always "someone" and whose sent and received dates are
    // equal; the returned file name lets a test rename it to mark it read.
    std::string deliver(const fs::path& received, const std::string& from, const std::string& subject,
                        const std::string& sent) {
        TOutgoingMail mail;
        mail.From = from;
        mail.To = "someone";
        mail.Sent = mail.Received = sent;
        mail.Subject = subject;
        return DeliverMessage(received, MessageFileText(mail));
    }
};

TEST_F(MailConnectionTest, ReadsUserNamesThroughNDSAndTheBindery) {
    struct Case {
        const char* server;
        const char* user;
        const char* expectedName;
    };
    // The NDS login keeps its full dotted name, while the bindery user keeps its plain name.
    const Case cases[] = {{"FS1", "JKowalski.Sales.Acme", "JKowalski.Sales.Acme"}, {"FS2", "JNOWAK", "JNOWAK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const NWConnRef ref = loginTo(c.server, c.user);
        TMailConnection connection;
        connection.OpenMailConnection(ref);
        EXPECT_EQ(connection.ServerName(), c.server);
        EXPECT_EQ(connection.UserName(), c.expectedName);
        EXPECT_EQ(connection.CurrentUserId(), idOf(ref));
    }
}

TEST_F(MailConnectionTest, ScansTheReceivedFolderAndMakesItWhenMissing) {
    const NWConnRef ref = loginTo("FS2", "JNOWAK");
    TMailConnection connection;
    connection.OpenMailConnection(ref);
    const fs::path box = mailbox("FS2", idOf(ref));

    // The mailbox exists but not RECEIVED: with true the scan makes it and reports reached with no
    // messages.
    TMailScan scan = connection.ScanMailFolder(ReceivedFolder, true);
    EXPECT_TRUE(scan.Reached);
    EXPECT_TRUE(scan.Messages.empty());
    ASSERT_TRUE(fs::is_directory(box / "RECEIVED"));

    deliver(box / "RECEIVED", "MWISNIEWSKA", "Raport", "2026-12-01 09:00:00");
    const std::string own = deliver(box / "RECEIVED", "JNOWAK", "Kopia", "2026-12-02 09:00:00");
    scan = connection.ScanMailFolder(ReceivedFolder, true);
    ASSERT_EQ(scan.Messages.size(), 2u);
    // Newest first; the user's own message shows DO with its addressee, another's shows OD with
    // the sender padded to 20.
    EXPECT_EQ(scan.Messages[0].Summary, "2026-12-02 09:00:00 DO: someone              - Kopia");
    EXPECT_EQ(scan.Messages[1].Summary, "2026-12-01 09:00:00 OD: MWISNIEWSKA          - Raport");

    // Adding ".MSG" marks the message read: an unread-only scan drops it, a full scan keeps both.
    fs::rename(box / "RECEIVED" / own, box / "RECEIVED" / (own + ".MSG"));
    EXPECT_EQ(connection.ScanMailFolder(ReceivedFolder, true).Messages.size(), 1u);
    EXPECT_EQ(connection.ScanMailFolder(ReceivedFolder, false).Messages.size(), 2u);
}

TEST_F(MailConnectionTest, AMailboxThatCannotBeMadeIsNotReached) {
    const NWConnRef ref = loginTo("FS2", "JNOWAK");
    TMailConnection connection;
    connection.OpenMailConnection(ref);
    // No mail directory: RECEIVED cannot be made inside it.
    const TMailScan scan = connection.ScanMailFolder(ReceivedFolder, true);
    EXPECT_FALSE(scan.Reached);
    EXPECT_TRUE(scan.Messages.empty());
    const std::string folder = MailFolderPath("FS2", idOf(ref), ReceivedFolder);
    // The problem starts with the folder's full path, then the reason.
    EXPECT_TRUE(scan.Problem.starts_with(folder + ": nie można utworzyć katalogu: ")) << scan.Problem;
}

TEST_F(MailConnectionTest, NoUserMeansNoMailboxIsLookedFor) {
    // Attached without a login, the connection has no user, no id and hence no mailbox.
    const NWConnRef ref = attachTo("FS2");
    TMailConnection connection;
    connection.OpenMailConnection(ref);
    EXPECT_EQ(connection.UserName(), "");
    EXPECT_FALSE(connection.CurrentUserId().has_value());
    EXPECT_FALSE(connection.ScanMailFolder(ReceivedFolder, true).Reached);
    // Each entry under SYS/MAIL means something was created for a connection that has no user.
    for (const auto& entry : fs::directory_iterator(serverFolder("FS2") / "SYS" / "MAIL"))
        ADD_FAILURE() << "made " << entry.path();
}

TEST_F(MailConnectionTest, AConnectionThatCannotBeOpenedRaises) {
    TMailConnection connection;
    // An unknown connection reference throws, and the connection stays closed.
    EXPECT_THROW(connection.OpenMailConnection(4711), std::exception);
    EXPECT_FALSE(connection.IsOpen());
}

struct ListRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the list command with string streams in place of stdout and stderr, so code and both
// outputs can be compared.
ListRun RunList(const std::vector<std::string>& params) {
    std::ostringstream out;
    std::ostringstream err;
    ListRun run;
    run.code = RunListCommand(params, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST_F(MailConnectionTest, ListCommandPrintsUnreadMessagesOrFails) {
    // Each RunList is a separate run, so the second call checks the message of the same failure.
    EXPECT_EQ(RunList({"--list"}).code, 2) << "nothing attached";
    EXPECT_EQ(RunList({"--list"}).err, "postvak: stacja nie jest przyłączona do żadnego serwera\n");

    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    const NWConnRef fs1 = loginTo("FS1", "JKowalski.Sales.Acme");
    const fs::path box2 = mailbox("FS2", idOf(fs2));
    // Made here because the command, unlike the scan above, is not asked to create RECEIVED.
    fs::create_directories(box2 / "RECEIVED");
    deliver(box2 / "RECEIVED", "MWISNIEWSKA", "Zam\xF3wienie", "2026-12-01 09:00:00");
    deliver(box2 / "RECEIVED", "SUPERVISOR", "Has\xB3o\x1B]0;przej\xEAty\x07!", "2026-12-03 09:00:00");
    const std::string read = deliver(box2 / "RECEIVED", "SUPERVISOR", "stare", "2026-12-04 09:00:00");
    // The oldest message is marked read, so it must not appear in the listing.
    fs::rename(box2 / "RECEIVED" / read, box2 / "RECEIVED" / (read + ".MSG"));
    mailbox("FS1", idOf(fs1));

    // The lowercase server name still finds FS2; only unread messages are printed, newest first.
    const ListRun listed = RunList({"--list", "/s:fs2"});
    EXPECT_EQ(listed.code, 0);
    // A subject cannot retitle the terminal: its control characters are printed escaped.
    EXPECT_EQ(listed.out, "2026-12-03 09:00:00 OD: SUPERVISOR           - Hasło\\u001b]0;przejęty\\u0007!\n"
                          "2026-12-01 09:00:00 OD: MWISNIEWSKA          - Zamówienie\n");
    EXPECT_EQ(listed.err, "");

    // FS1 has a mailbox with no RECEIVED folder: nothing to list, and still success.
    const ListRun empty = RunList({"--list", "/S:FS1"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "");

    // A server that is not attached fails with code 2 and prints nothing on stdout.
    const ListRun unattached = RunList({"--list", "/S:FS9"});
    EXPECT_EQ(unattached.code, 2);
    EXPECT_EQ(unattached.err, "postvak: Server FS9 nie jest przyłączony\n");
    EXPECT_EQ(unattached.out, "");

    // A mailbox that cannot be made is listed as empty, as the window treats it; stderr says why.
    fs::remove_all(box2);
    fs::create_directories(box2.parent_path());
    // A plain file where the mailbox directory should be makes RECEIVED impossible to create.
    std::ofstream(box2) << "a file where the mailbox should be";
    const ListRun unreachable = RunList({"--list", "/S:FS2"});
    EXPECT_EQ(unreachable.code, 0);
    EXPECT_EQ(unreachable.out, "");
    const std::string folder = MailFolderPath("FS2", idOf(fs2), ReceivedFolder);
    EXPECT_TRUE(unreachable.err.starts_with("postvak: " + folder + ": ")) << unreachable.err;
    EXPECT_TRUE(unreachable.err.ends_with(" (brak wiadomości do pokazania)\n")) << unreachable.err;
}

} // namespace
} // namespace kelmo::mailnotify
