/*
 * Drives TTerminalSession end to end through a TControlConnection. The other side is either a
 * ScriptedPeer that plays the module byte by byte or a simulator process started with chosen
 * options and faults. Fixture owns the connection, a RecordingUi that answers password and
 * confirmation questions from preset fields and records every message, and the session; its
 * helpers open the control connection, list stations, start a session and type text as key events.
 * Each test then waits for screen text, cursor position, state or the count of sessionEnded
 * signals and checks what the UI was told.
 */
#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"
#include "terminal/session/TTerminalSession.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kelmo::terminal;
namespace sp = kelmo::screenpack;

namespace {
// Answers from fields the test sets beforehand and records each message and confirmation in order,
// so a test can check both what was asked and how often.
class RecordingUi : public TSessionUi {
public:
    // An empty optional stands for a cancelled password prompt, which PasswordAndStationRefusals
    // relies on.
    std::optional<std::string> AskPassword() override {
        ++passwordQuestions;
        return password;
    }
    void ShowMessage(const QString& text, bool isError) override {
        messages.emplace_back(text, isError);
        // A modal message box runs the event loop while it is open: here until what the test waits for happened.
        if (modalUntil)
            WaitUntil(modalUntil);
    }
    bool Confirm(const QString& text) override {
        confirmations.push_back(text);
        return confirmAnswer;
    }

    std::optional<std::string> password;
    bool confirmAnswer = true;
    // When set, every ShowMessage blocks in WaitUntil on it, so a test can hold a message open
    // until something else has happened, such as the session ending.
    std::function<bool()> modalUntil;
    int passwordQuestions = 0;
    std::vector<std::pair<QString, bool>> messages;
    std::vector<QString> confirmations;
};

// Members are built in declaration order, so the session is constructed after the connection and
// UI it refers to and destroyed before them.
struct Fixture {
    TControlConnection connection;
    RecordingUi ui;
    TTerminalSession session{connection, ui};
    int ended = 0;

    // The 3000 ms blocking timeout bounds each request and reply; ended counts sessionEnded
    // signals, so tests can wait for the end and check it came exactly once.
    Fixture() {
        connection.SetBlockingTimeout(3000);
        session.SetPreferredScreenPort(0);
        QObject::connect(&session, &TTerminalSession::sessionEnded, [this] { ++ended; });
    }
    bool Open(const QString& host) {
        connection.ConnectToHost(host);
        return WaitUntil([&] { return connection.IsOpen(); });
    }
    std::vector<std::string> Stations() {
        connection.SendCommand(cmdGetStationList, 0);
        return connection.ReceiveStringList();
    }
    // Connects, lists the stations, passes the password exchange and starts a session on one station.
    bool StartOnStation(const QString& host, std::size_t index) {
        // The && chain stops at the first failing step: an index past the listed stations skips
        // the password exchange and the start altogether.
        if (!Open(host))
            return false;
        stations = Stations();
        return index < stations.size() && session.CheckPassword() && session.StartSession(stations[index]);
    }
    std::vector<std::string> stations;
    bool Contains(const std::string& text) const { return session.ScreenText().find(text) != std::string::npos; }
    // Enter sends only a key-down with virtual key 13 and scan code 0x1C; any other character
    // sends a default key-down and then KeyPress with its byte. So "ab\n" makes five calls.
    void Type(const std::string& text) {
        for (const char c : text) {
            TKeyInput key;
            if (c == '\n') {
                key.virtualKey = 13;
                key.scanCode = 0x1C;
                session.KeyDown(key);
            } else {
                session.KeyDown(key);
                session.KeyPress(static_cast<std::uint8_t>(c));
            }
        }
    }
};

// A screen stream: a full screen, then its byte stream as the module would write it.
std::string Wire(const sp::TScreenPacket& packet) {
    // AppendPacket adds the packet's bytes to the vector, which becomes a string so Link::Write
    // can send it unchanged.
    std::vector<std::uint8_t> stream;
    sp::AppendPacket(stream, packet);
    return std::string(stream.begin(), stream.end());
}

// One cell per byte from the first cell, each with attribute 0x07; the rest of the image keeps its
// default cells.
sp::TScreenImage ImageWithText(const std::string& text) {
    sp::TScreenImage image;
    for (std::size_t i = 0; i < text.size(); ++i)
        image.Cells[i] = sp::MakeCell(static_cast<std::uint8_t>(text[i]), 0x07);
    return image;
}

// Plays the module up to an open screen connection, then hands the screen link to `stream`.
void PlayModule(ScriptedPeer::Link& link, const std::function<void(ScriptedPeer::Link&)>& stream,
                std::vector<std::string>* afterwards = nullptr) {
    // Starts at the password exchange because the tests using it never request the station list;
    // the steps and port decoding otherwise match AnswerStationSession.
    link.Read(4 + 2); // password, empty
    link.Write(Reply(1));
    link.Read(4 + 10);
    link.Write(Reply(0));
    const std::string portCommand = link.Read(4);
    const auto port = static_cast<std::uint16_t>(static_cast<unsigned char>(portCommand[2]) |
                                                 (static_cast<unsigned char>(portCommand[3]) << 8));
    link.Write(Reply(0));
    link.Read(4);
    link.Write(Reply(1));
    ScriptedPeer::Link screen = link.ConnectBack(port);
    stream(screen);
    // Whatever the terminal sends afterwards is recorded until it closes.
    for (std::string command = link.Read(4); afterwards && !command.empty(); command = link.Read(4))
        afterwards->push_back(command);
    // The loop above reads until the control connection closes even when no vector is given, so
    // the screen link stays open until then.
    screen.Close();
}
} // namespace

