// telsim: plays the remote terminal's server module on this machine, for tests and demonstrations.
#include "base/CommandLine.h"
#include "tools/telsim/TelsimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <map>

using namespace kelmo::telsim;

namespace {

// Usage is marked noreturn and throws, so each `if (...) Usage(...)` below ends Serve at that
// point, and the UsageError leaves Serve into RunTool.
[[noreturn]] void Usage(const QString& text) {
    throw kelmo::base::UsageError(text.toStdString());
}

// Sets the upper bound for both --stations and the N of --station-fault, so any station named by a
// fault is one that --stations could also serve.
constexpr int MaxStations = 1000;

// "N:mode", N counted from 1 in the station list.
std::pair<std::size_t, TStationFault> ParseStationFault(const QString& given) {
    // Static, so the name-to-mode table is built once and then shared by every --station-fault
    // value parsed.
    static const std::map<QString, TStationFault> modes = {{QStringLiteral("refuse"), TStationFault::Refuse},
                                                           {QStringLiteral("password"), TStationFault::Password},
                                                           {QStringLiteral("gone"), TStationFault::Gone}};
    // Example: "3:gone" splits into {"3", "gone"}. "3" on its own gives no second part, so
    // value(1) is empty and no mode is found. "3:gone:x" has three parts and is rejected by the
    // size check.
    const QStringList parts = given.split(QLatin1Char(':'));
    bool numberOk = false;
    // An empty or non-numeric first part leaves numberOk false, which the check below turns into a
    // usage error.
    const int number = parts.value(0).toInt(&numberOk);
    const auto mode = modes.find(parts.value(1));
    if (parts.size() != 2 || !numberOk || number < 1 || number > MaxStations || mode == modes.end())
        Usage(QStringLiteral("--station-fault takes N:refuse, N:password or N:gone (N from 1): %1").arg(given));
    // Turns the count from 1 into a vector index, so "3:gone" becomes {2, Gone}.
    return {static_cast<std::size_t>(number - 1), mode->second};
}

// Returns the process exit code: 0 after --help, 2 when the settings file cannot be read or the
// server does not start, otherwise whatever the event loop ends with.
int Serve(QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Server-module simulator for the remote terminal.\n"
                                                    "Exit codes: 2 for a usage error, a settings file that cannot "
                                                    "be read or a port that cannot be listened on."));
    // This help option is declared by hand rather than through addHelpOption, so that the help
    // handling below can rewrite the usage line itself.
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("show this text"));
    parser.addPositionalArgument(QStringLiteral("config"), QStringLiteral("settings file in the telsrv.cfg layout"));
    const QCommandLineOption portOption(QStringList{"p", "port"}, QStringLiteral("port to listen on (0: any free)"),
                                        QStringLiteral("port"), QStringLiteral("2000"));
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("address to listen on (default 127.0.0.1)"),
                                          QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption viewOnlyOption(QStringLiteral("view-only"),
                                            QStringLiteral("refuse control: the terminal may only watch"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("misbehave: silent, close-mid-string, malformed-packet, close-screen, close-transfer, "
                       "announce-more, refuse-transfer, escaping-name, no-screen, flood-screen, trickle-transfer"),
        QStringLiteral("mode"));
    // Both names set the same option, so --download and --files can be used in place of each
    // other.
    const QCommandLineOption filesOption(QStringList{"download", "files"},
                                         QStringLiteral("host folder listed as the download directory"),
                                         QStringLiteral("dir"));
    const QCommandLineOption uploadOption(QStringLiteral("upload"),
                                          QStringLiteral("host folder uploads go to (default: the download folder)"),
                                          QStringLiteral("dir"));
    const QCommandLineOption clockOption(QStringLiteral("clock-ms"),
                                         QStringLiteral("interval of the stations' clock, 0 for none"),
                                         QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption singleOption(
        QStringLiteral("single-connection"),
        QStringLiteral("take one control connection at a time: a further one is dropped at once"));
    const QCommandLineOption stationsOption(
        QStringLiteral("stations"),
        QStringLiteral("serve N stations: the settings file's first, then made-up ones (0 to 1000)"),
        QStringLiteral("n"));
    const QCommandLineOption activityOption(
        QStringLiteral("activity"), QStringLiteral("the stations print a line of work at every tick of the clock"));
    const QCommandLineOption stationFaultOption(
        QStringLiteral("station-fault"),
        QStringLiteral("station N of the list (from 1) misbehaves: refuse (it is never given), password (only such "
                       "stations need the password), gone (it goes away after its first screen); repeatable"),
        QStringLiteral("n:mode"));
    parser.addOptions({helpOption, portOption, listenOption, viewOnlyOption, faultOption, filesOption, uploadOption,
                       clockOption, singleOption, stationsOption, activityOption, stationFaultOption});
    // parse() only reports problems and does not exit, so an unknown option or a missing value is
    // turned into the tool's own usage error.
    if (!parser.parse(app.arguments()))
        Usage(parser.errorText());
    if (parser.isSet(helpOption)) {
        // The usage line names the program, not the path it was started by.
        const QString help = parser.helpText().replace(QStringLiteral("Usage: ") + app.arguments().value(0),
                                                       QStringLiteral("Usage: telsim"));
        std::fputs(help.toUtf8().constData(), stdout);
        return 0;
    }
    // Exactly one positional argument, the settings file, is accepted. Any extra argument is a
    // usage error.
    if (parser.positionalArguments().size() != 1)
        Usage(QStringLiteral("give the settings file"));

    TelsimOptions options;
    bool portOk = false;
    // When --port is not given, the default "2000" applies. The value 0 passes the check and
    // leaves the choice of port to the listener.
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt already rejects negative and non-numeric text, so only the upper limit needs checking
    // here. For example, 70000 is refused.
    if (!portOk || port > 0xFFFF)
        Usage(QStringLiteral("--port takes a number from 0 to 65535"));
    options.port = static_cast<quint16>(port);
    options.listenAddress = QHostAddress(parser.value(listenOption));
    // Only a literal address is accepted here. A host name such as "localhost" does not parse and
    // so becomes a usage error.
    if (options.listenAddress.isNull())
        Usage(QStringLiteral("--listen takes an IP address"));
    bool clockOk = false;
    // A value of 0 is allowed and means no clock. Negative values and non-numbers are refused.
    options.clockIntervalMs = parser.value(clockOption).toInt(&clockOk);
    if (!clockOk || options.clockIntervalMs < 0)
        Usage(QStringLiteral("--clock-ms takes a number of milliseconds, 0 for none"));
    options.viewOnly = parser.isSet(viewOnlyOption);
    options.downloadDir = parser.value(filesOption);
    options.uploadDir = parser.value(uploadOption);
    // When --fault is absent its value is empty, and the first entry maps that to None. Any
    // spelling not in this table is a usage error.
    const std::map<QString, TFault> faults = {{"", TFault::None},
                                              {"silent", TFault::Silent},
                                              {"close-mid-string", TFault::CloseMidString},
                                              {"malformed-packet", TFault::MalformedPacket},
                                              {"close-screen", TFault::CloseScreen},
                                              {"close-transfer", TFault::CloseTransfer},
                                              {"announce-more", TFault::AnnounceMore},
                                              {"refuse-transfer", TFault::RefuseTransfer},
                                              {"escaping-name", TFault::EscapingName},
                                              {"no-screen", TFault::NoScreen},
                                              {"flood-screen", TFault::FloodScreen},
                                              {"trickle-transfer", TFault::TrickleTransfer}};
    const auto fault = faults.find(parser.value(faultOption));
    if (fault == faults.end())
        Usage(QStringLiteral("no such fault mode: %1").arg(parser.value(faultOption)));
    options.fault = fault->second;
    options.singleConnection = parser.isSet(singleOption);
    options.activity = parser.isSet(activityOption);
    if (parser.isSet(stationsOption)) {
        bool stationsOk = false;
        options.stationCount = parser.value(stationsOption).toInt(&stationsOk);
        if (!stationsOk || options.stationCount < 0 || options.stationCount > MaxStations)
            Usage(QStringLiteral("--stations takes a number from 0 to %1").arg(MaxStations));
    }
    // The option can be given more than once, and each occurrence is parsed into a (0-based index,
    // mode) pair.
    for (const QString& given : parser.values(stationFaultOption))
        options.stationFaults.insert(ParseStationFault(given));

    TelsimConfig config;
    try {
        // A settings file that cannot be read is reported on stderr with exit code 2 instead of a
        // usage error, so a bad file can be told apart from bad arguments.
        config = ReadTelsimConfig(parser.positionalArguments().front().toStdString());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "telsim: %s\n", error.what());
        return 2;
    }
    // Station faults can only be checked once the settings file has been read, because the number
    // of stations served depends on both the file's stations and --stations. For example, with 2
    // served, "3:gone" gives index 2 ≥ 2 and is refused.
    const std::size_t served = StationsToServe(config.stations, options.stationCount).size();
    for (const auto& [index, stationFault] : options.stationFaults) {
        if (index >= served)
            Usage(QStringLiteral("--station-fault: there is no station %1").arg(index + 1));
        // The password mode only makes sense when the settings file sets a password, so without
        // one this mode is refused.
        if (stationFault == TStationFault::Password && config.password.empty())
            Usage(QStringLiteral("--station-fault N:password needs a password in the settings file"));
    }
    // The server gets its own copy of options. The local copy is still read afterwards for the
    // address shown in the listening line.
    TelsimServer server(std::move(config), options);
    QString error;
    // Start fills error when the listener cannot bind, and that case exits with 2 like an
    // unreadable settings file.
    if (!server.Start(error)) {
        std::fprintf(stderr, "telsim: %s\n", qPrintable(error));
        return 2;
    }
    // Scripts and tests read the port from this line when they asked for any free one.
    std::printf("telsim listening on %s:%u\n", qPrintable(options.listenAddress.toString()), server.Port());
    // Flushing matters when stdout is a pipe: without it the line could sit in the buffer while
    // the process waits in the event loop.
    std::fflush(stdout);
    // Blocks in the Qt event loop, where the listener, the clock and the clients do their work,
    // until the application quits.
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // When AnswerVersion returns a value, main returns it right away, before any Qt object exists.
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "telsim"))
        return *answered;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("telsim"));
    // The lambda captures app by reference, which is valid because app lives until main returns.
    return kelmo::base::RunTool("telsim", [&] { return Serve(app); });
}
