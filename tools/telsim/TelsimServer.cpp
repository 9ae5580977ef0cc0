/*
 * Plays the server module's control side for tests: TelsimServer owns the simulated stations and
 * accepts connections, each becoming a TelsimClient that is a child of the server. A client
 * buffers incoming bytes, cuts off whole commands once their length is known and answers them in
 * Handle; after a station is selected and a screen port named, it connects back to the terminal
 * and streams screen packets. Each change to a station, whether from a key, a reset or the clock,
 * goes through TelsimServer::StationChanged to all clients, and only those streaming that station
 * send a packet. File transfers run as SimTransfer objects on ports of their own.
 */
#include "tools/telsim/TelsimServer.h"

#include "terminal/protocol/ControlProtocol.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"
#include "tools/telsim/SimTransfer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace kelmo::telsim {

using namespace kelmo::terminal;

namespace {
// Bytes a command carries after its command word, or -1 while they cannot be known yet.
int ExtraBytes(std::uint16_t code, const QByteArray& buffer) {
    // Select-station carries a 10-byte address. The file and password commands carry a 2-byte
    // length at offset 4 followed by that many bytes: a password "abc" has 3 there, so extra is 5
    // and the whole command takes 9 bytes.
    switch (code) {
    case cmdSelectStation:
        return 10;
    case cmdUploadFile:
    case cmdDownloadFile:
    case cmdPassword:
        if (buffer.size() < 6)
            return -1;
        return 2 + ReadU16(buffer.constData() + 4);
    default:
        return 0;
    }
}

// The size is passed explicitly, so zero bytes inside the text are kept.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

TelsimServer::TelsimServer(TelsimConfig simConfig, TelsimOptions simOptions, QObject* parent)
    : QObject(parent), config(std::move(simConfig)), options(std::move(simOptions)) {
    // Even-indexed stations are Mazovia and start logged in; odd-indexed ones are Latin2 and start
    // logged out. A client refers to a station by this index.
    for (std::size_t i = 0; i < config.stations.size(); ++i) {
        // Alternate the code pages, so that both kinds of station are always at hand.
        const TSimCodePage codePage = i % 2 == 0 ? TSimCodePage::Mazovia : TSimCodePage::Latin2;
        stations.push_back(std::make_unique<SimStation>(config.stations[i], codePage, i % 2 == 0));
    }
    connect(&listener, &QTcpServer::newConnection, this, &TelsimServer::OnConnection);
    connect(&clock, &QTimer::timeout, this, &TelsimServer::OnClock);
}

bool TelsimServer::Start(QString& error) {
    if (!listener.listen(options.listenAddress, options.port)) {
        error = listener.errorString();
        return false;
    }
    // The clock runs only with a positive interval; the first tick is run at once, so the stations
    // show the time from the start instead of waiting one interval.
    if (options.clockIntervalMs > 0) {
        OnClock();
        clock.start(options.clockIntervalMs);
    }
    return true;
}

void TelsimServer::OnConnection() {
    // Drains every pending connection; the client parents itself to the server, which is how
    // StationChanged finds it and how it is deleted along with the server.
    while (QTcpSocket* socket = listener.nextPendingConnection())
        new TelsimClient(*this, socket);
}

void TelsimServer::OnClock() {
    const std::string time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    for (const auto& station : stations) {
        station->SetClock(time);
        StationChanged(station.get());
    }
}

void TelsimServer::StationChanged(const SimStation* station) {
    // Clients decide for themselves whether the station concerns them, so every client is told.
    for (TelsimClient* client : findChildren<TelsimClient*>())
        client->StationChanged(station);
}

TelsimClient::TelsimClient(TelsimServer& owner, QTcpSocket* controlSocket)
    : QObject(&owner), server(owner), control(controlSocket) {
    control->setParent(this);
    control->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // With no password configured, the client starts authorized and never needs cmdPassword.
    authorized = server.Config().password.empty();
    connect(control, &QTcpSocket::readyRead, this, &TelsimClient::OnData);
    // A dropped control connection ends the screen stream without an end marker and deletes the
    // client.
    connect(control, &QTcpSocket::disconnected, this, [this] {
        StopScreen(false);
        deleteLater();
    });
}

SimStation* TelsimClient::Station() const {
    auto& stations = server.Stations();
    // Returns null while no station is selected (index -1).
    if (stationIndex < 0 || static_cast<std::size_t>(stationIndex) >= stations.size())
        return nullptr;
    return stations[static_cast<std::size_t>(stationIndex)].get();
}

void TelsimClient::OnData() {
    buffer += control->readAll();
    // The Silent fault takes every byte and never answers.
    if (server.Options().fault == TFault::Silent) {
        buffer.clear();
        return;
    }
    while (HandleNext()) {
    }
}

bool TelsimClient::HandleNext() {
    // Each command starts with two 16-bit words, code and argument. Returning false leaves a
    // partial command in the buffer until more bytes arrive, and processing also stops once a
    // handler has closed the control connection.
    if (buffer.size() < 4)
        return false;
    const std::uint16_t code = ReadU16(buffer.constData());
    const std::uint16_t argument = ReadU16(buffer.constData() + 2);
    const int extra = ExtraBytes(code, buffer);
    if (extra < 0 || buffer.size() < 4 + extra)
        return false;
    const QByteArray extraBytes = buffer.mid(4, extra);
    buffer.remove(0, 4 + extra);
    Handle(code, argument, extraBytes);
    return control->state() == QAbstractSocket::ConnectedState;
}

void TelsimClient::Reply(std::int32_t value) {
    control->write(Bytes(EncodeReply(value)));
}

void TelsimClient::SendString(const std::string& text) {
    control->write(Bytes(EncodeCountedString(text)));
}

void TelsimClient::Handle(std::uint16_t code, std::uint16_t argument, const QByteArray& extra) {
    auto& stations = server.Stations();
    switch (code) {
    case cmdGetStationList:
        for (const auto& station : stations)
            SendString(station->ListEntry());
        // An empty string ends the list.
        SendString({});
        break;
    case cmdGetServerInfo:
        // Sends the first 12 bytes of a 200-byte counted string and closes, returning so nothing
        // else is written.
        if (server.Options().fault == TFault::CloseMidString) {
            control->write(Bytes(EncodeCountedString(std::string(200, 'x'))).left(12));
            control->flush();
            control->disconnectFromHost();
            return;
        }
        // The control connection carries Windows-1250, so the Polish letter is encoded for it; the
        // station count is appended as ASCII digits.
        SendString(EncodeText("Symulator modułu serwera Kelmo, wersja 1.0\r\nStacji w konfiguracji: ",
                              TSimCodePage::Windows1250) +
                   std::to_string(stations.size()));
        break;
    case cmdPassword: {
        // The first two bytes of extra are the length word; the text follows them. Reply is 1 when
        // accepted, 0 otherwise.
        const std::string given(extra.constData() + 2, static_cast<std::size_t>(extra.size() - 2));
        authorized = given == server.Config().password || server.Config().password.empty();
        Reply(authorized ? 1 : 0);
        break;
    }
    case cmdSelectStation: {
        // The current stream and selection are dropped first, so a failed select leaves no station
        // selected.
        StopScreen(false);
        stationIndex = -1;
        if (!authorized) {
            Reply(5);
            break;
        }
        // Each station's 10-byte address is compared, and on duplicates the last match wins. Reply
        // 0 when found, 2 when unknown, 5 when not authorized.
        for (std::size_t i = 0; i < stations.size(); ++i)
            if (std::memcmp(stations[i]->Address().data(), extra.constData(), 10) == 0)
                stationIndex = static_cast<int>(i);
        Reply(stationIndex >= 0 ? 0 : 2);
        break;
    }
    case cmdScreenPort:
        if (Station() == nullptr) {
            Reply(1);
            break;
        }
        Reply(0);
        // With the NoScreen fault the port is accepted but no connection is ever made.
        if (server.Options().fault != TFault::NoScreen)
            OpenScreen(argument);
        break;
    case cmdRequestControl:
        Reply(server.Options().viewOnly ? 0 : 1);
        break;
    case cmdKey:
        // Keys reach the station only while its screen is streaming and the server is not
        // view-only.
        if (SimStation* station = Station(); station && streaming && !server.Options().viewOnly) {
            station->Key(argument);
            server.StationChanged(station);
        }
        break;
    case cmdEndSession:
        StopScreen(false);
        break;
    case cmdResetStation:
        if (SimStation* station = Station()) {
            // The end marker goes out before the reboot, so the terminal sees the session end
            // rather than a rebooted screen.
            StopScreen(true);
            station->Reboot();
            server.StationChanged(station);
        }
        break;
    case cmdLockKeyboard:
        if (SimStation* station = Station(); station && streaming) {
            station->SetKeyboardLocked(argument != 0);
            server.StationChanged(station);
        }
        break;
    case cmdStationInfo:
        SendString(Station() ? Station()->InfoText() : std::string());
        break;
    case cmdListDirectory:
        ListDirectory();
        break;
    case cmdUploadFile:
    case cmdDownloadFile:
        SendString(OfferTransfer(code == cmdUploadFile));
        break;
    default:
        break;
    }
}

std::string TelsimClient::OfferTransfer(bool upload) {
    // Without a folder to play the server's directories, transfers are refused: an empty port. Like the
    // module, transfers need no password.
    const TelsimOptions& options = server.Options();
    // An upload uses the upload folder when one is set and otherwise falls back to the download
    // folder.
    const QString folder = upload && !options.uploadDir.isEmpty() ? options.uploadDir : options.downloadDir;
    if (folder.isEmpty() || options.fault == TFault::RefuseTransfer)
        return {};
    SimTransfer::TFaults faults;
    faults.closeEarly = options.fault == TFault::CloseTransfer;
    faults.announceMore = options.fault == TFault::AnnounceMore;
    faults.trickle = options.fault == TFault::TrickleTransfer;
    // The transfer is a child of the client and is deleted right away if no port opens; it listens
    // on the address the control connection arrived at, and the reply is the port in decimal.
    auto* transfer = new SimTransfer(QDir(folder), upload, faults, this);
    const quint16 port = transfer->Listen(control->localAddress());
    if (port == 0) {
        delete transfer;
        return {};
    }
    return std::to_string(port);
}

void TelsimClient::ListDirectory() {
    // The first line names the folder from the settings, or SYS: when none is set; directories
    // come next, then files, each group sorted by name with names in upper case.
    SendString(server.Config().download.empty() ? std::string("SYS:") : server.Config().download);
    if (!server.Options().downloadDir.isEmpty()) {
        const QDir folder(server.Options().downloadDir);
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            SendString(
                QStringLiteral("%1 <DIR> D %2 SUPERVISOR X")
                    .arg(entry.fileName().toUpper(), entry.lastModified().toString(QStringLiteral("dd-MM-yy HH:mm")))
                    .toStdString());
        // Columns padded as the module aligns them.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name))
            SendString(EncodeText(QStringLiteral("%1 %2 A %3 SUPERVISOR X")
                                      .arg(entry.fileName().toUpper(), -12)
                                      .arg(entry.size(), 10)
                                      .arg(entry.lastModified().toString(QStringLiteral("dd-MM-yy HH:mm")))
                                      .toStdString(),
                                  TSimCodePage::Windows1250));
        // The EscapingName fault adds a name with parent-directory parts, so that the terminal's
        // handling of such names can be exercised.
        if (server.Options().fault == TFault::EscapingName)
            SendString("..\\..\\AUTOEXEC.BAT 10 A 01-01-99 10:00 SUPERVISOR X");
    }
    // A line of three spaces ends the listing.
    SendString("   ");
}

void TelsimClient::OpenScreen(quint16 port) {
    StopScreen(false);
    // The simulator connects out to the terminal at the control peer's address. The sent image and
    // packet count are reset so that the first packet is built against a cleared screen.
    auto* socket = new QTcpSocket(this);
    screen = socket;
    sent.Clear();
    packetsSent = 0;
    // Streaming starts only once connected; each handler checks that the socket is still the
    // current screen, so late signals from a replaced socket are ignored.
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        streaming = true;
        SendScreen(true);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (screen == socket)
            StopScreen(false);
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] {
        // An error before the connection is up ends the attempt; errors on a live socket are left
        // to the disconnected handler.
        if (screen == socket && socket->state() != QAbstractSocket::ConnectedState)
            StopScreen(false);
    });
    socket->connectToHost(control->peerAddress(), port);
}

