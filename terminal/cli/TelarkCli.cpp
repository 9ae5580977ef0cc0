/*
 * Command-line companion that connects to a server and either prints the server's info and station
 * list, or takes over one station, types optional text, waits for the screen to settle and prints
 * its text. RunTelarkCli parses and checks the arguments into TCliOptions. TCliRun then drives
 * TControlConnection and TTerminalSession step by step, running local event loops through WaitFor
 * between requests. Connection signals set broken and errorText, and session signals count screens
 * and mark the station's end. Each path returns one of the cli codes and reports failures on
 * stderr.
 */
#include "terminal/cli/TelarkCli.h"

#include "menu/Utf8Text.h"
#include "terminal/QtKeyMap.h"
#include "terminal/TextWords.h"
#include "terminal/cli/TCliSessionUi.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace kelmo::terminal {

namespace {
void Fail(const QString& text) {
    std::fprintf(stderr, "telark-cli: %s\n", text.toUtf8().constData());
}

// Server text is in code page 1250 and is converted to UTF-8 for stdout.
void PrintLine(const std::string& cp1250) {
    std::printf("%s\n", menu::Cp1250ToUtf8(cp1250).c_str());
}

// Runs the event loop until `done` holds or the time is up; true when it holds.
template <typename Done> bool WaitFor(Done done, int milliseconds) {
    // The condition is polled every 10 ms, and the deadline quits the loop. The loop is skipped
    // when the condition already holds, and the result is a final check, so a condition that
    // became true at the deadline still counts. With a condition that is never true, the call
    // simply waits the given time while processing events; Settle uses it that way.
    QEventLoop loop;
    QTimer poll;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    deadline.start(milliseconds);
    if (!done())
        loop.exec();
    return done();
}

struct TCliOptions {
    QString host;
    QString command;
    QString station;
    QString typed;
    bool mayAskPassword = false;
    // settleMs matches the --settle default given in RunTelarkCli.
    int timeoutMs = DefaultBlockingTimeoutMs;
    int settleMs = 400;
};

class TCliRun {
public:
    // The password prompt is allowed only with --password.
    explicit TCliRun(const TCliOptions& cliOptions)
        : options(cliOptions), ui(cliOptions.mayAskPassword), session(connection, ui) {
        connection.SetBlockingTimeout(options.timeoutMs);
        // As in the window, code -1 carries a ready message.
        QObject::connect(&connection, &TControlConnection::errorOccurred, [this](int code, const QString& message) {
            errorText = code == -1 ? message : QStringLiteral("Błąd komunikacji (%1) %2").arg(code).arg(message);
            broken = true;
        });
        // An earlier error text is kept, so the more specific reason is reported.
        QObject::connect(&connection, &TControlConnection::closed, [this](bool) {
            if (errorText.isEmpty())
                errorText = QStringLiteral("Połączenie przerwane...");
            broken = true;
        });
        QObject::connect(&session, &TTerminalSession::sessionEnded, [this] { stationEnded = true; });
        QObject::connect(&session, &TTerminalSession::screenShown, [this] { ++screens; });
    }

    int Run() {
        connection.ConnectToHost(options.host);
        const bool opened = WaitFor([this] { return connection.IsOpen() || broken; }, options.timeoutMs);
        // opened can be true with the connection shut, when an error or close came before the
        // connection opened; no error text means the wait timed out.
        if (!opened || !connection.IsOpen())
            return ConnectionError(
                QStringLiteral("cannot connect to %1: %2")
                    .arg(options.host, errorText.isEmpty() ? QStringLiteral("timed out") : errorText));
        return options.command == QLatin1String("info") ? Info() : Screen();
    }

private:
    int ConnectionError(const QString& text) {
        Fail(text);
        return cliConnectionError;
    }

    // Pending events are processed first, so a close or error signal already queued is seen. A
    // lost connection outranks the caller's code and text.
    int LostOr(int code, const QString& text) {
        QCoreApplication::processEvents();
        if (!connection.IsOpen() || broken)
            return ConnectionError(QStringLiteral("connection to %1 lost: %2")
                                       .arg(options.host, errorText.isEmpty() ? QStringLiteral("closed") : errorText));
        Fail(text);
        return code;
    }

    // Prints the info text, then one station entry per line, and closes the connection.
    int Info() {
        const auto overview = connection.RefreshStations();
        if (!connection.IsOpen() || broken)
            return LostOr(cliConnectionError, {});
        PrintLine(overview.info);
        for (const std::string& entry : overview.stations)
            PrintLine(entry);
        connection.Close();
        return cliOk;
    }

    // Returns an empty list when the request cannot be sent; Screen then checks whether the
    // connection survived.
    std::vector<std::string> Stations() {
        if (!connection.SendCommand(cmdGetStationList, 0))
            return {};
        return connection.ReceiveStringList();
    }

    // An entry matches if it equals the name or if its first comma-separated word does. The name
    // is converted to code page 1250 first, because entries are in that code page.
    std::optional<std::string> FindStation(const std::vector<std::string>& stations) const {
        const std::string wanted = menu::Utf8ToCp1250(options.station.toStdString());
        for (const std::string& entry : stations)
            if (entry == wanted || ExtractWord(1, entry, ",") == wanted)
                return entry;
        // An address "network:node" matches whatever digits of padding either side uses.
        if (wanted.find(':') != std::string::npos) {
            // The address is given a leading dummy field, so StationAddressFromEntry reads it the
            // same way it reads a list entry.
            const TStationAddress address = StationAddressFromEntry("-," + wanted);
            for (const std::string& entry : stations)
                if (StationAddressFromEntry(entry) == address)
                    return entry;
        }
        return std::nullopt;
    }

