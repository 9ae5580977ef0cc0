/*
 * Takes one screen connection and turns its bytes into screen state. Listen opens the server, and
 * OnConnection accepts the first connection from the module's host while refusing the rest. OnData
 * feeds the bytes to the packet assembler; each whole packet is applied to the image, and the
 * display cells and cursor are refreshed before screenShown. OnClosed handles any remaining bytes
 * and then reports the end. A hold callback set by the owner can postpone both data and close, and
 * Resume replays them later.
 */
#include "terminal/session/TScreenReceiver.h"

#include "terminal/screenpack/ApplyScreenPacket.h"

#include <span>

namespace kelmo::terminal {

namespace {
bool SameHost(const QHostAddress& a, const QHostAddress& b) {
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertLocalHost);
}
// A few connections may wait to be refused while the module's own is taken.
constexpr int PendingConnections = 5;
} // namespace

TScreenReceiver::TScreenReceiver(QObject* parent) : QObject(parent) {
    image.Clear();
    connect(&server, &QTcpServer::newConnection, this, &TScreenReceiver::OnConnection);
}

bool TScreenReceiver::Listen(const QHostAddress& local, const QHostAddress& module, std::uint16_t preferredPort) {
    server.close();
    expectedPeer = module;
    // Tries the preferred port first and then any free port; Port() tells which one was taken.
    if (server.listen(local, preferredPort) || server.listen(local, 0)) {
        server.setMaxPendingConnections(PendingConnections);
        return true;
    }
    return false;
}

std::uint16_t TScreenReceiver::Port() const {
    return server.serverPort();
}

bool TScreenReceiver::IsListening() const {
    return server.isListening();
}

void TScreenReceiver::Close() {
    server.close();
    deferred = false;
    // The pointer is cleared and the signals cut before the abort, so the close the abort raises
    // does not reach OnClosed. The socket is deleted later because this may run inside one of its
    // own signals.
    if (QTcpSocket* open = socket.data()) {
        socket = nullptr;
        open->disconnect(this);
        open->abort();
        open->deleteLater();
    }
}

void TScreenReceiver::Reset() {
    image.Clear();
    displayCells.fill(0);
    assembler.Reset();
    cursorColumn = 0;
    cursorRow = 0;
    packetsShown = 0;
}

void TScreenReceiver::OnConnection() {
    while (QTcpSocket* incoming = server.nextPendingConnection()) {
        // Only the server module of this control connection may feed the screen, and only once.
        if (socket || !SameHost(incoming->peerAddress(), expectedPeer)) {
            // Refused peers are reported only while no connection is held; once one is taken,
            // further attempts are dropped silently.
            if (!socket)
                emit connectionRefused(incoming->peerAddress().toString());
            incoming->abort();
            incoming->deleteLater();
            continue;
        }
        socket = incoming;
        incoming->setParent(this);
        connect(incoming, &QTcpSocket::readyRead, this, &TScreenReceiver::OnData);
        connect(incoming, &QTcpSocket::disconnected, this, &TScreenReceiver::OnClosed);
        emit connected();
        // A handler of connected may already have closed the connection, so the socket is checked
        // again before its buffered bytes are read.
        if (socket == incoming && incoming->bytesAvailable() > 0)
            OnData();
    }
}

bool TScreenReceiver::Deferring() {
    // Remembers that work was postponed, so that Resume knows there is something to replay.
    if (!hold || !hold())
        return false;
    deferred = true;
    return true;
}

void TScreenReceiver::Resume() {
    if (!deferred || (hold && hold()))
        return; // still held; the holder calls again when it lets go
    deferred = false;
    // Data is replayed before the close, in the order the two arrived.
    if (socket && socket->bytesAvailable() > 0)
        OnData();
    if (socket && socket->state() == QAbstractSocket::UnconnectedState)
        OnClosed();
}

void TScreenReceiver::OnData() {
    QTcpSocket* open = socket.data();
    if (open == nullptr || Deferring())
        return;
    const QByteArray data = open->readAll();
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size()));
    // A handler of a signal emitted below may close the connection; any bytes left over are then
    // dropped.
    while (!rest.empty() && socket == open) {
        try {
            const std::size_t used = assembler.Feed(rest);
            rest = rest.subspan(used);
            if (assembler.EndOfSession()) {
                emit streamEnded(false);
                return;
            }
            if (!assembler.HasPacket()) {
                // No packet and no byte used means the assembler can take nothing more from this
                // data.
                if (used == 0)
                    return;
                continue;
            }
            const screenpack::TScreenPacket& packet = assembler.Packet();
            screenpack::ApplyScreenPacket(packet, image);
            emit packetReceived(QByteArray(reinterpret_cast<const char*>(packet.Bytes.data()),
                                           static_cast<qsizetype>(packet.Length())));
            ToDisplayCells(image, displayCells);
            cursorColumn = packet.CursorColumn();
            cursorRow = packet.CursorRow();
            const screenpack::TPacketType type = packet.Type();
            // The type and cursor are read before TakePacket, because the packet belongs to the
            // assembler.
            assembler.TakePacket();
            ++packetsShown;
            emit screenShown(type);
        } catch (const screenpack::EMalformedScreenPacket&) {
            emit streamEnded(false);
            return;
        }
    }
}

void TScreenReceiver::OnClosed() {
    QTcpSocket* open = socket.data();
    if (open == nullptr || Deferring())
        return;
    // Whatever arrived before the close is still shown; an end marker among it ends quietly.
    if (open->bytesAvailable() > 0)
        OnData();
    // Not reported if a handler reached through OnData has already closed the connection.
    if (socket == open)
        emit streamEnded(true);
}

} // namespace kelmo::terminal