void TelsimClient::StationChanged(const SimStation* station) {
    if (streaming && station == Station())
        SendScreen(false);
}

void TelsimClient::SendScreen(bool first) {
    const SimStation* station = Station();
    if (!screen || !station)
        return;
    screenpack::TScreenImage next = station->Render();
    const screenpack::TPacketFrame frame{station->CursorColumn(), station->CursorRow(), station->IsMazovia()};
    std::optional<screenpack::TScreenPacket> packet;
    if (first)
        packet = screenpack::EncodePackedPacket(sent, next, frame);
    else if (next.Cells == sent.Cells && frame.CursorColumn == sentCursorColumn && frame.CursorRow == sentCursorRow &&
             packetsSent > 0)
        return;
    if (!packet) {
        // A change confined to a few cells (the clock) goes raw; typing goes as word deltas.
        const screenpack::TScreenPacket raw = screenpack::EncodeRawChange(sent, next, frame);
        // The raw change is used when it is at most 40 bytes, otherwise the delta packet, and the
        // smallest encoding when no delta packet can be made.
        packet = raw.Length() <= 40 ? std::optional(raw) : screenpack::EncodeDeltaPacket(sent, next, frame);
        if (!packet)
            packet = screenpack::EncodeSmallestPacket(sent, next, frame);
    }
    std::vector<std::uint8_t> stream;
    screenpack::AppendPacket(stream, *packet);
    screen->write(reinterpret_cast<const char*>(stream.data()), static_cast<qint64>(stream.size()));
    // What was sent becomes the base for the next difference, so it must mirror what the terminal
    // now holds.
    sent.Cells = next.Cells;
    sentCursorColumn = frame.CursorColumn;
    sentCursorRow = frame.CursorRow;
    ++packetsSent;
    // Each fault acts once, right after the first packet: two extra bytes, a closed screen
    // connection, or flooding.
    if (server.Options().fault == TFault::MalformedPacket && packetsSent == 1) {
        const char bad[] = {3, 0};
        screen->write(bad, sizeof bad);
    } else if (server.Options().fault == TFault::CloseScreen && packetsSent == 1) {
        screen->flush();
        screen->disconnectFromHost();
        streaming = false;
    } else if (server.Options().fault == TFault::FloodScreen && packetsSent == 1) {
        connect(screen, &QTcpSocket::bytesWritten, this, &TelsimClient::Flood);
        Flood();
    }
}