// The first packet is split after 1 and 11 bytes: the Length field is completed only by the second
// read, and the body spans the second and third. Two packets then arrive in one write. The
// expected texts show that no partial packet is lost and that the second of a pair is still shown,
// and the cursor 7,3 comes from the last change's {7, 3, false}.
TEST(Session, PacketsAreAssembledAcrossEventsAndShownInOrder) {
    const sp::TScreenImage first = ImageWithText("Pierwszy");
    const sp::TScreenImage second = ImageWithText("Drugi ekran");
    const sp::TScreenImage third = ImageWithText("Trzeci ekran");
    std::vector<std::string> afterwards;
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        PlayModule(
            link,
            [&](ScriptedPeer::Link& screen) {
                // Encoded against an empty image, the packed packet carries the whole first
                // screen; the delta and the raw change are each encoded against the screen before
                // them.
                const std::string one = Wire(*sp::EncodePackedPacket(sp::TScreenImage{}, first, {3, 1, false}));
                screen.Write(one.substr(0, 1)); // half of the Length field
                screen.WaitUntilRead();
                screen.Write(one.substr(1, 10));
                screen.WaitUntilRead();
                screen.Write(one.substr(11));
                screen.WaitUntilRead();
                // Two packets in one write, then the end marker.
                screen.Write(Wire(*sp::EncodeDeltaPacket(first, second, {5, 2, false})) +
                             Wire(sp::EncodeRawChange(second, third, {7, 3, false})));
                screen.WaitUntilRead();
                screen.Write(std::string("\xFF\xFF", 2));
                // The terminal ends the session and closes the screen connection itself.
                screen.WaitUntilClosed();
            },
            &afterwards);
    });
    Fixture f;
    int shown = 0;
    std::vector<std::string> texts;
    QObject::connect(&f.session, &TTerminalSession::screenShown, [&] {
        ++shown;
        const std::string text = f.session.ScreenText();
        texts.push_back(text.substr(0, text.find('\n')));
    });
    ASSERT_TRUE(f.Open(QStringLiteral("127.0.0.1:%1").arg(peer.Port())));
    ASSERT_TRUE(f.session.CheckPassword());
    ASSERT_TRUE(f.session.StartSession("Stacja,1:2"));
    ASSERT_TRUE(WaitUntil([&] { return shown >= 1; }));
    // Not asserted, so that a session ending early still reaches the checks below and reports the
    // counts.
    WaitUntil([&] { return shown >= 3 || f.ended > 0; });
    ASSERT_TRUE(WaitUntil([&] { return f.ended > 0; }));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"Pierwszy", "Drugi ekran", "Trzeci ekran"}));
    EXPECT_EQ(f.session.CursorColumn(), 7);
    EXPECT_EQ(f.session.CursorRow(), 3);
    // The end marker ends the session quietly and without cmdEndSession.
    EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
    EXPECT_TRUE(f.ui.messages.empty());
    // Closing the control connection ends the script's read loop, and Join must come before
    // afterwards is read because the worker thread fills it.
    f.connection.Close();
    peer.Join();
    EXPECT_TRUE(afterwards.empty());
}

