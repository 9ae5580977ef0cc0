/*
 * Runs a remote-control session with one station, using the control connection and a screen
 * connection of its own. StartSession selects the station, opens the screen listener, tells the
 * module its port and asks for control. The screen connection then feeds OnScreenData, which
 * applies packets as they arrive, and the key methods send commands only while the state is
 * tsActive. EndOfStream, EndSession and ConnectionClosed each take the session out of tsActive and
 * close the screen; ConnectionClosed leaves it in tsIdle. Screen input is held while the control
 * connection waits for an answer, and is caught up afterwards.
 */
#include "terminal/session/TTerminalSession.h"

#include "terminal/protocol/TextWords.h"
#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/Cp852.h"

#include <algorithm>
#include <span>

namespace kelmo::terminal {

namespace {
// The bytes of a secret are overwritten before their memory is given back.
void Wipe(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

bool SameHost(const QHostAddress& a, const QHostAddress& b) {
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertLocalHost);
}
} // namespace

TTerminalSession::TTerminalSession(TControlConnection& controlConnection, TSessionUi& sessionUi, QObject* parent)
    : QObject(parent), connection(controlConnection), ui(sessionUi) {
    image.Clear();
    connect(&screenServer, &QTcpServer::newConnection, this, &TTerminalSession::OnScreenConnection);
    screenTimer.setSingleShot(true);
    connect(&screenTimer, &QTimer::timeout, this, &TTerminalSession::ScreenConnectionTimedOut);
    stationLossTimer.setSingleShot(true);
    connect(&stationLossTimer, &QTimer::timeout, this, &TTerminalSession::TellStationLoss);
    // The catch-up is queued rather than run inside the signal, so it happens after the code that
    // was waiting has returned.
    connect(&connection, &TControlConnection::waitingChanged, this, [this](bool waiting) {
        if (!waiting && screenDeferred)
            QMetaObject::invokeMethod(this, &TTerminalSession::CatchUpScreen, Qt::QueuedConnection);
    });
}

std::uint16_t TTerminalSession::ScreenPort() const {
    return screenServer.serverPort();
}

// An empty password is tried first, and a nonzero reply means none is needed. Otherwise the user
// is asked, and a cancelled prompt gives false. The typed password is wiped right after sending,
// whether the send succeeded or not.
bool TTerminalSession::CheckPassword() {
    if (!connection.SendCommand(cmdPassword, 0) || !connection.SendString({}))
        return false;
    const auto firstReply = connection.ReceiveReply();
    if (!firstReply)
        return false;
    if (*firstReply != 0)
        return true;
    std::optional<std::string> password = ui.AskPassword();
    if (!password)
        return false;
    const bool sent = connection.SendCommand(cmdPassword, 0) && connection.SendString(*password);
    Wipe(*password);
    if (!sent)
        return false;
    const auto reply = connection.ReceiveReply();
    if (!reply)
        return false;
    if (*reply == 0)
        ui.ShowMessage(QStringLiteral("Błędne hasło\rDostęp do terminala nie udzielony"), true);
    return *reply != 0;
}

bool TTerminalSession::StartSession(const std::string& stationEntry) {
    const TStationAddress address = StationAddressFromEntry(stationEntry);
    // Set before selecting, so that a failed start leaves the session ended rather than active.
    state = TTerminalState::tsEnded;
    // Starts nonzero, so a failed send or a missing reply counts as a refusal, with no message
    // shown.
    std::int32_t reply = 0xFFFF;
    if (connection.SendCommand(cmdSelectStation, 0) &&
        connection.SendBytes(std::string_view(reinterpret_cast<const char*>(address.data()), address.size()))) {
        if (const auto selected = connection.ReceiveReply()) {
            reply = *selected;
            if (reply != 0)
                ui.ShowMessage(QStringLiteral("Brak połączenia (%1)").arg(reply), false);
        }
    }
    // Cleared whatever the reply, so a refused station leaves an empty screen rather than the
    // previous station's.
    image.Clear();
    displayCells.fill(0);
    assembler.Reset();
    packetsShown = 0;
    keyboardLocked = false;
    if (reply != 0)
        return false;

    CloseScreen();
    // Cleared after the old screen is closed, so the check below sees only an end that belongs to
    // this start.
    streamEnded = false;
    if (!Listen())
        return false;
    const auto portReply = ScreenPortExchange();
    if (!portReply || *portReply != 0) {
        if (portReply)
            ui.ShowMessage(QStringLiteral("Nie mogżna połączyć się z serwerem\\n"), false);
        screenServer.close();
        return false;
    }
    if (!connection.SendCommand(cmdRequestControl, 1))
        return false;
    const auto control = connection.ReceiveReply();
    // A missing reply stops the start only when the connection has closed; with the connection
    // still open, the session goes on without the view-only message.
    if (!control && !connection.IsOpen())
        return false;
    if (control && *control == 0)
        ui.ShowMessage(
            QStringLiteral("Brak operatora przy stacji lub brak zgody na pracę\rMożesz jedynie oglądać ekran"), false);
    // The message box lets events through: the stream may have ended or the connection closed meanwhile.
    if (!connection.IsOpen() || streamEnded || state != TTerminalState::tsEnded) {
        CloseScreen();
        return false;
    }
    // The screen connection may already have come in during the exchanges or the message box; only
    // otherwise does the timeout start.
    if (!screenSocket)
        screenTimer.start(screenTimeoutMs);
    state = TTerminalState::tsActive;
    emit remoteControlsChanged(true);
    return true;
}

bool TTerminalSession::Listen() {
    screenServer.close();
    expectedPeer = connection.PeerAddress();
    // Only the interface that reaches the server module is listened on; it connects back to it.
    const QHostAddress local = connection.LocalAddress();
    if (screenServer.listen(local, preferredScreenPort) || screenServer.listen(local, 0)) {
        screenServer.setMaxPendingConnections(5);
        return true;
    }
    return false;
}

std::optional<std::int32_t> TTerminalSession::ScreenPortExchange() {
    std::optional<std::int32_t> reply;
    // The port is offered at most twice. A nonzero first reply gets one more try with the same
    // port, and the second reply is returned as it is. A failed send gives nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection.SendCommand(cmdScreenPort, ScreenPort()))
            return std::nullopt;
        reply = connection.ReceiveReply();
        if (!reply || *reply == 0)
            return reply;
    }
    return reply;
}

