/*
 * Drives a tile's queued control connection over a QTcpSocket. Open parses the address and
 * connects under the deadline. SendNext writes queued requests until one needs an answer.
 * OnReadyRead feeds that answer into a TFrameDecoder, hands it to the request's callback, and
 * sends on. Fail and Close both set closed, after which nothing more is written from the queue and
 * no callback runs; only Fail emits lost, and only once.
 */
#include "terminal/overview/TQueuedChannel.h"

#include "terminal/session/TControlConnection.h"

namespace kelmo::terminal {

// Errors without their own text show the code from ControlSocketErrorCode, or the fixed fallback
// number when that gives none.
QString ChannelErrorText(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Moduł odmówił połączenia");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("Moduł zamknął połączenie");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Nieznany adres serwera");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Moduł nie odpowiada");
    default:
        return QStringLiteral("Błąd komunikacji (%1)").arg(ControlSocketErrorCode(error).value_or(10050));
    }
}

TQueuedChannel::TQueuedChannel(QString host, int timeout, QObject* parent)
    : TTileChannel(parent), hostText(std::move(host)), timeoutMs(timeout) {
    // One deadline serves both the connection attempt and each awaited answer. opened is emitted
    // before SendNext, so a handler can queue its first request, or close, which is why closed is
    // checked. A disconnect also goes through Fail, which acts only once.
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] { Fail(QStringLiteral("Moduł nie odpowiada")); });
    connect(&socket, &QTcpSocket::connected, this, [this] {
        deadline.stop();
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit opened();
        if (!closed)
            SendNext();
    });
    connect(&socket, &QTcpSocket::readyRead, this, &TQueuedChannel::OnReadyRead);
    connect(&socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { Fail(ChannelErrorText(error)); });
    connect(&socket, &QTcpSocket::disconnected, this,
            [this] { Fail(ChannelErrorText(QAbstractSocket::RemoteHostClosedError)); });
}

void TQueuedChannel::Open() {
    const auto target = ParseHostPort(hostText, DefaultControlPort);
    // An address that cannot be parsed is reported from the event loop, so lost never fires from
    // inside Open.
    if (!target) {
        // Told from the event loop, as every other outcome of opening.
        QMetaObject::invokeMethod(
            this, [this] { Fail(QStringLiteral("Błędny adres serwera")); }, Qt::QueuedConnection);
        return;
    }
    deadline.start(timeoutMs);
    socket.connectToHost(target->first, target->second);
}

bool TQueuedChannel::IsOpen() const {
    return !closed && socket.state() == QAbstractSocket::ConnectedState;
}

// Requests queued before the connection is open wait until connected calls SendNext.
void TQueuedChannel::Exchange(std::string bytes, TReplyHandler done) {
    queue.push_back({std::move(bytes), std::move(done)});
    SendNext();
}

void TQueuedChannel::Send(std::string bytes) {
    queue.push_back({std::move(bytes), {}});
    SendNext();
}

void TQueuedChannel::SendNext() {
    // Each request waits for the answer of the one before; commands without an answer go straight after it.
    while (!awaiting && !queue.empty() && IsOpen()) {
        TRequest& next = queue.front();
        socket.write(next.bytes.data(), static_cast<qint64>(next.bytes.size()));
        if (!next.done) {
            queue.pop_front();
            continue;
        }
        awaiting = true;
        reply = TFrameDecoder(TFrameKind::ReplyWord);
        deadline.start(timeoutMs);
    }
}

void TQueuedChannel::OnReadyRead() {
    while (!closed && socket.bytesAvailable() > 0) {
        if (!awaiting) {
            // The module speaks only to answer: anything else is not part of the conversation.
            socket.readAll();
            return;
        }
        char piece[8];
        // At most what the decoder still misses is read, up to 8 bytes, so no byte beyond this
        // answer is taken into it.
        const qint64 got = socket.read(piece, static_cast<qint64>(std::min(sizeof piece, reply.Missing())));
        if (got <= 0)
            return;
        reply.Feed(std::string_view(piece, static_cast<std::size_t>(got)));
        if (!reply.Complete())
            continue;
        deadline.stop();
        awaiting = false;
        // The handler is moved out and the request popped before the call, because the handler may
        // queue new requests or close the channel.
        TReplyHandler done = std::move(queue.front().done);
        queue.pop_front();
        done(reply.Reply());
        if (closed)
            return;
        SendNext();
    }
}

void TQueuedChannel::Fail(const QString& reason) {
    if (closed)
        return;
    closed = true;
    deadline.stop();
    queue.clear();
    socket.abort();
    emit lost(reason);
}

// Close emits nothing. The socket's signals are cut first, so its later events never reach Fail.
// flush followed by disconnectFromHost lets the commands just written go out before the socket
// closes.
void TQueuedChannel::Close() {
    const bool open = IsOpen();
    closed = true;
    deadline.stop();
    // Commands without an answer still go out (the end of a session above all), even behind an answer that will
    // no longer be read; requests that want one are dropped.
    for (const TRequest& request : queue)
        if (open && !request.done)
            socket.write(request.bytes.data(), static_cast<qint64>(request.bytes.size()));
    queue.clear();
    socket.disconnect(this);
    if (open) {
        socket.flush();
        socket.disconnectFromHost();
    } else {
        socket.abort();
    }
}

} // namespace kelmo::terminal
