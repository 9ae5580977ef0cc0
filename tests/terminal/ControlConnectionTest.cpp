/*
 * Drives TControlConnection against a ScriptedPeer, a local server whose script reads the
 * terminal's 4-byte commands and writes replies, often split into pieces. Each test opens the
 * connection with Open, sends commands and checks the blocking receive calls (ReceiveString,
 * ReceiveReply, ReceiveStringList) against what the script wrote. Errors records the errorOccurred
 * and closed signals, so a test can check how a failure was reported and that it was not reported
 * twice. The last tests check host-text parsing and the mapping of socket errors to codes without
 * any peer.
 */
#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/session/TControlConnection.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

using namespace kelmo::terminal;

namespace {
// Keeps every errorOccurred code and message and every closed flag in arrival order; tests poll
// these vectors with WaitUntil, so a signal delivered after the failing call has returned is still
// seen.
struct Errors {
    std::vector<std::pair<int, QString>> seen;
    // One entry per closed signal, holding its byPeer flag.
    std::vector<bool> closes;
    void Watch(TControlConnection& connection) {
        QObject::connect(&connection, &TControlConnection::errorOccurred,
                         [this](int code, const QString& message) { seen.emplace_back(code, message); });
        QObject::connect(&connection, &TControlConnection::closed, [this](bool byPeer) { closes.push_back(byPeer); });
    }
};

// Connects by "address:port" host text and waits for IsOpen; a false result means WaitUntil gave
// up, which every caller turns into a fatal assertion.
bool Open(TControlConnection& connection, quint16 port) {
    connection.ConnectToHost(QStringLiteral("127.0.0.1:%1").arg(port));
    return WaitUntil([&] { return connection.IsOpen(); });
}
} // namespace

// The peer splits a counted string into pieces of 1, 5 and the remaining bytes, and a reply word
// into 3 and 1, so both receive calls must keep reading until the whole value is in rather than
// taking what one read gives.
TEST(ControlConnection, ReadsReplyWordsAndStringsArrivingInPieces) {
    ScriptedPeer peer([](ScriptedPeer::Link& link) {
        EXPECT_EQ(link.Read(4), Command(cmdGetServerInfo, 0));
        const std::string reply = Counted("Serwer testowy");
        link.Write(reply.substr(0, 1));
        link.WaitUntilRead();
        link.Write(reply.substr(1, 5));
        link.WaitUntilRead();
        link.Write(reply.substr(6));
        EXPECT_EQ(link.Read(4), Command(cmdPassword, 0));
        // An empty counted string is only its two length bytes on the wire, hence Read(2).
        EXPECT_EQ(link.Read(2), Counted(""));
        const std::string word = Reply(-2);
        link.Write(word.substr(0, 3));
        link.WaitUntilRead();
        link.Write(word.substr(3));
    });
    TControlConnection connection;
    ASSERT_TRUE(Open(connection, peer.Port()));
    ASSERT_TRUE(connection.SendCommand(cmdGetServerInfo, 0));
    bool ok = false;
    EXPECT_EQ(connection.ReceiveString(&ok), "Serwer testowy");
    EXPECT_TRUE(ok);
    ASSERT_TRUE(connection.SendCommand(cmdPassword, 0));
    ASSERT_TRUE(connection.SendString(""));
    EXPECT_EQ(connection.ReceiveReply(), std::optional<std::int32_t>(-2));
}

// The 2000 characters are more than MaxCountedString, so ReceiveString returns only the first
// MaxCountedString of them, yet it must consume all 2000 for the reply word 7 written right after
// to be read next.
TEST(ControlConnection, LongStringIsCutAfterBeingReadToItsEnd) {
    const std::string longText(2000, 'x');
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        link.Read(4);
        link.Write(Counted(longText) + Reply(7));
    });
    TControlConnection connection;
    ASSERT_TRUE(Open(connection, peer.Port()));
    connection.SendCommand(cmdStationInfo, 0);
    bool ok = false;
    const std::string text = connection.ReceiveString(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, std::string(MaxCountedString, 'x'));
    // The stream stays in step: the next word is the one after the whole string.
    EXPECT_EQ(connection.ReceiveReply(), std::optional<std::int32_t>(7));
}

