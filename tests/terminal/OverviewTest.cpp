// The station overview without its window: one tile's session against a scripted module, and the schedule
// against the simulator in both of its ways (a connection a station; one connection in turn).

#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/overview/TOverviewScheduler.h"
#include "terminal/overview/TQueuedChannel.h"
#include "terminal/overview/TRetryBackoff.h"
#include "terminal/overview/TSharedChannel.h"
#include "terminal/overview/TTileSession.h"
#include "terminal/protocol/ControlProtocol.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/session/TTerminalSession.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace kelmo::terminal;
namespace sp = kelmo::screenpack;

namespace {

// Tests the station overview with no window, in three layers: the retry backoff on its own, one
// TTileSession against a ScriptedModule, and the TOverviewScheduler against a SimulatorProcess.
// ScriptedModule serves the control protocol on the ScriptedPeer thread. It records every command
// code and password text, answers from a ModuleScript, and connects back to the screen port
// whenever it grants one. Tile and Overview connect signals or read the scheduler's tiles so the
// tests can poll them with WaitUntil. A module's Commands() and Passwords() join the peer, so
// tests call them only after the tile's session is stopped or its channel closed.
TEST(RetryBackoff, DoublesFromTheBaseUpToTheCap) {
    const TRetryBackoff backoff(1000, 10000);
    // Each pair is failures and expected delay: zero failures gives no wait, then the delay
    // doubles from the 1000 base (1→1000, 2→2000, 3→4000, 4→8000). The fifth would be 16000 and is
    // held at the 10000 cap, as is the sixtieth.
    const std::vector<std::pair<int, std::int64_t>> cases = {{0, 0},    {1, 1000},  {2, 2000},  {3, 4000},
                                                             {4, 8000}, {5, 10000}, {60, 10000}};
    for (const auto& [failures, delay] : cases)
        EXPECT_EQ(backoff.DelayMs(failures), delay) << failures << " failures";
    // With the cap below the base, the base still wins: three failures give 5000, not 1000.
    EXPECT_EQ(TRetryBackoff(5000, 1000).DelayMs(3), 5000) << "a cap below the base";
}

// How a scripted module answers a tile, command by command.
struct ModuleScript {
    // Each password exchange takes the next entry and the last entry repeats, so {0, 1} answers 0,
    // then 1, then 1 again; the tests read 0 as asking for a password and any other value as
    // accepting.
    std::vector<std::int32_t> passwordAnswers{1}; // one a password exchange, in turn
    // 0 lets the tile go on; a non-zero answer is refused, and the tests expect its number in the
    // reason, such as "(3)".
    std::int32_t selectAnswer = 0;
    // Uses the same repeat-the-last rule as the password answers; only an answer of 0 makes the
    // module connect back to the screen port.
    std::vector<std::int32_t> screenPortAnswers{0};
    // What goes on the screen connection once it is open; the link is closed afterwards.
    std::function<void(ScriptedPeer::Link&)> screen = [](ScriptedPeer::Link& link) { link.WaitUntilClosed(); };
};

// Appends the packet's stream form to an empty byte vector and copies it into a string, because
// Link::Write takes the bytes as a string.
std::string Wire(const sp::TScreenPacket& packet) {
    std::vector<std::uint8_t> stream;
    sp::AppendPacket(stream, packet);
    return std::string(stream.begin(), stream.end());
}

// Fills cells from index 0, one per character, with a fixed attribute; cells past the text keep
// their default value.
sp::TScreenImage ImageWithText(const std::string& text) {
    sp::TScreenImage image;
    for (std::size_t i = 0; i < text.size(); ++i)
        image.Cells[i] = sp::MakeCell(static_cast<std::uint8_t>(text[i]), 0x17);
    return image;
}

// A module that answers as the script says and writes down every command it is sent, with the password texts.
class ScriptedModule {
public:
    // Serve runs on the peer's thread with this captured. Every member it touches is declared
    // before peer, so those members already exist when the peer starts accepting.
    explicit ScriptedModule(ModuleScript moduleScript)
        : script(std::move(moduleScript)), peer([this](ScriptedPeer::Link& link) { Serve(link); }) {}

