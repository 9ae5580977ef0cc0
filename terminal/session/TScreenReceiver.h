#pragma once
// The screen connection of a session: the terminal listens on the interface that reaches the server module, takes
// the one connection the module opens back from its own host, cuts the stream into packets and applies them to the
// screen image, so that the displayed cells and the cursor follow every packet. The terminal session and every tile
// of the station overview receive their screens through it.

#include "terminal/screenpack/TPacketAssembler.h"
#include "terminal/screenpack/TScreenImage.h"
#include "terminal/session/DisplayCells.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <string>

namespace kelmo::terminal {

class TScreenReceiver : public QObject {
    Q_OBJECT
public:
    explicit TScreenReceiver(QObject* parent = nullptr);

    // Listens on `local` (the control connection's own address, which the module reaches) on the preferred port,
    // or on any free one when that is taken. Only a connection from `module`'s host is taken, and only one.
    bool Listen(const QHostAddress& local, const QHostAddress& module, std::uint16_t preferredPort);
    std::uint16_t Port() const;
    bool IsListening() const;
    bool HasConnection() const { return !socket.isNull(); }
    // Stops listening and closes the screen connection; nothing more arrives.
    void Close();
    // A new stream: the image, the displayed cells and the packet in progress start from zero.
    void Reset();

    // While `holding` answers true, screen data and the connection's close wait; Resume() takes them up.
    void SetHold(std::function<bool()> holding) { hold = std::move(holding); }
    bool HasDeferred() const { return deferred; }
    void Resume();

    const screenpack::TScreenImage& Image() const { return image; }
    const TDisplayCells& Cells() const { return displayCells; }
    std::uint8_t CursorColumn() const { return cursorColumn; }
    std::uint8_t CursorRow() const { return cursorRow; }
    bool StationIsMazovia() const { return image.StationCodePageFlag; }
    int PacketsShown() const { return packetsShown; }

signals:
    // The module's screen connection was taken.
    void connected();
    // A packet was applied; the image, the cells and the cursor are current.
    void screenShown(screenpack::TPacketType type);
    // The stream ended: the end-of-session marker or a malformed packet (connectionLost false), or the module
    // closed the connection (true). The connection is still to be closed by the owner.
    void streamEnded(bool connectionLost);
    // A screen connection from another host than the module's was refused.
    void connectionRefused(const QString& peer);
    // A whole packet the screen took, as it came (for recording: a recording ends on a packet's boundary).
    void packetReceived(const QByteArray& packet);

private:
    void OnConnection();
    void OnData();
    void OnClosed();
    bool Deferring();

    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QHostAddress expectedPeer;
    std::function<bool()> hold;
    bool deferred = false;
    screenpack::TPacketAssembler assembler;
    screenpack::TScreenImage image;
    TDisplayCells displayCells{};
    std::uint8_t cursorColumn = 0;
    std::uint8_t cursorRow = 0;
    int packetsShown = 0;
};

} // namespace kelmo::terminal