    // Order: station list, lookup, password check, taking over the station, showing it, then
    // ending the session and closing. A missing station or a refusal gives cliRefused.
    int Screen() {
        const auto stations = Stations();
        if (!connection.IsOpen())
            return LostOr(cliConnectionError, {});
        const auto entry = FindStation(stations);
        if (!entry) {
            Fail(QStringLiteral("no station %1 in the list").arg(options.station));
            connection.Close();
            return cliRefused;
        }
        if (!session.CheckPassword())
            return LostOr(cliRefused, ui.PasswordAsked() ? QStringLiteral("access refused")
                                                         : QStringLiteral("access refused: the server needs a "
                                                                          "password (--password or TELARK_PASSWORD)"));
        if (!session.StartSession(*entry))
            return LostOr(cliRefused, QStringLiteral("station refused"));
        const int result = ShowStation();
        session.EndSession();
        connection.Close();
        return result;
    }

    int ShowStation() {
        // Fails if the station ends, the connection breaks, or time runs out before any screen
        // arrives.
        if (!WaitFor([this] { return screens > 0 || stationEnded || broken; }, options.timeoutMs) || screens == 0)
            return LostOr(cliConnectionError, QStringLiteral("no screen from the station"));
        for (const QChar c : options.typed)
            TypeCharacter(c);
        Settle();
        if (broken)
            return LostOr(cliConnectionError, {});
        std::fputs(session.ScreenText().c_str(), stdout);
        return cliOk;
    }

    // A newline or carriage return is sent as the Enter key-down alone, with no character byte.
    // Other ASCII characters carry the codes of their upper-case key, and every character is
    // followed by its code-page-1250 byte when it has exactly one.
    void TypeCharacter(QChar c) {
        TKeyInput key;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            key.virtualKey = 13;
            key.scanCode = 0x1C;
            session.KeyDown(key);
            return;
        }
        // Characters of the main block carry their key's scan code, as typed on a keyboard.
        if (c.unicode() < 0x80)
            if (const auto codes = KeyCodesFor(c.toUpper().unicode(), false)) {
                key.virtualKey = codes->virtualKey;
                key.scanCode = codes->scanCode;
            }
        session.KeyDown(key);
        const std::string byte = menu::Utf8ToCp1250(QString(c).toStdString());
        if (byte.size() == 1)
            session.KeyPress(static_cast<std::uint8_t>(byte[0]));
    }

    // The screen has settled when no packet arrived for a while.
    void Settle() {
        int seen = -1;
        for (int waited = 0; waited < options.timeoutMs && seen != screens && !stationEnded && !broken;
             waited += options.settleMs) {
            seen = screens;
            WaitFor([] { return false; }, options.settleMs);
        }
    }

    // A reference, so RunTelarkCli's options must outlive the run.
    const TCliOptions& options;
    // session is built from connection and ui, so these two stay declared before it.
    TControlConnection connection;
    TCliSessionUi ui;
    TTerminalSession session;
    QString errorText;
    // Set by the connection's error or close signal and never cleared.
    bool broken = false;
    bool stationEnded = false;
    // Counts screenShown signals; Settle compares it between waits.
    int screens = 0;
};
} // namespace

// Only "HOST info" with two arguments, or "HOST screen STATION" with three, is accepted, with
// positive integer --timeout and --settle values. Anything else returns cliUsage. For example,
// "host screen" without a station fails the count of three.
int RunTelarkCli(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Remote terminal companion for scripts and monitoring.\n"
                                                    "  telark-cli HOST[:PORT] info\n"
                                                    "  telark-cli HOST[:PORT] screen STATION"));
    parser.addHelpOption();
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("the server needs a password: taken from TELARK_PASSWORD, else asked on the terminal"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("give up a request after this many milliseconds"),
                                           QStringLiteral("ms"), QString::number(DefaultBlockingTimeoutMs));
    const QCommandLineOption settleOption(QStringLiteral("settle"),
                                          QStringLiteral("the screen has settled after this many quiet milliseconds"),
                                          QStringLiteral("ms"), QStringLiteral("400"));
    const QCommandLineOption typeOption(QStringLiteral("type"),
                                        QStringLiteral("text to type at the station first (a newline is Enter)"),
                                        QStringLiteral("text"));
    parser.addOptions({passwordOption, timeoutOption, settleOption, typeOption});
    // A program name is put first, because the parser treats the first entry as the program; it
    // exits by itself on --help or on an unknown option.
    parser.process(QStringList{QStringLiteral("telark-cli")} + arguments);
    const QStringList positional = parser.positionalArguments();
    TCliOptions options;
    options.host = positional.value(0);
    options.command = positional.value(1);
    options.station = positional.value(2);
    options.mayAskPassword = parser.isSet(passwordOption);
    options.typed = parser.value(typeOption);
    // The two characters backslash and n in --type become a newline, which TypeCharacter sends as
    // Enter.
    options.typed.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    bool timeoutOk = false;
    bool settleOk = false;
    options.timeoutMs = parser.value(timeoutOption).toInt(&timeoutOk);
    options.settleMs = parser.value(settleOption).toInt(&settleOk);
    const bool usageOk = (options.command == QLatin1String("info") && positional.size() == 2) ||
                         (options.command == QLatin1String("screen") && positional.size() == 3);
    if (!usageOk || !timeoutOk || !settleOk || options.timeoutMs <= 0 || options.settleMs <= 0) {
        Fail(QStringLiteral("usage: telark-cli HOST[:PORT] info | telark-cli HOST[:PORT] screen STATION"));
        return cliUsage;
    }
    TCliRun run(options);
    return run.Run();
}

} // namespace kelmo::terminal