TEST(ControlConnection, PeerClosingMidStringOrMidWordGivesNothing) {
    // Two truncated replies, after which the script ends: the first 5 bytes of an 8-character
    // counted string (2 length bytes and 3 of the text), and a single byte of a reply word.
    for (const std::string& partial : {Counted("abcdefgh").substr(0, 5), std::string("\x01", 1)}) {
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            link.Read(4);
            link.Write(partial);
        });
        TControlConnection connection;
        Errors errors;
        errors.Watch(connection);
        ASSERT_TRUE(Open(connection, peer.Port()));
        connection.SendCommand(cmdGetServerInfo, 0);
        // ok starts true, so the check below proves that ReceiveString clears it on failure.
        bool ok = true;
        EXPECT_EQ(connection.ReceiveString(&ok), "");
        EXPECT_FALSE(ok);
        // Once the peer has closed, a further receive gives no value.
        EXPECT_FALSE(connection.ReceiveReply().has_value());
        ASSERT_TRUE(WaitUntil([&] { return !errors.closes.empty(); }));
        EXPECT_TRUE(errors.closes.front()); // closed by the peer
    }
}

// The first list ends at its empty string; the second ends when the peer closes after 4 bytes of
// the next entry (2 length bytes and 2 characters), keeping only the complete entry "C,1:4".
TEST(ControlConnection, StringListEndsAtTheEmptyStringOrAFailedRead) {
    ScriptedPeer peer([](ScriptedPeer::Link& link) {
        link.Read(4);
        link.Write(Counted("A,1:2") + Counted("B,1:3") + Counted(""));
        link.Read(4);
        link.Write(Counted("C,1:4") + Counted("D,1:5").substr(0, 4));
    });
    TControlConnection connection;
    ASSERT_TRUE(Open(connection, peer.Port()));
    connection.SendCommand(cmdGetStationList, 0);
    EXPECT_EQ(connection.ReceiveStringList(), (std::vector<std::string>{"A,1:2", "B,1:3"}));
    connection.SendCommand(cmdGetStationList, 0);
    EXPECT_EQ(connection.ReceiveStringList(), (std::vector<std::string>{"C,1:4"}));
}

TEST(ControlConnection, SilentPeerTimesOutWithError10060AndTheConnectionIsDropped) {
    ScriptedPeer peer([](ScriptedPeer::Link& link) {
        link.Read(4);
        link.Read(4); // returns when the terminal gives up and closes
    });
    TControlConnection connection;
    // 200 ms, so the receive gives up quickly against a peer that never answers.
    connection.SetBlockingTimeout(200);
    Errors errors;
    errors.Watch(connection);
    ASSERT_TRUE(Open(connection, peer.Port()));
    connection.SendCommand(cmdRequestControl, 1);
    EXPECT_FALSE(connection.ReceiveReply().has_value());
    EXPECT_FALSE(connection.IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return !errors.seen.empty(); }));
    EXPECT_EQ(errors.seen.front().first, 10060);
    EXPECT_EQ(errors.seen.front().second, "Blocking call timed out");
    // Delivering queued events first means that an empty closes proves no closed signal follows
    // the timeout error.
    DrainPostedEvents();
    EXPECT_TRUE(errors.closes.empty()); // reported once, as the error
}

TEST(ControlConnection, ConnectFailuresAreReportedAsErrors) {
    // A port whose peer has already been destroyed is expected to refuse connections; the other
    // two cases, an unknown service name and an empty host, cannot be parsed and are reported with
    // code -1.
    quint16 closedPort = 0;
    {
        ScriptedPeer unused([](ScriptedPeer::Link&) {});
        closedPort = unused.Port();
    }
    struct Case {
        QString host;
        int code;
    };
    for (const Case& c : {Case{QStringLiteral("127.0.0.1:%1").arg(closedPort), 10061},
                          Case{QStringLiteral("127.0.0.1:nosuchservice"), -1}, Case{QStringLiteral(":2000"), -1}}) {
        TControlConnection connection;
        Errors errors;
        errors.Watch(connection);
        connection.ConnectToHost(c.host);
        ASSERT_TRUE(WaitUntil([&] { return !errors.seen.empty(); })) << c.host.toStdString();
        EXPECT_EQ(errors.seen.front().first, c.code) << c.host.toStdString();
        EXPECT_FALSE(connection.IsOpen());
    }
}