TEST(Session, MalformedLengthsEndTheSessionQuietly) {
    // Each bad length follows one valid packet and is followed by 64 zero bytes, so the stream
    // does not simply run short; a PacketsShown of 1 means only the valid packet was displayed.
    for (const std::string& bad : {std::string("\x05\x00", 2), std::string("\x09\x18", 2) /* 6153 */}) {
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            PlayModule(link, [&](ScriptedPeer::Link& screen) {
                screen.Write(Wire(*sp::EncodePackedPacket(sp::TScreenImage{}, ImageWithText("Ok"), {})) + bad +
                             std::string(64, '\0'));
                // Open until the terminal gives the stream up: the malformed packet ends it, not a close.
                screen.WaitUntilClosed();
            });
        });
        // Declared after the peer, the Fixture is destroyed first in each pass, before the peer's
        // destructor joins the worker.
        Fixture f;
        ASSERT_TRUE(f.Open(QStringLiteral("127.0.0.1:%1").arg(peer.Port())));
        ASSERT_TRUE(f.session.CheckPassword());
        ASSERT_TRUE(f.session.StartSession("Stacja,1:2"));
        ASSERT_TRUE(WaitUntil([&] { return f.ended > 0; }));
        EXPECT_EQ(f.session.PacketsShown(), 1);
        EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
        EXPECT_TRUE(f.ui.messages.empty());
        f.connection.Close();
    }
}

// Contains searches the whole screen text, so finding "C:\\>ver" beside the version line shows the
// typed command is still on screen above its output.
TEST(Session, AgainstTheSimulatorTypedTextAppearsOnTheStation) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    Fixture f;
    f.ui.password = SimulatorProcess::Password;
    ASSERT_TRUE(f.Open(sim.HostText()));
    const auto stations = f.Stations();
    ASSERT_EQ(stations.size(), 3u);
    // The station string is description, network and node separated by ',' and ':'; the
    // description's letters are compared as the raw bytes the simulator sends.
    EXPECT_EQ(stations[0], "Ksi\xEAgowo\x9C\xE6,00000001:0000000080C8");
    ASSERT_TRUE(f.session.CheckPassword());
    // The simulator wants a password, so CheckPassword asks the UI exactly once.
    EXPECT_EQ(f.ui.passwordQuestions, 1);
    ASSERT_TRUE(f.session.StartSession(stations[1]));
    EXPECT_EQ(f.session.State(), TTerminalState::tsActive);
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>"); }));
    EXPECT_EQ(f.session.CodePageText(), "LATIN2");
    f.Type("ver\n");
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("MS-DOS Wersja 6.22"); }));
    EXPECT_TRUE(f.Contains("C:\\>ver"));

    // The lock is checked through the station's own status line, that is, through what the station
    // reports back on screen.
    f.session.LockKeyboard(true);
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("Klawiatura: ZABLOKOWANA"); }));
    const auto info = f.session.StationInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->user, "NIE-ZALOGOWANY");
    EXPECT_TRUE(f.ui.messages.empty());

    f.session.EndSession();
    EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
    // After EndSession keys are refused, so an Enter key-down returns false.
    EXPECT_FALSE(f.session.KeyDown(TKeyInput{13, 0x1C, false, false, false, false}));
}

