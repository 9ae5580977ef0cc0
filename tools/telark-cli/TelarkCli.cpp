#include "tools/telark-cli/TelarkCli.h"

#include "base/Utf8Text.h"
#include "terminal/protocol/TextWords.h"
#include "terminal/protocol/TransferNames.h"
#include "terminal/session/QtKeyMap.h"
#include "terminal/session/TFileTransfer.h"
#include "terminal/session/TIncomingFile.h"
#include "terminal/session/TransferRequests.h"
#include "tools/telark-cli/CliText.h"
#include "tools/telark-cli/TCliSessionUi.h"
#include "tools/telark-cli/TRemoveOnSignal.h"
#include "tools/telark-cli/TelarkCliOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace kelmo::terminal {

namespace {
void Fail(const QString& text) {
    std::fprintf(stderr, "telark-cli: %s\n", text.toUtf8().constData());
}

// A line of the module's text, its control characters escaped.
void PrintLine(const std::string& cp1250) {
    std::printf("%s\n", PrintableFromCp1250(cp1250).c_str());
}

// Runs the event loop until `done` holds or the time is up; true when it holds.
template <typename Done> bool WaitFor(Done done, int milliseconds) {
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

class TCliRun {
public:
    explicit TCliRun(const TCliOptions& cliOptions)
        : options(cliOptions), ui(cliOptions.mayAskPassword), session(connection, ui) {
        connection.SetBlockingTimeout(options.timeoutMs);
        session.SetScreenConnectionTimeout(options.timeoutMs);
        // A run ends as soon as its station does: a station's loss is told at once, not after a grace.
        session.SetStationLossGrace(0);
        QObject::connect(&connection, &TControlConnection::errorOccurred, [this](int code, const QString& message) {
            errorText = code == -1 ? message : QStringLiteral("Błąd komunikacji (%1) %2").arg(code).arg(message);
            broken = true;
        });
        QObject::connect(&connection, &TControlConnection::closed, [this](bool) {
            if (errorText.isEmpty())
                errorText = QStringLiteral("Połączenie przerwane...");
            broken = true;
        });
        QObject::connect(&session, &TTerminalSession::sessionEnded, [this] { stationEnded = true; });
        QObject::connect(&session, &TTerminalSession::screenShown, [this] { ++screens; });
        QObject::connect(&session, &TTerminalSession::screenConnectionRefused, [](const QString& peer) {
            Fail(QStringLiteral("refused a screen connection from %1").arg(peer));
        });
    }

    int Run() {
        connection.ConnectToHost(options.host);
        const bool opened = WaitFor([this] { return connection.IsOpen() || broken; }, options.timeoutMs);
        if (!opened || !connection.IsOpen())
            return ConnectionError(
                QStringLiteral("cannot connect to %1: %2")
                    .arg(options.host, errorText.isEmpty() ? QStringLiteral("timed out") : errorText));
        if (options.command == QLatin1String("info"))
            return Info();
        if (options.command == QLatin1String("ls"))
            return List();
        if (options.command == QLatin1String("get"))
            return Get();
        if (options.command == QLatin1String("put"))
            return Put();
        if (options.command == QLatin1String("record"))
            return Record();
        return Screen();
    }

private:
    int ConnectionError(const QString& text) {
        Fail(text);
        return cliConnectionError;
    }

    int LostOr(int code, const QString& text) {
        QCoreApplication::processEvents();
        if (!connection.IsOpen() || broken)
            return ConnectionError(QStringLiteral("connection to %1 lost: %2")
                                       .arg(options.host, errorText.isEmpty() ? QStringLiteral("closed") : errorText));
        Fail(text);
        return code;
    }

    int Info() {
        const auto overview = connection.RefreshStations();
        if (!connection.IsOpen() || broken)
            return LostOr(cliConnectionError, {});
        // The server information is free text of several lines; station entries are one line each.
        std::printf("%s\n", PrintableFromCp1250(overview.info, TLineBreaks::Kept).c_str());
        for (const std::string& entry : overview.stations)
            PrintLine(entry);
        connection.Close();
        return cliOk;
    }

    std::vector<std::string> Stations() {
        if (!connection.SendCommand(cmdGetStationList, 0))
            return {};
        return connection.ReceiveStringList();
    }

    std::optional<std::string> FindStation(const std::vector<std::string>& stations) const {
        const std::string wanted = base::Utf8ToCp1250(options.station.toStdString());
        for (const std::string& entry : stations)
            if (entry == wanted || ExtractWord(1, entry, ",") == wanted)
                return entry;
        // An address "network:node" matches whatever digits of padding either side uses.
        if (wanted.find(':') != std::string::npos) {
            const TStationAddress address = StationAddressFromEntry("-," + wanted);
            for (const std::string& entry : stations)
                if (StationAddressFromEntry(entry) == address)
                    return entry;
        }
        return std::nullopt;
    }

    int List() {
        const auto listing = ListDirectory(connection);
        if (!listing || broken)
            return LostOr(cliConnectionError, {});
        PrintLine(listing->directory);
        for (const TListingRow& row : listing->rows)
            std::printf("%s\t%s\t%s\t%s\n", PrintableFromCp1250(row.name).c_str(),
                        PrintableFromCp1250(row.size).c_str(), PrintableFromCp1250(row.created).c_str(),
                        PrintableFromCp1250(row.owner).c_str());
        connection.Close();
        return cliOk;
    }

    int Get() {
        const std::string name = base::Utf8ToCp1250(options.station.toStdString());
        if (!IsPlainFileName(name)) {
            Fail(QStringLiteral("%1 is not a plain file name").arg(options.station));
            return cliRefused;
        }
        const QString target = QDir(options.folder).filePath(options.station);
        // A link in the file's place counts as a file there (and --force replaces the link, not what it names).
        if (TIncomingFile::NameTaken(target) && !options.force) {
            Fail(QStringLiteral("%1 exists (--force replaces it)").arg(target));
            return cliRefused;
        }
        const auto port = RequestDownload(connection, name);
        if (!port || broken)
            return LostOr(cliConnectionError, {});
        const auto number = TransferPort(*port);
        if (!number) {
            Fail(QStringLiteral("the server refused to send %1").arg(options.station));
            return cliRefused;
        }
        return RunTransfer([&](TFileTransfer& transfer) { transfer.StartDownload(PeerHost(), *number, name, target); });
    }

    int Put() {
        const QFileInfo file(options.station);
        if (!file.isFile() || !file.isReadable()) {
            Fail(QStringLiteral("cannot read %1").arg(options.station));
            return cliConnectionError;
        }
        const auto port = RequestUpload(
            connection, base::Utf8ToCp1250(QDir::toNativeSeparators(file.absoluteFilePath()).toStdString()));
        if (!port || broken)
            return LostOr(cliConnectionError, {});
        const auto number = TransferPort(*port);
        if (!number) {
            Fail(QStringLiteral("the server refused to take %1").arg(file.fileName()));
            return cliRefused;
        }
        const std::string remoteName = ExtractName(base::Utf8ToCp1250(file.fileName().toStdString()));
        return RunTransfer([&](TFileTransfer& transfer) {
            transfer.StartUpload(PeerHost(), *number, file.absoluteFilePath(), remoteName);
        });
    }

    QString PeerHost() const {
        bool isV4 = false;
        const quint32 v4 = connection.PeerAddress().toIPv4Address(&isV4);
        return isV4 ? QHostAddress(v4).toString() : connection.PeerAddress().toString();
    }

    // Runs one transfer to its end. The floor under its pace bounds the whole of it; --timeout bounds the module's
    // silence: a transfer that moves nothing at all (nor, for a download, its size) for that long is given up.
    int RunTransfer(const std::function<void(TFileTransfer&)>& start) {
        TFileTransfer transfer;
        transfer.SetPaceFloor(options.minRate, static_cast<std::int64_t>(options.rateWindowSeconds) * 1000);
        std::optional<TTransferOutcome> outcome;
        QString message;
        std::optional<TRemoveOnSignal> interruptible;
        QObject::connect(&transfer, &TFileTransfer::started, [&] {
            // From here a download has a temporary file that an interrupted run must not leave behind.
            if (const auto partial = transfer.TemporaryPath(); !partial.empty())
                interruptible.emplace(partial);
        });
        QObject::connect(&transfer, &TFileTransfer::finished, [&](TTransferOutcome how, const QString& text) {
            outcome = how;
            message = text;
        });
        start(transfer);
        while (!outcome) {
            const std::int64_t before = transfer.Transferred();
            const std::int64_t sizeBefore = transfer.TransferSize();
            const auto moved = [&] {
                return transfer.Transferred() != before || transfer.TransferSize() != sizeBefore;
            };
            // A fetched file is complete (and in place) with its last byte, whether or not the module closes; a sent
            // one counts as done when the module closes after it.
            const auto fetched = [&] { return !transfer.IsUpload() && transfer.IsComplete(); };
            WaitFor([&] { return outcome.has_value() || moved() || fetched(); }, options.timeoutMs);
            if (fetched())
                break;
            if (outcome || moved())
                continue;
            // Every byte went but the module keeps the connection open: the file is complete.
            if (transfer.IsComplete())
                break;
            transfer.Cancel();
            message = QStringLiteral("the transfer moved nothing for %1 ms").arg(options.timeoutMs);
            outcome = TTransferOutcome::Failed;
        }
        interruptible.reset();
        connection.Close();
        if (!outcome || *outcome == TTransferOutcome::Done)
            return cliOk;
        QString oneLine = message;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
        Fail(oneLine);
        return *outcome == TTransferOutcome::Refused ? cliRefused : cliConnectionError;
    }

    // The station's screen packets go to the file as they are shown, whole, so that the recording ends on a packet's
    // boundary whenever it stops, and memory holds no more than one packet of it. The file takes its name at the
    // end; a recording broken off, or one with nothing in it, leaves none.
    int Record() {
        std::unique_ptr<TIncomingFile> file;
        try {
            file = std::make_unique<TIncomingFile>(options.file);
        } catch (const std::system_error& error) {
            connection.Close();
            return FileError(error.what());
        }
        const TRemoveOnSignal interruptible(file->TempPath());
        const std::int64_t cap = static_cast<std::int64_t>(options.maxRecordMiB) * 1024 * 1024;
        std::int64_t recorded = 0;
        int packets = 0;
        bool written = true;
        bool capReached = false;
        QObject::connect(&session, &TTerminalSession::screenPacket, [&](const QByteArray& packet) {
            if (!written || capReached)
                return;
            if (recorded + packet.size() > cap) {
                capReached = true;
                return;
            }
            written = file->Write(packet.constData(), static_cast<std::size_t>(packet.size()));
            recorded += packet.size();
            ++packets;
        });
        if (const int started = StartStation(); started != cliOk)
            return started;
        WaitFor([&] { return stationEnded || broken || !written || capReached; }, options.seconds * 1000);
        if (!stationEnded)
            session.EndSession();
        connection.Close();
        if (!written)
            return FileError(options.file.toStdString());
        if (packets == 0) {
            file.reset();
            if (broken)
                return LostOr(cliConnectionError, {});
            // One line says why: the session's own (the screen connection never came) or this.
            if (ui.MessagesShown() == 0)
                Fail(QStringLiteral("nothing was recorded: no screen came from the station"));
            return cliConnectionError;
        }
        if (!file->Commit())
            return FileError(options.file.toStdString());
        if (capReached)
            Fail(QStringLiteral("the recording stopped at its cap of %1 MiB (--max-mib)").arg(options.maxRecordMiB));
        return cliOk;
    }

    int FileError(const std::string& what) {
        Fail(QStringLiteral("cannot write %1").arg(QString::fromStdString(what)));
        return cliConnectionError;
    }

    int StartStation() {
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
        return cliOk;
    }

    int Screen() {
        if (const int started = StartStation(); started != cliOk)
            return started;
        const int result = ShowStation();
        session.EndSession();
        connection.Close();
        return result;
    }

    int ShowStation() {
        if (!WaitFor([this] { return screens > 0 || stationEnded || broken; }, options.timeoutMs) || screens == 0)
            return LostOr(cliConnectionError, QStringLiteral("no screen from the station"));
        int beforeLastKey = screens;
        for (const QChar c : options.typed) {
            QCoreApplication::processEvents();
            beforeLastKey = screens;
            TypeCharacter(c);
        }
        // A busy module may answer the last key late: its echo is awaited before the quiet gap counts.
        if (!options.typed.isEmpty())
            WaitFor([&] { return screens > beforeLastKey || stationEnded || broken; }, options.timeoutMs);
        Settle();
        if (broken)
            return LostOr(cliConnectionError, {});
        std::fputs(session.ScreenText().c_str(), stdout);
        return cliOk;
    }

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
        const std::string byte = base::Utf8ToCp1250(QString(c).toStdString());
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

    const TCliOptions& options;
    TControlConnection connection;
    TCliSessionUi ui;
    TTerminalSession session;
    QString errorText;
    bool broken = false;
    bool stationEnded = false;
    int screens = 0;
};
} // namespace

int RunTelarkCli(const QStringList& arguments) {
    const std::optional<TCliOptions> options = ParseCliOptions(arguments);
    if (!options)
        return cliOk; // the help was asked for
    TCliRun run(*options);
    return run.Run();
}

} // namespace kelmo::terminal