// Shown by example: a bare "::1" keeps the default port 2000 while "[::1]:2002" gives 2002, spaces
// are trimmed, the service name ssh resolves to port 22, and a port over 65535 or empty text gives
// nothing.
TEST(ControlConnection, HostTextWithPortOrServiceName) {
    EXPECT_EQ(ParseHostPort("serwer", 2000), std::make_pair(QStringLiteral("serwer"), std::uint16_t{2000}));
    EXPECT_EQ(ParseHostPort(" 10.0.0.5:2001 ", 2000), std::make_pair(QStringLiteral("10.0.0.5"), std::uint16_t{2001}));
    EXPECT_EQ(ParseHostPort("[::1]:2002", 2000), std::make_pair(QStringLiteral("::1"), std::uint16_t{2002}));
    EXPECT_EQ(ParseHostPort("::1", 2000), std::make_pair(QStringLiteral("::1"), std::uint16_t{2000}));
    EXPECT_EQ(ParseHostPort("serwer:ssh", 2000), std::make_pair(QStringLiteral("serwer"), std::uint16_t{22}));
    EXPECT_FALSE(ParseHostPort("serwer:70000", 2000).has_value());
    EXPECT_FALSE(ParseHostPort("", 2000).has_value());
}

// The peer floods entries without ever sending the terminating empty string. With no pause,
// batches of 64 arrive long before the 5 s timeout, so only the entry limit can end the list, with
// ListTooLongError; with 40 ms between entries each read is far under the 400 ms timeout, so the
// 10060 can only come from a limit on the list as a whole, reached after about ten entries.
TEST(ControlConnection, EndlessStationListEndsWithACommunicationError) {
    struct Case {
        const char* name;
        int pauseMs; // the module's trickle between entries
        int expectedCode;
    };
    for (const Case& c : {Case{"too many entries", 0, ListTooLongError}, Case{"past the deadline", 40, 10060}}) {
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            link.Read(4);
            const std::string entries = [] {
                std::string batch;
                for (int i = 0; i < 64; ++i)
                    batch += Counted("Stacja,1:2");
                return batch;
            }();
            // Until the terminal gives up and the writes fail.
            for (int i = 0; i < 100000; ++i) {
                const std::string batch = c.pauseMs > 0 ? Counted("Stacja,1:2") : entries;
                // MSG_NOSIGNAL stops a send to the closed socket from raising SIGPIPE; the failed
                // send is the script's cue that the terminal has given up.
                if (::send(link.Fd(), batch.data(), batch.size(), MSG_NOSIGNAL) < 0)
                    return;
                if (c.pauseMs > 0)
                    link.Pause(c.pauseMs);
            }
        });
        TControlConnection connection;
        connection.SetBlockingTimeout(c.pauseMs > 0 ? 400 : 5000);
        Errors errors;
        errors.Watch(connection);
        ASSERT_TRUE(Open(connection, peer.Port()));
        connection.SendCommand(cmdGetStationList, 0);
        const auto stations = connection.ReceiveStringList();
        // Whatever was read before the failure never exceeds the entry limit.
        EXPECT_LE(stations.size(), MaxListEntries) << c.name;
        EXPECT_FALSE(connection.IsOpen()) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return !errors.seen.empty(); })) << c.name;
        EXPECT_EQ(errors.seen.front().first, c.expectedCode) << c.name;
        EXPECT_TRUE(errors.closes.empty()) << c.name;
    }
}

// ControlSocketErrorCode gives the numeric code reported for a Qt socket error on an open
// connection; nullopt means that error produces no code here.
TEST(ControlConnection, SocketErrorsOnAnOpenConnectionAreCommunicationErrors) {
    struct Case {
        QAbstractSocket::SocketError error;
        std::optional<int> code;
    };
    const Case cases[] = {
        {QAbstractSocket::RemoteHostClosedError, std::nullopt}, // a close, reported as such
        {QAbstractSocket::SocketTimeoutError, std::nullopt},    // the blocking exchange reports it
        {QAbstractSocket::NetworkError, 10065},
        {QAbstractSocket::SocketResourceError, 10055},
        {QAbstractSocket::UnknownSocketError, 10050},
        {QAbstractSocket::ConnectionRefusedError, 10061},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlSocketErrorCode(c.error), c.code) << c.error;
}