void TTerminalSession::OnScreenConnection() {
    while (QTcpSocket* incoming = screenServer.nextPendingConnection()) {
        // Only the server module of this control connection may feed the screen, and only once.
        if (screenSocket || state == TTerminalState::tsIdle || !SameHost(incoming->peerAddress(), expectedPeer)) {
            if (!screenSocket && state != TTerminalState::tsIdle)
                emit screenConnectionRefused(incoming->peerAddress().toString());
            incoming->abort();
            incoming->deleteLater();
            continue;
        }
        screenSocket = incoming;
        screenTimer.stop();
        incoming->setParent(this);
        connect(incoming, &QTcpSocket::readyRead, this, &TTerminalSession::OnScreenData);
        connect(incoming, &QTcpSocket::disconnected, this, &TTerminalSession::OnScreenClosed);
        // Bytes already buffered on the new socket are handled now, rather than waiting for
        // another readyRead.
        if (incoming->bytesAvailable() > 0)
            OnScreenData();
    }
}

void TTerminalSession::OnScreenData() {
    QTcpSocket* socket = screenSocket.data();
    if (socket == nullptr)
        return;
    if (DeferWhileWaiting())
        return;
    const QByteArray data = socket->readAll();
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size()));
    while (!rest.empty()) {
        try {
            const std::size_t used = assembler.Feed(rest);
            rest = rest.subspan(used);
            if (assembler.EndOfSession()) {
                EndOfStream(false);
                return;
            }
            if (assembler.HasPacket()) {
                const screenpack::TScreenPacket& packet = assembler.Packet();
                ShowScreen(packet);
                // Emitted after ShowScreen, so listeners see the screen already updated;
                // TakePacket comes after it because the packet belongs to the assembler.
                emit screenPacket(QByteArray(reinterpret_cast<const char*>(packet.Bytes.data()), packet.Length()));
                assembler.TakePacket();
            } else if (used == 0) {
                return;
            }
        } catch (const screenpack::EMalformedScreenPacket&) {
            EndOfStream(false);
            return;
        }
    }
}