    // The loopback host with the peer's chosen port, in the host:port form the channels take.
    QString HostText() const { return QStringLiteral("127.0.0.1:%1").arg(peer.Port()); }
    // Waits until the terminal closed the control connection.
    std::vector<std::uint16_t> Commands() {
        // Join returns only after Serve has left its read loop and joined any screen thread, so
        // the vector is complete and no other thread writes it.
        peer.Join();
        return commands;
    }
    std::vector<std::string> Passwords() {
        peer.Join();
        return passwords;
    }

private:
    // Each command is a 4-byte header whose first two bytes are the code; an empty read means the
    // terminal closed the link and ends the loop.
    void Serve(ScriptedPeer::Link& link) {
        std::size_t passwordExchange = 0;
        std::size_t portExchange = 0;
        for (std::string command = link.Read(4); !command.empty(); command = link.Read(4)) {
            const std::uint16_t code = ReadU16(command.data());
            commands.push_back(code);
            if (code == cmdPassword) {
                // A password body is a 2-byte length followed by that many bytes of text; an empty
                // text is recorded as "".
                const std::string length = link.Read(2);
                passwords.push_back(link.Read(ReadU16(length.data())));
                const auto& answers = script.passwordAnswers;
                link.Write(Reply(answers[std::min(passwordExchange++, answers.size() - 1)]));
            } else if (code == cmdSelectStation) {
                // The ten bytes after the header are read and dropped so the next header lines up.
                link.Read(10);
                link.Write(Reply(script.selectAnswer));
            } else if (code == cmdScreenPort) {
                const auto& answers = script.screenPortAnswers;
                const std::int32_t answer = answers[std::min(portExchange++, answers.size() - 1)];
                link.Write(Reply(answer));
                if (answer == 0)
                    screenThread = std::thread([this, port = ReadU16(command.data() + 2), &link] {
                        ScriptedPeer::Link screen = link.ConnectBack(port);
                        script.screen(screen);
                        screen.Close();
                    });
            }
        }
        // Joining here keeps Serve, and with it the control link, alive until the screen script
        // has finished and its connection is closed.
        if (screenThread.joinable())
            screenThread.join();
    }

    ModuleScript script;
    std::vector<std::uint16_t> commands;
    std::vector<std::string> passwords;
    std::thread screenThread;
    // Declared last so it is built after the fields Serve uses and destroyed first, stopping the
    // serving thread before those fields go.
    ScriptedPeer peer;
};

// A tile on a connection of its own, and what it reported.
struct Tile {
    // Built before session, which is constructed on it; 3000 is passed as the channel's timeout.
    TQueuedChannel channel;
    TTileSession session;
    int screens = 0;
    bool captured = false;
    std::optional<std::pair<TTileCondition, QString>> failure;

