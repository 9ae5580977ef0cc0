#pragma once
// One terminal session at a time over the control connection: the password exchange, selecting a
// station, the screen connection the server module opens back to us, packet assembly and display
// state, keys, and the station commands. Widgets only show what it holds and forward keys to it.

#include "terminal/protocol/StationInfo.h"
#include "terminal/protocol/TerminalCodePages.h"
#include "terminal/screenpack/TPacketAssembler.h"
#include "terminal/screenpack/TScreenImage.h"
#include "terminal/session/KeyTranslation.h"
#include "terminal/session/TControlConnection.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kelmo::terminal {

enum class TTerminalState : std::uint8_t { tsIdle = 0, tsActive = 1, tsEnded = 2 };

// A module's two connections close within moments of each other when it goes away; this is far more than that.
inline constexpr int DefaultStationLossGraceMs = 750;

// What a session asks of whoever hosts it (the main window, the command-line client, a test).
class TSessionUi {
public:
    virtual ~TSessionUi() = default;
    // The password as bytes to send unchanged; nullopt when the operator cancelled.
    virtual std::optional<std::string> AskPassword() = 0;
    virtual void ShowMessage(const QString& text, bool isError) = 0;
    virtual bool Confirm(const QString& text) = 0;
};

class TTerminalSession : public QObject {
    Q_OBJECT
public:
    using TDisplayCells = std::array<std::uint16_t, screenpack::kScreenCells>;

    TTerminalSession(TControlConnection& connection, TSessionUi& ui, QObject* parent = nullptr);

    TTerminalState State() const { return state; }

    // The port the screen connection is awaited on; when it is taken, any free port is used instead.
    void SetPreferredScreenPort(std::uint16_t port) { preferredScreenPort = port; }
    std::uint16_t ScreenPort() const;
    // How long a started session waits for the module's screen connection before it gives up.
    void SetScreenConnectionTimeout(int milliseconds) { screenTimeoutMs = milliseconds; }
    // How long the control connection must outlast a screen connection the module closed before the station's loss
    // is told: a module that goes away closes both, and then only the connection's loss is to be told. 0 tells it at
    // once.
    void SetStationLossGrace(int milliseconds) { stationLossGraceMs = milliseconds; }

    bool CheckPassword();
    // Selects the station of a list entry and opens the screen connection.
    bool StartSession(const std::string& stationEntry);
    void EndSession();
    // The control connection closed: the session, if any, is gone.
    void ConnectionClosed();

    // Key-down; true when a keystroke word was sent for it.
    bool KeyDown(const TKeyInput& key);
    // A typed character in Windows-1250.
    void KeyPress(std::uint8_t character);
    // Asks for confirmation; on yes resets the station and ends the session.
    bool ResetStation();
    void LockKeyboard(bool lock);
    bool KeyboardLocked() const { return keyboardLocked; }
    std::optional<TStationInfo> StationInfo();

    const screenpack::TScreenImage& Image() const { return image; }
    // The displayed 80 x 25 cells, their characters in code page 852.
    const TDisplayCells& DisplayCells() const { return displayCells; }
    std::uint8_t CursorColumn() const { return cursorColumn; }
    std::uint8_t CursorRow() const { return cursorRow; }
    bool StationIsMazovia() const { return image.StationCodePageFlag; }
    QString CodePageText() const { return StationIsMazovia() ? QStringLiteral("MAZOVIA") : QStringLiteral("LATIN2"); }
    int PacketsShown() const { return packetsShown; }
    // The displayed screen as 25 lines of UTF-8 text, trailing blanks removed.
    std::string ScreenText() const;

signals:
    // A packet was applied; DisplayCells and the cursor are current.
    void screenShown();
    // The session ended from the station's side (end marker, malformed packet, screen connection lost).
    void sessionEnded();
    void remoteControlsChanged(bool on);
    // A screen connection from another host than the module's was refused.
    void screenConnectionRefused(const QString& peer);
    // One whole packet of the screen connection, as it came, once it was shown (for recording): a recording of
    // these ends on a packet's boundary and holds no packet the session refused.
    void screenPacket(const QByteArray& bytes);

private:
    void OnScreenConnection();
    void OnScreenData();
    void OnScreenClosed();
    // Screen data or its close that comes while a control exchange waits is taken up when the wait ends.
    bool DeferWhileWaiting();
    void CatchUpScreen();
    void ShowScreen(const screenpack::TScreenPacket& packet);
    void EndOfStream(bool connectionLost);
    void TellStationLoss();
    void CloseScreen();
    void ScreenConnectionTimedOut();
    bool Listen();
    std::optional<std::int32_t> ScreenPortExchange();

    TControlConnection& connection;
    TSessionUi& ui;
    TTerminalState state = TTerminalState::tsIdle;
    std::uint16_t preferredScreenPort = DefaultScreenPort;
    QTcpServer screenServer;
    QTimer screenTimer;
    int screenTimeoutMs = DefaultBlockingTimeoutMs;
    QTimer stationLossTimer;
    int stationLossGraceMs = DefaultStationLossGraceMs;
    // The screen stream ended (marker, malformed packet, close) since the session was started.
    bool streamEnded = false;
    bool screenDeferred = false;
    QPointer<QTcpSocket> screenSocket;
    QHostAddress expectedPeer;
    screenpack::TPacketAssembler assembler;
    screenpack::TScreenImage image;
    TDisplayCells displayCells{};
    std::uint8_t cursorColumn = 0;
    std::uint8_t cursorRow = 0;
    std::uint16_t lastScanWord = 0;
    TerminalCodePages codePages;
    bool keyboardLocked = false;
    int packetsShown = 0;
};

} // namespace kelmo::terminal
