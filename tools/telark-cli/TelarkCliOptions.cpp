/*
 * Turns telark-cli's arguments into a TCliOptions. It declares every option on a
 * QCommandLineParser, prints the help and returns nothing when help is asked for, checks the
 * command against its exact count of positional arguments, and then range-checks each number.
 * Every failure goes through Usage, which throws base::UsageError, so a caller gets either
 * complete, checked options or an exception, never partly filled ones.
 */
#include "tools/telark-cli/TelarkCliOptions.h"

#include "base/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace kelmo::terminal {

namespace {

// The description QCommandLineParser prints above the option list; its command lines are the forms
// the positional check in ParseCliOptions accepts.
const char* const Description =
    "Remote terminal companion for scripts and monitoring.\n"
    "  telark-cli HOST[:PORT] info\n"
    "  telark-cli HOST[:PORT] screen STATION\n"
    "  telark-cli HOST[:PORT] ls\n"
    "  telark-cli HOST[:PORT] get NAME [--to DIR] [--force]\n"
    "  telark-cli HOST[:PORT] put FILE\n"
    "  telark-cli HOST[:PORT] record STATION FILE --seconds N [--max-mib N]\n"
    "  telark-cli HOST[:PORT] overview [--json]\n"
    "--timeout bounds every single wait for the server module: connecting, each answer to a request, and any\n"
    "time a transfer moves nothing at all. It does not bound a whole transfer; the floor does: a transfer whose\n"
    "average rate stays below --min-rate over a whole --rate-window is given up, and leaves no file.\n"
    "A recording keeps whole screen packets only, and stops at --max-mib.\n"
    "SIGINT, SIGTERM and SIGHUP during get or record remove the unfinished file.\n"
    "Control characters in what the module sends are printed as \\xHH.\n"
    "Exit codes: 0 done, 1 refused, 2 connection, transfer or file error (nothing recorded included), or a\n"
    "usage error.";

// Never returns, so a caller can use it on one branch of a check and go on as if the value were
// good.
[[noreturn]] void Usage(const QString& text) {
    throw base::UsageError(text.toStdString());
}

// Reads an option's value as a whole number from low to high, inclusive, or throws. The value is
// parsed as a 64-bit number before the range check, so a value past int, say 3000000000 for
// --timeout, fails the check instead of wrapping; empty or non-numeric text fails too. The error
// names the option by its first name.
int NumberIn(const QCommandLineParser& parser, const QCommandLineOption& option, int low, int high) {
    bool ok = false;
    const qlonglong value = parser.value(option).toLongLong(&ok);
    if (!ok || value < low || value > high)
        Usage(QStringLiteral("--%1 takes a whole number from %2 to %3")
                  .arg(option.names().constFirst())
                  .arg(low)
                  .arg(high));
    // The range check above keeps this cast from losing anything.
    return static_cast<int>(value);
}

} // namespace