TEST(Session, MazoviaStationGetsPolishLettersInItsCodePageAndShowsThemInLatin2) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    Fixture f;
    f.ui.password = SimulatorProcess::Password;
    // Station 0 runs in the Mazovia code page, so a typed Windows-1250 letter has to be recoded on
    // the way to the station and back for display.
    ASSERT_TRUE(f.StartOnStation(sim.HostText(), 0));
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>"); }));
    EXPECT_EQ(f.session.CodePageText(), "MAZOVIA");
    EXPECT_TRUE(f.Contains("Zażółć gęślą jaźń"));
    // AltGr+a: no keystroke word at key-down, then the letter as a character.
    TKeyInput a{'A', 0x1E, false, false, false, false};
    EXPECT_FALSE(f.session.KeyDown(a));
    f.session.KeyPress(0xB9); // ą in Windows-1250
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>ą"); }));
    EXPECT_TRUE(f.Contains("Ostatni klawisz: 1E86")); // the station saw Mazovia 86h
    // The cursor already sits one past the letter just typed, so column minus one is its cell;
    // Image keeps the station's byte while DisplayCells holds the recoded one.
    const std::size_t cell = sp::TScreenImage::CellIndex(f.session.CursorColumn() - 1, f.session.CursorRow());
    EXPECT_EQ(sp::CellCharacter(f.session.Image().Cells[cell]), 0x86);  // Mazovia on the station
    EXPECT_EQ(sp::CellCharacter(f.session.DisplayCells()[cell]), 0xA5); // Latin 2 on the display
}

// The first block checks a wrong password (one error message) and a cancelled prompt (false, no
// message). The second checks a configuration without a password and a station the simulator does
// not know.
TEST(Session, PasswordAndStationRefusals) {
    {
        SimulatorProcess sim;
        ASSERT_TRUE(sim.Started());
        Fixture f;
        f.ui.password = "tajne1"; // case matters
        ASSERT_TRUE(f.Open(sim.HostText()));
        EXPECT_FALSE(f.session.CheckPassword());
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].first, "Błędne hasło\rDostęp do terminala nie udzielony");
        EXPECT_TRUE(f.ui.messages[0].second);
        f.ui.password.reset(); // cancelled
        f.ui.messages.clear();
        EXPECT_FALSE(f.session.CheckPassword());
        EXPECT_TRUE(f.ui.messages.empty());
    }
    {
        // With DefaultConfig("") the simulator accepts an empty password, so CheckPassword
        // succeeds without asking.
        SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim.Started());
        Fixture f;
        ASSERT_TRUE(f.Open(sim.HostText()));
        EXPECT_TRUE(f.session.CheckPassword());
        EXPECT_EQ(f.ui.passwordQuestions, 0); // an empty password is enough
        EXPECT_FALSE(f.session.StartSession("Nieznana,00000009:000000000009"));
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].first, "Brak połączenia (2)");
        EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
    }
}

// The view-only notice is shown as one message, yet the session stays active and the screen still
// arrives.
TEST(Session, ViewOnlyIsToldButTheSessionRuns) {
    SimulatorProcess sim({QStringLiteral("--view-only")}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Fixture f;
    ASSERT_TRUE(f.StartOnStation(sim.HostText(), 0));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].first,
              "Brak operatora przy stacji lub brak zgody na pracę\rMożesz jedynie oglądać ekran");
    EXPECT_EQ(f.session.State(), TTerminalState::tsActive);
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>"); }));
}