    // The password and timings are set before Start so the first exchanges use them; a missing
    // password is sent as an empty text.
    Tile(const QString& host, TTileMode mode, std::optional<std::string> password = std::nullopt)
        : channel(host, 3000), session(channel, "Stacja,1:2", mode) {
        session.SetPassword(password);
        session.SetTimings(TTileTimings{3000, 100});
        QObject::connect(&session, &TTileSession::screenChanged, [this] { ++screens; });
        QObject::connect(&session, &TTileSession::captured, [this] { captured = true; });
        QObject::connect(&session, &TTileSession::failed, [this](TTileCondition condition, const QString& reason) {
            failure = std::make_pair(condition, reason);
        });
        session.Start();
    }
    // The first 20 characters of the tile's current screen as display text, enough for the short
    // texts written by these tests.
    std::string Text() const { return DisplayText(session.Screen().Cells()).substr(0, 20); }
};

// Encodes the change from a blank image to the text image as one packed packet, then keeps the
// screen connection open until the terminal closes it.
const std::function<void(ScriptedPeer::Link&)> OneScreenThenWait = [](ScriptedPeer::Link& screen) {
    screen.Write(Wire(*sp::EncodePackedPacket(sp::TScreenImage{}, ImageWithText("Ekran stacji"), {})));
    screen.WaitUntilClosed();
};

// In Watch mode the tile asks only for what it needs to see, and Stop must close the session with
// an end command.
TEST(TileSession, WatchesWithoutKeysLocksOrControlAndEndsTheSessionWhenStopped) {
    ModuleScript script;
    script.screen = OneScreenThenWait;
    ScriptedModule module(script);
    Tile tile(module.HostText(), TTileMode::Watch);
    // The first screenChanged signal shows the packet arrived and was decoded.
    ASSERT_TRUE(WaitUntil([&] { return tile.screens > 0; }));
    EXPECT_EQ(tile.Text().substr(0, 12), "Ekran stacji");
    EXPECT_FALSE(tile.failure);
    tile.session.Stop();
    // The password (empty), the station, the screen port; then the end. Never a key, a lock or control asked for.
    EXPECT_EQ(module.Commands(),
              (std::vector<std::uint16_t>{cmdPassword, cmdSelectStation, cmdScreenPort, cmdEndSession}));
    // No password was set, so the one exchange carries an empty text.
    EXPECT_EQ(module.Passwords(), std::vector<std::string>{""});
}

TEST(TileSession, PasswordsAndRefusalsAreToldOnTheTile) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> passwordAnswers;
        std::optional<std::string> given;
        std::int32_t selectAnswer;
        std::vector<std::int32_t> screenPortAnswers;
        std::optional<TTileCondition> condition; // nothing: the station is watched
        QString reason;
        std::vector<std::string> passwordsSent;
    };
    // Each row drives one exchange. A wanted password ({0}) with selection answer 5 gives
    // NeedsPassword, and with 0 the station is watched. A given password is sent in a second
    // exchange after the empty one. Screen answers {7} repeat and refuse both tries, while {7, 0}
    // succeeds on the second.
    const std::vector<Case> cases = {
        {"a module that wants a password and guards the station",
         {0},
         {},
         5,
         {0},
         TTileCondition::NeedsPassword,
         "Wymaga hasła",
         {""}},
        {"a module that wants a password but not for this station", {0}, {}, 0, {0}, {}, {}, {""}},
        {"the password given is taken", {0, 1}, "Tajne1", 0, {0}, {}, {}, {"", "Tajne1"}},
        {"the password given is wrong", {0, 0}, "zle", 0, {0}, TTileCondition::Refused, "Błędne hasło", {"", "zle"}},
        {"the station is refused", {1}, {}, 3, {0}, TTileCondition::Refused, "Brak połączenia (3)", {""}},
        {"the screen is refused twice",
         {1},
         {},
         0,
         {7},
         TTileCondition::Refused,
         "Moduł nie otworzył ekranu (7)",
         {""}},
        {"the screen is refused once", {1}, {}, 0, {7, 0}, {}, {}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleScript script;
        script.passwordAnswers = c.passwordAnswers;
        script.selectAnswer = c.selectAnswer;
        script.screenPortAnswers = c.screenPortAnswers;
        script.screen = OneScreenThenWait;
        ScriptedModule module(script);
        Tile tile(module.HostText(), TTileMode::Watch, c.given);
        // Either outcome ends the wait, so a case that should fail does not time out.
        ASSERT_TRUE(WaitUntil([&] { return tile.screens > 0 || tile.failure.has_value(); }));
        if (c.condition) {
            ASSERT_TRUE(tile.failure);
            EXPECT_EQ(tile.failure->first, *c.condition);
            EXPECT_EQ(tile.failure->second, c.reason);
        } else {
            EXPECT_FALSE(tile.failure);
            EXPECT_EQ(tile.screens, 1);
        }
        tile.session.Stop();
        // Passwords() joins the peer, so it must come after Stop has closed the control
        // connection.
        EXPECT_EQ(module.Passwords(), c.passwordsSent);
    }
}