std::optional<TCliOptions> ParseCliOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("show this text"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("the server needs a password: taken from TELARK_PASSWORD, else asked on the terminal"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral("the longest wait for the module: connecting, an answer, a transfer moving nothing (1 to "
                       "86400000; default %1)")
            .arg(DefaultBlockingTimeoutMs),
        QStringLiteral("ms"), QString::number(DefaultBlockingTimeoutMs));
    const QCommandLineOption minRateOption(
        QStringLiteral("min-rate"),
        QStringLiteral("get, put: the lowest average rate in bytes a second over every --rate-window (1 to %1; "
                       "default %2)")
            .arg(MaxMinRate)
            .arg(DefaultTransferFloorBytesPerSecond),
        QStringLiteral("bytes"), QString::number(DefaultTransferFloorBytesPerSecond));
    const QCommandLineOption rateWindowOption(
        QStringLiteral("rate-window"),
        QStringLiteral("get, put: the seconds over which the average rate is measured (1 to 86400; default %1)")
            .arg(DefaultTransferWindowMs / 1000),
        QStringLiteral("s"), QString::number(DefaultTransferWindowMs / 1000));
    const QCommandLineOption maxMibOption(
        QStringLiteral("max-mib"),
        QStringLiteral("record: stop once the recording would pass this many MiB (1 to %1; default %2)")
            .arg(MaxRecordMiB)
            .arg(DefaultMaxRecordMiB),
        QStringLiteral("n"), QString::number(DefaultMaxRecordMiB));
    const QCommandLineOption settleOption(
        QStringLiteral("settle"),
        QStringLiteral("the screen has settled after this many quiet milliseconds (1 to 86400000)"),
        QStringLiteral("ms"), QStringLiteral("400"));
    const QCommandLineOption typeOption(QStringLiteral("type"),
                                        QStringLiteral("text to type at the station first (a newline is Enter)"),
                                        QStringLiteral("text"));
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("get: the folder to save into"),
                                      QStringLiteral("dir"), QStringLiteral("."));
    const QCommandLineOption forceOption(QStringLiteral("force"),
                                         QStringLiteral("get: replace an existing file (a link is replaced, never "
                                                        "written through)"));
    const QCommandLineOption secondsOption(
        QStringLiteral("seconds"), QStringLiteral("record: how long to record the station's screen (1 to 86400)"),
        QStringLiteral("n"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("overview: every station's screen as JSON instead of text"));
    parser.addOptions({helpOption, passwordOption, timeoutOption, settleOption, typeOption, toOption, forceOption,
                       secondsOption, minRateOption, rateWindowOption, maxMibOption, jsonOption});
    // QCommandLineParser takes the first element as the program's name, so one is put in front of
    // the arguments, which come without it.
    if (!parser.parse(QStringList{QStringLiteral("telark-cli")} + arguments))
        Usage(parser.errorText());
    // Help wins over everything else: it is printed and nothing is returned before the positional
    // check, so -h needs no command.
    if (parser.isSet(helpOption)) {
        // The usage line names the program, not the path it was started by.
        const QString help = parser.helpText().replace(
            QStringLiteral("Usage: ") + QCoreApplication::arguments().value(0), QStringLiteral("Usage: telark-cli"));
        std::fputs(help.toUtf8().constData(), stdout);
        return std::nullopt;
    }

    // A missing positional argument reads as an empty string, so the four fields can be filled
    // before the count is known; the check below rejects a wrong count.
    const QStringList positional = parser.positionalArguments();
    TCliOptions options;
    options.host = positional.value(0);
    options.command = positional.value(1);
    options.station = positional.value(2);
    options.file = positional.value(3);
    // A command is accepted only with its exact count, host and command included: is("record", 4)
    // takes HOST record STATION FILE, and both a fifth argument and a missing FILE fail.
    const auto is = [&](const char* command, qsizetype count) {
        return options.command == QLatin1String(command) && positional.size() == count;
    };
    if (!(is("info", 2) || is("ls", 2) || is("screen", 3) || is("get", 3) || is("put", 3) || is("record", 4) ||
          is("overview", 2)))
        Usage(QStringLiteral("give HOST[:PORT] and one of info, ls, screen STATION, get NAME, put FILE, record "
                             "STATION FILE, overview"));
    options.json = parser.isSet(jsonOption);
    options.folder = parser.value(toOption);
    options.force = parser.isSet(forceOption);
    options.mayAskPassword = parser.isSet(passwordOption);
    options.typed = parser.value(typeOption);
    // A literal backslash-n in --type becomes a newline, which TCliRun types as Enter.
    options.typed.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    // These are checked even when not given, because each option carries its default as text; a
    // default outside its range would make every run a usage error.
    options.timeoutMs = NumberIn(parser, timeoutOption, 1, MaxWaitMs);
    options.settleMs = NumberIn(parser, settleOption, 1, MaxWaitMs);
    options.minRate = NumberIn(parser, minRateOption, 1, MaxMinRate);
    // The rate window shares the record duration's upper limit of 86400 seconds.
    options.rateWindowSeconds = NumberIn(parser, rateWindowOption, 1, MaxRecordSeconds);
    options.maxRecordMiB = NumberIn(parser, maxMibOption, 1, MaxRecordMiB);
    // --seconds has no default and is read for record only; other commands keep seconds at zero.
    if (options.command == QLatin1String("record")) {
        if (!parser.isSet(secondsOption))
            Usage(QStringLiteral("record needs --seconds"));
        options.seconds = NumberIn(parser, secondsOption, 1, MaxRecordSeconds);
    }
    return options;
}

} // namespace kelmo::terminal