void TTerminalSession::OnScreenClosed() {
    QTcpSocket* socket = screenSocket.data();
    if (socket == nullptr)
        return;
    if (DeferWhileWaiting())
        return;
    // Whatever arrived before the close is still shown; an end marker among it ends quietly.
    if (socket->bytesAvailable() > 0)
        OnScreenData();
    if (screenSocket)
        EndOfStream(true);
}

bool TTerminalSession::DeferWhileWaiting() {
    // A control exchange (the session's start, station information) runs to its end before the screen moves on,
    // as the module's answers and its screens come in that order; a message box does not hold the screen.
    if (!connection.IsWaiting())
        return false;
    screenDeferred = true;
    return true;
}

void TTerminalSession::CatchUpScreen() {
    if (!screenDeferred || connection.IsWaiting())
        return; // still held; the wait's end posts this again
    screenDeferred = false;
    // Data is replayed before the close, in the order the two arrived.
    if (screenSocket && screenSocket->bytesAvailable() > 0)
        OnScreenData();
    if (screenSocket && screenSocket->state() == QAbstractSocket::UnconnectedState)
        OnScreenClosed();
}

// The display cells are a copy of the image's cells. When the station flag is set, each character
// is mapped from Mazovia to Latin 2 and its attribute is kept. The code pages are then left
// converting Windows-1250 to the station's own page, which KeyPress uses for typed characters.
void TTerminalSession::ShowScreen(const screenpack::TScreenPacket& packet) {
    screenpack::ApplyScreenPacket(packet, image);
    const bool mazovia = image.StationCodePageFlag;
    std::copy_n(image.Cells.begin(), displayCells.size(), displayCells.begin());
    if (mazovia) {
        // The display font is Latin 2: only the Polish letters are moved to their Latin 2 codes.
        codePages.SetCodePages(TerminalCodePages::tcpMazovia, TerminalCodePages::tcpLatin2);
        for (std::uint16_t& cell : displayCells)
            cell = screenpack::MakeCell(codePages.ToTarget(screenpack::CellCharacter(cell)),
                                        screenpack::CellAttribute(cell));
    }
    codePages.SetCodePages(TerminalCodePages::tcpWindows1250,
                           mazovia ? TerminalCodePages::tcpMazovia : TerminalCodePages::tcpLatin2);
    cursorColumn = packet.CursorColumn();
    cursorRow = packet.CursorRow();
    ++packetsShown;
    emit screenShown();
}

void TTerminalSession::EndOfStream(bool connectionLost) {
    // The session is marked over and the screen closed before the signals, so handlers of those
    // signals see the session already ended.
    streamEnded = true;
    state = TTerminalState::tsEnded;
    keyboardLocked = false;
    CloseScreen();
    emit remoteControlsChanged(false);
    emit sessionEnded();
    // Only a lost connection is told to the user; an end marker or a malformed packet ends
    // quietly.
    if (!connectionLost)
        return;
    // The station's loss is told only when the control connection outlives it: when the module itself went away,
    // its control connection's close follows within moments, and that is the loss to tell.
    if (stationLossGraceMs <= 0)
        TellStationLoss();
    else
        stationLossTimer.start(stationLossGraceMs);
}

void TTerminalSession::TellStationLoss() {
    // Also checked when the timer fires, because the control connection may have failed during the
    // grace time.
    if (connection.IsOpen() && !connection.HasFailed())
        ui.ShowMessage(QStringLiteral("Połączenie ze zdalną stacją przerwane !"), false);
}