void TelsimClient::Flood() {
    // Half a megabyte waits in the send buffer at any time: as fast as the terminal takes it, and no faster.
    constexpr qint64 Backlog = 512 * 1024;
    // Re-entered on every bytesWritten signal, it tops the backlog up while the socket stays
    // connected. Each screen fills all cells with letters shifted one place per screen, so
    // consecutive screens always differ.
    while (screen && screen->state() == QAbstractSocket::ConnectedState && screen->bytesToWrite() < Backlog) {
        screenpack::TScreenImage next;
        for (std::size_t cell = 0; cell < screenpack::kScreenCells; ++cell)
            next.Cells[cell] =
                screenpack::MakeCell(static_cast<std::uint8_t>('A' + (floodedScreens + cell) % 26), 0x1E);
        ++floodedScreens;
        std::vector<std::uint8_t> stream;
        screenpack::AppendPacket(stream, screenpack::EncodeRawPacket(next, 0, screenpack::kScreenCells, {}));
        screen->write(reinterpret_cast<const char*>(stream.data()), static_cast<qint64>(stream.size()));
        // The flood keeps the sent image current, so any later difference is taken against the
        // last flooded screen.
        sent.Cells = next.Cells;
    }
}

void TelsimClient::StopScreen(bool withEndMarker) {
    streaming = false;
    // The screen pointer is cleared before the socket is disconnected, and the socket's
    // connections to this client are removed, so its disconnected handler cannot call StopScreen
    // again. The end marker is written only while connected.
    if (QTcpSocket* socket = screen.data()) {
        screen = nullptr;
        if (withEndMarker && socket->state() == QAbstractSocket::ConnectedState) {
            std::vector<std::uint8_t> stream;
            screenpack::AppendEndOfSession(stream);
            socket->write(reinterpret_cast<const char*>(stream.data()), static_cast<qint64>(stream.size()));
        }
        socket->disconnect(this);
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

} // namespace kelmo::telsim