// In Capture mode the session takes one complete screen and then ends its own session without a
// Stop.
TEST(TileSession, CapturingTakesOneFullScreenAndEndsTheSession) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPeer::Link&)> screen;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a packed whole screen", OneScreenThenWait, "Ekran stacji"},
        {"raw cells in two parts, taken once the stream pauses",
         [](ScriptedPeer::Link& screen) {
             const sp::TScreenImage image = ImageWithText("Dwie czesci");
             // "Dwie czesci" has 11 characters, sent as cells 0–4 and 5–10 in a single write; the
             // capture must wait for both parts.
             screen.Write(Wire(sp::EncodeRawPacket(image, 0, 5)) + Wire(sp::EncodeRawPacket(image, 5, 6)));
             screen.WaitUntilClosed();
         },
         "Dwie czesci"},
        {"a station that goes away after its screen",
         [](ScriptedPeer::Link& screen) {
             const sp::TScreenImage image = ImageWithText("Ostatni");
             // The link is not held open: the script returns and the module closes the screen
             // connection at once.
             screen.Write(Wire(sp::EncodeRawPacket(image, 0, 7)));
         },
         "Ostatni"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleScript script;
        script.screen = c.screen;
        ScriptedModule module(script);
        Tile tile(module.HostText(), TTileMode::Capture);
        ASSERT_TRUE(WaitUntil([&] { return tile.captured || tile.failure.has_value(); }));
        EXPECT_TRUE(tile.captured);
        EXPECT_EQ(tile.Text().substr(0, c.shown.size()), c.shown);
        // Closing the channel ends the control connection, which lets Commands() join the peer.
        tile.channel.Close();
        const auto commands = module.Commands();
        // The session is ended unless the station ended it by going away.
        EXPECT_EQ(commands.back() == cmdEndSession, std::string(c.name).find("goes away") == std::string::npos);
    }
}

TEST(TileSession, AModuleThatGoesSilentOrAScreenThatNeverComesFailsTheTile) {
    {
        SCOPED_TRACE("no answer to the password");
        // This peer never answers, so with the channel's 200 ms timeout the password exchange
        // expires.
        ScriptedPeer peer([](ScriptedPeer::Link& link) { link.WaitUntilClosed(); });
        TQueuedChannel channel(QStringLiteral("127.0.0.1:%1").arg(peer.Port()), 200);
        TTileSession session(channel, "Stacja,1:2", TTileMode::Watch);
        std::optional<QString> reason;
        QObject::connect(&session, &TTileSession::failed, [&](TTileCondition, const QString& why) { reason = why; });
        session.Start();
        ASSERT_TRUE(WaitUntil([&] { return reason.has_value(); }));
        EXPECT_EQ(*reason, "Moduł nie odpowiada");
    }
    {
        SCOPED_TRACE("the screen never comes");
        ModuleScript script;
        script.screen = [](ScriptedPeer::Link& screen) { screen.WaitUntilClosed(); };
        ScriptedModule module(script);
        TQueuedChannel channel(module.HostText(), 3000);
        TTileSession session(channel, "Stacja,1:2", TTileMode::Watch);
        // With the first timing shortened to 200, the tile gives up waiting for a screen; the
        // module still sees the session ended.
        session.SetTimings(TTileTimings{200, 100});
        std::optional<QString> reason;
        QObject::connect(&session, &TTileSession::failed, [&](TTileCondition, const QString& why) { reason = why; });
        session.Start();
        ASSERT_TRUE(WaitUntil([&] { return reason.has_value(); }));
        EXPECT_EQ(*reason, "Brak obrazu ze stacji");
        EXPECT_EQ(module.Commands().back(), cmdEndSession);
    }
}

// The simulator with six stations: the second is refused, the third needs the password, the fourth goes away.
QStringList FaultyStations(const QStringList& more = {}) {
    return QStringList{QStringLiteral("--clock-ms"),      QStringLiteral("100"),
                       QStringLiteral("--stations"),      QStringLiteral("6"),
                       QStringLiteral("--station-fault"), QStringLiteral("2:refuse"),
                       QStringLiteral("--station-fault"), QStringLiteral("3:password"),
                       QStringLiteral("--station-fault"), QStringLiteral("4:gone")} +
           more;
}

// Blocking: sends the list command with argument 0 and reads the answer as a string list, so the
// connection must already be open.
std::vector<std::string> StationList(TControlConnection& connection) {
    connection.SendCommand(cmdGetStationList, 0);
    return connection.ReceiveStringList();
}

// Short values keep the tests quick: with base 300 and cap 600, retries wait 300, then 600 from
// then on.
TOverviewTimings QuickTimings() {
    TOverviewTimings timings;
    timings.exchangeTimeoutMs = 3000;
    timings.tile = TTileTimings{3000, 100};
    timings.cyclePauseMs = 20;
    timings.retryBaseMs = 300;
    timings.retryCapMs = 600;
    return timings;
}