// A refused confirmation leaves the session active; the confirmed one ends it. Both calls ask, so
// two confirmations are recorded, and only the first text is compared.
TEST(Session, ResetAsksFirstThenEndsTheSessionAndTheStationRestarts) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Fixture f;
    ASSERT_TRUE(f.StartOnStation(sim.HostText(), 2));
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>"); }));
    f.Type("abc");
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>abc"); }));
    f.ui.confirmAnswer = false;
    EXPECT_FALSE(f.session.ResetStation());
    EXPECT_EQ(f.session.State(), TTerminalState::tsActive);
    f.ui.confirmAnswer = true;
    EXPECT_TRUE(f.session.ResetStation());
    ASSERT_EQ(f.ui.confirmations.size(), 2u);
    EXPECT_EQ(f.ui.confirmations[0], "Operacja ta spowoduje reset zdalnej stacji\rCzy na pewno chesz ją wykonać ?");
    EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
    // The next session sees the restarted station, without the typed text.
    ASSERT_TRUE(f.session.StartSession(f.stations[2]));
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>"); }));
    EXPECT_FALSE(f.Contains("abc"));
}

// malformed-packet must end only the session, silently, with the control connection still open.
// close-screen must show the one packet it got and then exactly one message.
TEST(Session, ScreenFaultsFromTheModule) {
    {
        SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("malformed-packet")},
                             SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim.Started());
        Fixture f;
        ASSERT_TRUE(f.StartOnStation(sim.HostText(), 0));
        ASSERT_TRUE(WaitUntil([&] { return f.ended > 0; }));
        EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
        EXPECT_TRUE(f.ui.messages.empty());
        EXPECT_TRUE(f.connection.IsOpen()); // only the session ended
    }
    {
        SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("close-screen")},
                             SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim.Started());
        Fixture f;
        ASSERT_TRUE(f.StartOnStation(sim.HostText(), 0));
        ASSERT_TRUE(WaitUntil([&] { return f.ended > 0; }));
        EXPECT_EQ(f.session.PacketsShown(), 1);
        // Told once the control connection has outlived the screen connection for a moment.
        ASSERT_TRUE(WaitUntil([&] { return !f.ui.messages.empty(); }));
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].first, "Połączenie ze zdalną stacją przerwane !");
        EXPECT_TRUE(f.connection.IsOpen());
    }
}

// close-mid-string cuts the server info string off, so ReceiveString must return "" with ok false.
// silent never answers, so with a 150 ms timeout CheckPassword fails and errorOccurred reports
// code 10060.
TEST(Session, ServerInfoCutOffMidStringAndASilentModule) {
    {
        SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("close-mid-string")});
        ASSERT_TRUE(sim.Started());
        Fixture f;
        ASSERT_TRUE(f.Open(sim.HostText()));
        f.connection.SendCommand(cmdGetServerInfo, 0);
        bool ok = true;
        EXPECT_EQ(f.connection.ReceiveString(&ok), "");
        EXPECT_FALSE(ok);
    }
    {
        SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        ASSERT_TRUE(sim.Started());
        Fixture f;
        f.connection.SetBlockingTimeout(150);
        int timeouts = 0;
        QObject::connect(&f.connection, &TControlConnection::errorOccurred,
                         [&](int code, const QString&) { timeouts += code == 10060; });
        ASSERT_TRUE(f.Open(sim.HostText()));
        EXPECT_FALSE(f.session.CheckPassword());
        ASSERT_TRUE(WaitUntil([&] { return timeouts > 0; }));
    }
}

TEST(Session, CursorMovesWithoutAScreenChangeAreShown) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Fixture f;
    ASSERT_TRUE(f.StartOnStation(sim.HostText(), 1));
    f.Type("abcd");
    ASSERT_TRUE(WaitUntil([&] { return f.Contains("C:\\>abcd"); }));
    // The column just after "abcd", from which each Left move is counted.
    const int end = f.session.CursorColumn();
    // The second Left changes no cell (the status line already shows 4B00), only the cursor.
    const TKeyInput left{0x25, 0x4B, false, false, false, false};
    for (int moves = 1; moves <= 2; ++moves) {
        ASSERT_TRUE(f.session.KeyDown(left));
        // The << moves tag tells which of the two moves missed its column.
        EXPECT_TRUE(WaitUntil([&] { return f.session.CursorColumn() == end - moves; })) << moves;
    }
}

