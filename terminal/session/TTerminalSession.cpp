#include "terminal/session/TTerminalSession.h"

#include "terminal/protocol/TextWords.h"

#include <algorithm>

namespace kelmo::terminal {

namespace {
// The bytes of a secret are overwritten before their memory is given back.
void Wipe(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}
} // namespace

TTerminalSession::TTerminalSession(TControlConnection& controlConnection, TSessionUi& sessionUi, QObject* parent)
    : QObject(parent), connection(controlConnection), ui(sessionUi) {
    // A control exchange (the session's start, station information) runs to its end before the screen moves on,
    // as the module's answers and its screens come in that order; a message box does not hold the screen.
    screen.SetHold([this] { return connection.IsWaiting(); });
    connect(&connection, &TControlConnection::waitingChanged, this, [this](bool waiting) {
        if (!waiting && screen.HasDeferred())
            QMetaObject::invokeMethod(&screen, &TScreenReceiver::Resume, Qt::QueuedConnection);
    });
    connect(&screen, &TScreenReceiver::connected, &screenTimer, &QTimer::stop);
    connect(&screen, &TScreenReceiver::screenShown, this, &TTerminalSession::ShowScreen);
    connect(&screen, &TScreenReceiver::streamEnded, this, &TTerminalSession::EndOfStream);
    connect(&screen, &TScreenReceiver::packetReceived, this, &TTerminalSession::screenPacket);
    connect(&screen, &TScreenReceiver::connectionRefused, this, [this](const QString& peer) {
        if (state != TTerminalState::tsIdle)
            emit screenConnectionRefused(peer);
    });
    screenTimer.setSingleShot(true);
    connect(&screenTimer, &QTimer::timeout, this, &TTerminalSession::ScreenConnectionTimedOut);
    stationLossTimer.setSingleShot(true);
    connect(&stationLossTimer, &QTimer::timeout, this, &TTerminalSession::TellStationLoss);
}

std::uint16_t TTerminalSession::ScreenPort() const {
    return screen.Port();
}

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

bool TTerminalSession::StartSession(const std::string& entry) {
    const TStationAddress address = StationAddressFromEntry(entry);
    stationEntry = entry;
    state = TTerminalState::tsEnded;
    std::int32_t reply = 0xFFFF;
    if (connection.SendCommand(cmdSelectStation, 0) &&
        connection.SendBytes(std::string_view(reinterpret_cast<const char*>(address.data()), address.size()))) {
        if (const auto selected = connection.ReceiveReply()) {
            reply = *selected;
            if (reply != 0)
                ui.ShowMessage(QStringLiteral("Brak połączenia (%1)").arg(reply), false);
        }
    }
    screen.Reset();
    keyboardLocked = false;
    if (reply != 0)
        return false;

    CloseScreen();
    streamEnded = false;
    if (!Listen())
        return false;
    const auto portReply = ScreenPortExchange();
    if (!portReply || *portReply != 0) {
        if (portReply)
            ui.ShowMessage(QStringLiteral("Nie mogżna połączyć się z serwerem\\n"), false);
        screen.Close();
        return false;
    }
    if (!connection.SendCommand(cmdRequestControl, 1))
        return false;
    const auto control = connection.ReceiveReply();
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
    if (!screen.HasConnection())
        screenTimer.start(screenTimeoutMs);
    state = TTerminalState::tsActive;
    emit remoteControlsChanged(true);
    return true;
}

bool TTerminalSession::Listen() {
    // Only the interface that reaches the server module is listened on; it connects back to it.
    return screen.Listen(connection.LocalAddress(), connection.PeerAddress(), preferredScreenPort);
}

std::optional<std::int32_t> TTerminalSession::ScreenPortExchange() {
    std::optional<std::int32_t> reply;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection.SendCommand(cmdScreenPort, ScreenPort()))
            return std::nullopt;
        reply = connection.ReceiveReply();
        if (!reply || *reply == 0)
            return reply;
    }
    return reply;
}

void TTerminalSession::ShowScreen() {
    // Keys typed from now on go in the station's code page.
    codePages.SetCodePages(TerminalCodePages::tcpWindows1250,
                           StationIsMazovia() ? TerminalCodePages::tcpMazovia : TerminalCodePages::tcpLatin2);
    emit screenShown();
}

void TTerminalSession::EndOfStream(bool connectionLost) {
    streamEnded = true;
    state = TTerminalState::tsEnded;
    keyboardLocked = false;
    CloseScreen();
    emit remoteControlsChanged(false);
    emit sessionEnded();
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
    if (connection.IsOpen() && !connection.HasFailed())
        ui.ShowMessage(QStringLiteral("Połączenie ze zdalną stacją przerwane !"), false);
}

void TTerminalSession::ScreenConnectionTimedOut() {
    if (state != TTerminalState::tsActive || screen.HasConnection())
        return;
    EndSession();
    emit sessionEnded();
    ui.ShowMessage(QStringLiteral("Serwer nie otworzył połączenia z ekranem stacji\rSesja została zakończona"), false);
}

void TTerminalSession::CloseScreen() {
    screenTimer.stop();
    screen.Close();
}

void TTerminalSession::EndSession() {
    if (state != TTerminalState::tsActive)
        return;
    state = TTerminalState::tsEnded;
    keyboardLocked = false;
    emit remoteControlsChanged(false);
    CloseScreen();
    connection.SendCommand(cmdEndSession, 0);
}

void TTerminalSession::ConnectionClosed() {
    // The whole connection's loss is told instead of the station's.
    stationLossTimer.stop();
    const bool wasActive = state == TTerminalState::tsActive;
    state = TTerminalState::tsIdle;
    keyboardLocked = false;
    CloseScreen();
    if (wasActive)
        emit remoteControlsChanged(false);
}

bool TTerminalSession::KeyDown(const TKeyInput& key) {
    if (state != TTerminalState::tsActive)
        return false;
    if (!TranslateKey(key, lastScanWord))
        return false;
    connection.SendCommand(cmdKey, lastScanWord);
    return true;
}

void TTerminalSession::KeyPress(std::uint8_t character) {
    if (state != TTerminalState::tsActive)
        return;
    connection.SendCommand(cmdKey, KeyPressWord(lastScanWord, codePages.ToTarget(character)));
}

bool TTerminalSession::ResetStation() {
    if (state != TTerminalState::tsActive)
        return false;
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
    bool ok = false;
    const std::string text = connection.ReceiveString(&ok);
    if (!ok)
        return std::nullopt;
    return ParseStationInfo(text);
}

std::string TTerminalSession::ScreenText() const {
    return DisplayText(DisplayCells());
}

} // namespace kelmo::terminal