struct Overview {
    TControlConnection connection;
    TOverviewScheduler scheduler;
    std::vector<std::string> stations;
    bool ownerBusy = false;

    // The blocking timeout is set before connecting. If the connection never opens, the list stays
    // empty and the scheduler is still started, so the size assertions report it.
    explicit Overview(const SimulatorProcess& sim) {
        connection.SetBlockingTimeout(3000);
        scheduler.SetTimings(QuickTimings());
        connection.ConnectToHost(sim.HostText());
        if (WaitUntil([&] { return connection.IsOpen(); }))
            stations = StationList(connection);
        // The scheduler reads ownerBusy through this callback each time it decides, so tests can
        // toggle the field directly.
        scheduler.Start(sim.HostText(), stations, &connection, [this] { return ownerBusy; });
    }
    const TStationTile& At(std::size_t i) const { return scheduler.Tiles()[i]; }
    // An empty reason matches any reason, and only the condition is compared.
    bool Shows(std::size_t i, TTileCondition condition, const QString& reason = {}) const {
        return At(i).condition == condition && (reason.isEmpty() || At(i).reason == reason);
    }
    // The text up to the first newline, or the whole text if there is none.
    std::string FirstLine(std::size_t i) const {
        const std::string text = DisplayText(At(i).cells);
        return text.substr(0, text.find('\n'));
    }
};

// Tile indexes are zero-based while the simulator numbers its stations from 1, so index 1 is the
// refused station, 2 the guarded one and 3 the one that goes away.
TEST(OverviewScheduler, EveryStationOnAConnectionOfItsOwnWhereTheModuleTakesSeveral) {
    SimulatorProcess sim(FaultyStations());
    ASSERT_TRUE(sim.Started());
    Overview o(sim);
    ASSERT_EQ(o.stations.size(), 6u);
    ASSERT_TRUE(WaitUntil([&] { return o.scheduler.Mode() == TOverviewMode::SeveralConnections; }));
    // The module wants a password: a station it refuses without one may want it.
    ASSERT_TRUE(WaitUntil([&] {
        return o.Shows(0, TTileCondition::Live) && o.Shows(4, TTileCondition::Live) &&
               o.Shows(5, TTileCondition::Live) && o.Shows(1, TTileCondition::NeedsPassword, "Wymaga hasła") &&
               o.Shows(2, TTileCondition::NeedsPassword, "Wymaga hasła");
    }));
    // Matches the station name the simulator puts on that screen's first line.
    EXPECT_NE(o.FirstLine(0).find("Księgowość"), std::string::npos) << o.FirstLine(0);
    EXPECT_NE(o.FirstLine(5).find("Stacja 006"), std::string::npos) << o.FirstLine(5);
    // The station that goes away keeps its last screen and says why; asked again, it is no longer there.
    ASSERT_TRUE(WaitUntil([&] { return o.At(3).condition == TTileCondition::Lost; }));
    EXPECT_TRUE(o.At(3).hasScreen);
    EXPECT_EQ(o.At(3).reason, "Połączenie ze stacją przerwane");
    // Once the station is gone, the next attempt is refused the same way as the others without a
    // password.
    ASSERT_TRUE(WaitUntil([&] { return o.At(3).reason == "Wymaga hasła"; }));
    // Retried with a growing wait.
    ASSERT_TRUE(WaitUntil([&] { return o.At(1).failures >= 2; }));

    // The operator's password brings the guarded station in at once, and shows why the others are refused.
    o.scheduler.SetPassword(std::string(SimulatorProcess::Password));
    ASSERT_TRUE(WaitUntil([&] {
        return o.Shows(2, TTileCondition::Live) && o.Shows(1, TTileCondition::Refused, "Brak połączenia (3)") &&
               o.Shows(3, TTileCondition::Refused, "Brak połączenia (2)");
    }));
    // Live tiles follow their stations (the simulator's clock ticks every 100 ms here).
    const std::uint64_t before = o.At(0).updates;
    ASSERT_TRUE(WaitUntil([&] { return o.At(0).updates > before; }));

    // Stop must leave every tile Stopped and forget the operator's password.
    o.scheduler.Stop();
    for (const TStationTile& tile : o.scheduler.Tiles())
        EXPECT_EQ(tile.condition, TTileCondition::Stopped) << tile.name;
    EXPECT_FALSE(o.scheduler.HasPassword());
}

