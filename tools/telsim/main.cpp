// telsim: plays the remote terminal's server module on this machine, for tests and demonstrations.
#include "base/CommandLine.h"
#include "tools/telsim/TelsimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <map>

using namespace kelmo::telsim;

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "telsim"))
        return *answered;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("telsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Server-module simulator for the remote terminal."));
    parser.addHelpOption();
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
                       "announce-more, refuse-transfer, escaping-name"),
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
    parser.addOptions({portOption, listenOption, viewOnlyOption, faultOption, filesOption, uploadOption, clockOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "telsim: give the settings file\n");
        return 2;
    }

    TelsimOptions options;
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    options.listenAddress = QHostAddress(parser.value(listenOption));
    options.viewOnly = parser.isSet(viewOnlyOption);
    options.downloadDir = parser.value(filesOption);
    options.uploadDir = parser.value(uploadOption);
    options.clockIntervalMs = parser.value(clockOption).toInt();
    const std::map<QString, TFault> faults = {{"", TFault::None},
                                              {"silent", TFault::Silent},
                                              {"close-mid-string", TFault::CloseMidString},
                                              {"malformed-packet", TFault::MalformedPacket},
                                              {"close-screen", TFault::CloseScreen},
                                              {"close-transfer", TFault::CloseTransfer},
                                              {"announce-more", TFault::AnnounceMore},
                                              {"refuse-transfer", TFault::RefuseTransfer},
                                              {"escaping-name", TFault::EscapingName}};
    const auto fault = faults.find(parser.value(faultOption));
    if (!portOk || port > 0xFFFF || options.listenAddress.isNull() || fault == faults.end()) {
        std::fprintf(stderr, "telsim: bad port, address or fault mode\n");
        return 2;
    }
    options.port = static_cast<quint16>(port);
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