// modalUntil holds the view-only message open until the close-screen fault has ended the session,
// so the end arrives while StartSession is still showing that message. The start must then report
// failure, never switch the remote controls on and refuse keys, with exactly one sessionEnded.
TEST(Session, ViewOnlyStreamThatEndsWhileTheMessageIsOpenLeavesNoActiveSession) {
    SimulatorProcess sim({QStringLiteral("--view-only"), QStringLiteral("--fault"), QStringLiteral("close-screen")},
                         SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Fixture f;
    f.ui.modalUntil = [&] { return f.ended > 0; };
    int controlsOn = 0;
    QObject::connect(&f.session, &TTerminalSession::remoteControlsChanged, [&](bool on) { controlsOn += on; });
    EXPECT_FALSE(f.StartOnStation(sim.HostText(), 0));
    EXPECT_NE(f.session.State(), TTerminalState::tsActive);
    EXPECT_EQ(controlsOn, 0);
    EXPECT_FALSE(f.session.KeyDown(TKeyInput{13, 0x1C, false, false, false, false}));
    EXPECT_EQ(f.ended, 1);
    EXPECT_TRUE(f.connection.IsOpen());
}

// The peer answers the whole start and then connects to the screen port from 127.0.0.2. The
// session must refuse that connection and report its address. With no accepted screen connection
// within 600 ms, it gives up, shows one message and sends cmdEndSession, the only command recorded
// afterwards.
TEST(Session, ScreenConnectionFromAnotherHostIsRefusedAndTheStartGivesUpInTime) {
    std::vector<std::string> afterwards;
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        link.Read(4 + 2);
        link.Write(Reply(1));
        link.Read(4 + 10);
        link.Write(Reply(0));
        const std::string portCommand = link.Read(4);
        const auto port = static_cast<std::uint16_t>(static_cast<unsigned char>(portCommand[2]) |
                                                     (static_cast<unsigned char>(portCommand[3]) << 8));
        link.Write(Reply(0));
        link.Read(4);
        link.Write(Reply(1));
        // The screen connection comes from another loopback address than the control connection's peer.
        const int foreign = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000002);
        ::bind(foreign, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(foreign, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        // This loop ends only when the test closes the control connection, so the foreign socket
        // stays connected while the session waits out its timeout.
        for (std::string command = link.Read(4); !command.empty(); command = link.Read(4))
            afterwards.push_back(command);
        ::close(foreign);
    });
    Fixture f;
    f.session.SetScreenConnectionTimeout(600);
    QStringList refused;
    QObject::connect(&f.session, &TTerminalSession::screenConnectionRefused,
                     [&](const QString& address) { refused << address; });
    ASSERT_TRUE(f.Open(QStringLiteral("127.0.0.1:%1").arg(peer.Port())));
    ASSERT_TRUE(f.session.CheckPassword());
    ASSERT_TRUE(f.session.StartSession("Stacja,1:2"));
    ASSERT_TRUE(WaitUntil([&] { return !refused.isEmpty(); }));
    EXPECT_EQ(refused.front(), "127.0.0.2");
    EXPECT_EQ(f.session.State(), TTerminalState::tsActive);
    ASSERT_TRUE(WaitUntil([&] { return f.ended > 0; }));
    EXPECT_EQ(f.session.State(), TTerminalState::tsEnded);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].first, "Serwer nie otworzył połączenia z ekranem stacji\rSesja została zakończona");
    f.connection.Close();
    peer.Join();
    EXPECT_EQ(afterwards, std::vector<std::string>{Command(cmdEndSession, 0)});
}