// With one connection the tiles are visited in turn over the operator's own connection and end up
// Captured, not Live.
TEST(OverviewScheduler, StationsInTurnOverTheOperatorsConnectionWhereTheModuleTakesOne) {
    SimulatorProcess sim(FaultyStations({QStringLiteral("--single-connection")}));
    ASSERT_TRUE(sim.Started());
    Overview o(sim);
    ASSERT_EQ(o.stations.size(), 6u);
    ASSERT_TRUE(WaitUntil([&] { return o.scheduler.Mode() == TOverviewMode::OneConnection; }));
    ASSERT_TRUE(WaitUntil([&] {
        return o.Shows(0, TTileCondition::Captured) && o.Shows(5, TTileCondition::Captured) &&
               o.Shows(3, TTileCondition::Captured) && o.Shows(2, TTileCondition::NeedsPassword, "Wymaga hasła");
    }));
    o.scheduler.SetPassword(std::string(SimulatorProcess::Password));
    ASSERT_TRUE(WaitUntil([&] {
        return o.Shows(1, TTileCondition::Refused, "Brak połączenia (3)") && o.Shows(2, TTileCondition::Captured) &&
               o.Shows(3, TTileCondition::Refused, "Brak połączenia (2)");
    }));
    EXPECT_NE(o.FirstLine(4).find("Stacja 005"), std::string::npos) << o.FirstLine(4);
    // Visited again and again: the screens are renewed.
    const std::uint64_t before = o.At(0).updates;
    ASSERT_TRUE(WaitUntil([&] { return o.At(0).updates > before; }));

    // While the owner needs its connection nothing is visited.
    o.ownerBusy = true;
    // No visit in progress and no blocking exchange pending means the scheduler has yielded the
    // connection.
    ASSERT_TRUE(WaitUntil([&] { return o.scheduler.Visiting() < 0 && !o.connection.IsWaiting(); }));
    // Lets any queued updates from the last visit land before the counts are taken, so they are
    // not mistaken for new visits.
    DrainPostedEvents();
    std::vector<std::uint64_t> updates;
    for (const TStationTile& tile : o.scheduler.Tiles())
        updates.push_back(tile.updates);
    // A predicate that is never true just lets 300 ms pass.
    WaitUntil([] { return false; }, 300);
    for (std::size_t i = 0; i < updates.size(); ++i)
        EXPECT_EQ(o.At(i).updates, updates[i]) << o.At(i).name;
    o.ownerBusy = false;
    // Either tile counts, since the visits resume from wherever the turn had reached.
    ASSERT_TRUE(WaitUntil([&] { return o.At(0).updates > updates[0] || o.At(4).updates > updates[4]; }));
    o.scheduler.Stop();
}