void TTerminalSession::ScreenConnectionTimedOut() {
    // Acts only while the session is still active with no screen connection; a connection that
    // arrived in time stops the timer anyway.
    if (state != TTerminalState::tsActive || screenSocket)
        return;
    EndSession();
    emit sessionEnded();
    ui.ShowMessage(QStringLiteral("Serwer nie otworzył połączenia z ekranem stacji\rSesja została zakończona"), false);
}

void TTerminalSession::CloseScreen() {
    screenTimer.stop();
    screenServer.close();
    if (QTcpSocket* socket = screenSocket.data()) {
        screenSocket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void TTerminalSession::EndSession() {
    if (state != TTerminalState::tsActive)
        return;
    state = TTerminalState::tsEnded;
    keyboardLocked = false;
    emit remoteControlsChanged(false);
    CloseScreen();
    // Sent after the screen is closed, and the send's result is not checked.
    connection.SendCommand(cmdEndSession, 0);
}

void TTerminalSession::ConnectionClosed() {
    // The whole connection's loss is told instead of the station's.
    stationLossTimer.stop();
    const bool wasActive = state == TTerminalState::tsActive;
    state = TTerminalState::tsIdle;
    keyboardLocked = false;
    CloseScreen();
    // Only an active session had remote controls to withdraw; an ended session has already
    // signalled false.
    if (wasActive)
        emit remoteControlsChanged(false);
}

bool TTerminalSession::KeyDown(const TKeyInput& key) {
    if (state != TTerminalState::tsActive)
        return false;
    // TranslateKey leaves its scan word in lastScanWord, which the KeyPress that follows uses.
    if (!TranslateKey(key, lastScanWord))
        return false;
    connection.SendCommand(cmdKey, lastScanWord);
    return true;
}

void TTerminalSession::KeyPress(std::uint8_t character) {
    if (state != TTerminalState::tsActive)
        return;
    // Combines the scan word of the last KeyDown with the typed character, converted by the code
    // pages ShowScreen set.
    connection.SendCommand(cmdKey, KeyPressWord(lastScanWord, codePages.ToTarget(character)));
}

bool TTerminalSession::ResetStation() {
    if (state != TTerminalState::tsActive)
        return false;
    // Nothing is sent without confirmation. After the reset command, the session is ended from
    // this side as well.
    if (!ui.Confirm(QStringLiteral("Operacja ta spowoduje reset zdalnej stacji\rCzy na pewno chesz ją wykonać ?")))
        return false;
    connection.SendCommand(cmdResetStation, 0);
    EndSession();
    return true;
}

void TTerminalSession::LockKeyboard(bool lock) {
    if (state != TTerminalState::tsActive)
        return;
    keyboardLocked = lock;
    connection.SendCommand(cmdLockKeyboard, lock ? 1 : 0);
}

std::optional<TStationInfo> TTerminalSession::StationInfo() {
    if (!connection.SendCommand(cmdStationInfo, 0))
        return std::nullopt;
    // A string that does not arrive whole gives nothing; otherwise its text is parsed.
    bool ok = false;
    const std::string text = connection.ReceiveString(&ok);
    if (!ok)
        return std::nullopt;
    return ParseStationInfo(text);
}

std::string TTerminalSession::ScreenText() const {
    std::string text;
    for (std::size_t row = 0; row < screenpack::kScreenRows; ++row) {
        std::string bytes;
        for (std::size_t column = 0; column < screenpack::kScreenColumns; ++column) {
            const std::uint8_t c =
                screenpack::CellCharacter(displayCells[screenpack::TScreenImage::CellIndex(column, row)]);
            // Zero characters read as spaces, so they are trimmed along with real trailing spaces.
            bytes.push_back(static_cast<char>(c == 0 ? ' ' : c));
        }
        // A row holding only "AB" at its left becomes "AB". A blank row has no non-space
        // character, and adding 1 to npos gives 0, so the whole row is erased and the line stays
        // empty.
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        text += screenpack::Cp852ToUtf8(bytes);
        text += '\n';
    }
    return text;
}

} // namespace kelmo::terminal
