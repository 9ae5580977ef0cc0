#include "terminal/overview/TSharedChannel.h"

#include "terminal/session/TControlConnection.h"

namespace kelmo::terminal {

namespace {
const QString ConnectionGone = QStringLiteral("Brak połączenia z serwerem");
} // namespace

TSharedChannel::TSharedChannel(TControlConnection& owned, QObject* parent) : TTileChannel(parent), connection(&owned) {
    connect(&owned, &TControlConnection::waitingChanged, this, [this](bool waiting) {
        // The owner asks something of the module: the connection is its own again.
        if (waiting && active && !inExchange) {
            active = false;
            emit reclaimed();
        }
    });
    connect(&owned, &TControlConnection::closed, this, [this] { Lose(ConnectionGone); });
    connect(&owned, &TControlConnection::errorOccurred, this, [this] { Lose(ConnectionGone); });
}

void TSharedChannel::Open() {
    active = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!active)
                return;
            if (IsOpen())
                emit opened();
            else
                Lose(ConnectionGone);
        },
        Qt::QueuedConnection);
}

bool TSharedChannel::IsOpen() const {
    return connection && connection->IsOpen();
}

QHostAddress TSharedChannel::LocalAddress() const {
    return connection ? connection->LocalAddress() : QHostAddress();
}

QHostAddress TSharedChannel::PeerAddress() const {
    return connection ? connection->PeerAddress() : QHostAddress();
}

void TSharedChannel::Exchange(std::string bytes, TReplyHandler done) {
    // From the event loop: whoever asked returns first, and no exchange starts inside another one's wait.
    QMetaObject::invokeMethod(
        this, [this, bytes = std::move(bytes), done = std::move(done)] { RunExchange(bytes, done); },
        Qt::QueuedConnection);
}

void TSharedChannel::RunExchange(const std::string& bytes, const TReplyHandler& done) {
    if (!active)
        return;
    if (!IsOpen()) {
        Lose(ConnectionGone);
        return;
    }
    if (connection->IsWaiting()) {
        // The owner got there first.
        active = false;
        emit reclaimed();
        return;
    }
    // The wait runs the event loop: the tile may be stopped and this channel deleted before the answer comes.
    const QPointer<TSharedChannel> alive(this);
    inExchange = true;
    std::optional<std::int32_t> reply;
    if (connection->SendBytes(bytes))
        reply = connection->ReceiveReply();
    if (!alive)
        return;
    inExchange = false;
    if (!active)
        return;
    if (!reply) {
        // The owner's connection reports its own failure; the tile only learns that it is gone.
        Lose(ConnectionGone);
        return;
    }
    done(*reply);
}

void TSharedChannel::Send(std::string bytes) {
    if (!active || !IsOpen())
        return;
    // A send that has to wait for the socket waits as an exchange does: that wait is the tile's own.
    const QPointer<TSharedChannel> alive(this);
    const bool outer = inExchange;
    inExchange = true;
    connection->SendBytes(bytes);
    if (alive)
        inExchange = outer;
}

void TSharedChannel::Close() {
    active = false;
}

void TSharedChannel::Lose(const QString& reason) {
    if (!active)
        return;
    active = false;
    emit lost(reason);
}

} // namespace kelmo::terminal
