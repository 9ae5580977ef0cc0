// telsim: plays the remote terminal's server module on this machine, for tests and demonstrations.
#include "base/CommandLine.h"
#include "tools/telsim/TelsimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <map>

using namespace kelmo::telsim;

namespace {

[[noreturn]] void Usage(const QString& text) {
    throw kelmo::base::UsageError(text.toStdString());
}

int Serve(QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Server-module simulator for the remote terminal.\n"
                                                    "Exit codes: 2 for a usage error, a settings file that cannot "
                                                    "be read or a port that cannot be listened on."));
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
    const QCommandLineOption filesOption(QStringList{"download", "files"},
                                         QStringLiteral("host folder listed as the download directory"),
                                         QStringLiteral("dir"));
    const QCommandLineOption uploadOption(QStringLiteral("upload"),
                                          QStringLiteral("host folder uploads go to (default: the download folder)"),
                                          QStringLiteral("dir"));
    const QCommandLineOption clockOption(QStringLiteral("clock-ms"),
                                         QStringLiteral("interval of the stations' clock, 0 for none"),
                                         QStringLiteral("ms"), QStringLiteral("1000"));
    parser.addOptions(
        {helpOption, portOption, listenOption, viewOnlyOption, faultOption, filesOption, uploadOption, clockOption});
    if (!parser.parse(app.arguments()))
        Usage(parser.errorText());
    if (parser.isSet(helpOption)) {
        // The usage line names the program, not the path it was started by.
        const QString help = parser.helpText().replace(QStringLiteral("Usage: ") + app.arguments().value(0),
                                                       QStringLiteral("Usage: telsim"));
        std::fputs(help.toUtf8().constData(), stdout);
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        Usage(QStringLiteral("give the settings file"));

    TelsimOptions options;
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 0xFFFF)
        Usage(QStringLiteral("--port takes a number from 0 to 65535"));
    options.port = static_cast<quint16>(port);
    options.listenAddress = QHostAddress(parser.value(listenOption));
    if (options.listenAddress.isNull())
        Usage(QStringLiteral("--listen takes an IP address"));
    bool clockOk = false;
    options.clockIntervalMs = parser.value(clockOption).toInt(&clockOk);
    if (!clockOk || options.clockIntervalMs < 0)
        Usage(QStringLiteral("--clock-ms takes a number of milliseconds, 0 for none"));
    options.viewOnly = parser.isSet(viewOnlyOption);
    options.downloadDir = parser.value(filesOption);
    options.uploadDir = parser.value(uploadOption);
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

    TelsimConfig config;
    try {
        config = ReadTelsimConfig(parser.positionalArguments().front().toStdString());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "telsim: %s\n", error.what());
        return 2;
    }
    TelsimServer server(std::move(config), options);
    QString error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "telsim: %s\n", qPrintable(error));
        return 2;
    }
    // Scripts and tests read the port from this line when they asked for any free one.
    std::printf("telsim listening on %s:%u\n", qPrintable(options.listenAddress.toString()), server.Port());
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "telsim"))
        return *answered;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("telsim"));
    return kelmo::base::RunTool("telsim", [&] { return Serve(app); });
}