TEST(OverviewScheduler, ReleasingTheOneConnectionLetsTheOperatorsSessionRunAndItsTileFollowsIt) {
    SimulatorProcess sim({QStringLiteral("--single-connection"), QStringLiteral("--stations"), QStringLiteral("3")},
                         SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Overview o(sim);
    ASSERT_TRUE(WaitUntil([&] { return o.scheduler.Mode() == TOverviewMode::OneConnection; }));
    // Waiting for a visit to be under way makes ReleaseThen have to cut it short.
    ASSERT_TRUE(WaitUntil([&] { return o.scheduler.Visiting() >= 0; }));

    // Asks no questions: gives no password, shows nothing and confirms everything.
    class NoQuestions : public TSessionUi {
    public:
        std::optional<std::string> AskPassword() override { return std::nullopt; }
        void ShowMessage(const QString&, bool) override {}
        bool Confirm(const QString&) override { return true; }
    } ui;
    TTerminalSession session(o.connection, ui);
    session.SetPreferredScreenPort(0);
    // The callback runs once the overview has freed the connection. Setting ownerBusy inside it
    // keeps visits from resuming while the operator's session runs.
    o.scheduler.ReleaseThen([&] {
        // Nothing of the overview waits on the connection, and nothing of it is visited any more.
        EXPECT_FALSE(o.connection.IsWaiting());
        EXPECT_LT(o.scheduler.Visiting(), 0);
        o.ownerBusy = true;
        EXPECT_TRUE(session.CheckPassword());
        EXPECT_TRUE(session.StartSession(o.stations[1]));
    });
    ASSERT_TRUE(WaitUntil([&] { return session.PacketsShown() > 0; }));
    // Connected only after the first packets, so from here on each screen the operator sees is
    // passed to that station's tile.
    QObject::connect(&session, &TTerminalSession::screenShown,
                     [&] { o.scheduler.ShowOwnerScreen(session.StationEntry(), session.Screen()); });
    // The operator types; the station's tile shows it live.
    TKeyInput key;
    session.KeyDown(key);
    session.KeyPress('x');
    ASSERT_TRUE(WaitUntil([&] { return o.Shows(1, TTileCondition::Live); }));
    session.EndSession();
    // The check follows straight away, so the tile is expected back at Captured without waiting.
    o.scheduler.OwnerSessionEnded(session.StationEntry());
    EXPECT_TRUE(o.Shows(1, TTileCondition::Captured));
    // Freeing the connection lets the other two stations be visited again, which the summed counts
    // detect.
    o.ownerBusy = false;
    const std::uint64_t before = o.At(0).updates + o.At(2).updates;
    ASSERT_TRUE(WaitUntil([&] { return o.At(0).updates + o.At(2).updates > before; }));
    o.scheduler.Stop();
}

// Each round runs once with Stop and once with ReleaseThen, both issued while a visit is blocked
// on a slow module.
TEST(OverviewScheduler, StoppedOrReleasedWhileAVisitWaitsForTheModule) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "released");
        std::atomic<bool> answered{false};
        // A slow module that takes one connection (a second one is never taken, so the probe waits in vain).
        // The module's pause leaves the 50 ms step below ample room on a busy machine.
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            // Reads one 4-byte header and a 2-byte length, then holds the answer for two seconds
            // so the visit is still waiting when the timer fires.
            link.Read(4 + 2);
            link.Pause(2000);
            link.Write(Reply(1));
            answered = true;
            link.WaitUntilClosed();
        });
        TControlConnection connection;
        connection.SetBlockingTimeout(6000);
        connection.ConnectToHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port()));
        ASSERT_TRUE(WaitUntil([&] { return connection.IsOpen(); }));
        // Held by pointer so it can be destroyed before the connection it was started on.
        auto scheduler = std::make_unique<TOverviewScheduler>();
        TOverviewTimings timings = QuickTimings();
        // A short probe timeout lets the wait for a second connection fail quickly.
        timings.probeTimeoutMs = 100;
        scheduler->SetTimings(timings);
        scheduler->Start(QStringLiteral("127.0.0.1:%1").arg(peer.Port()), {"Stacja,1:2"}, &connection, {});
        // From inside the visit's wait, as a click or a closed window would.
        bool acted = false;
        bool released = false;
        // Acts only the first time the connection starts waiting, and defers by 50 ms so the
        // action runs from inside that wait.
        QObject::connect(&connection, &TControlConnection::waitingChanged, [&](bool waiting) {
            if (!waiting || acted)
                return;
            acted = true;
            QTimer::singleShot(50, [&] {
                EXPECT_TRUE(connection.IsWaiting());
                if (stop) {
                    scheduler->Stop();
                    return;
                }
                scheduler->ReleaseThen([&] {
                    EXPECT_FALSE(connection.IsWaiting());
                    EXPECT_TRUE(answered);
                    released = true;
                });
            });
        });
        ASSERT_TRUE(WaitUntil([&] { return acted; }));
        ASSERT_TRUE(WaitUntil([&] { return answered && !connection.IsWaiting(); }));
        DrainPostedEvents();
        // Only the release case calls back; a stopped scheduler must never do so, which the short
        // 100 ms wait confirms.
        EXPECT_EQ(WaitUntil([&] { return released; }, stop ? 100 : 5000), !stop);
        EXPECT_LT(scheduler->Visiting(), 0);
        // The module never sent a screen, so the tile must not show one.
        EXPECT_FALSE(scheduler->Tiles()[0].hasScreen);
        // Stopped and destroyed before the connection closes, because the scheduler was started
        // with a pointer to it.
        scheduler->Stop();
        scheduler.reset();
        connection.Close();
    }
}

} // namespace
