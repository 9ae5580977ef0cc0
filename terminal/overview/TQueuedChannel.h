#pragma once
// A tile's own control connection: requests wait in a queue and go out one at a time, each when the module has
// answered the one before, as the module expects; answers come back through callbacks from the socket's events.
// Opening and every answer have a deadline; past it the connection is dropped as silent.

#include "terminal/overview/TTileChannel.h"
#include "terminal/protocol/TFrameDecoder.h"

#include <QTcpSocket>
#include <QTimer>
#include <deque>

namespace kelmo::terminal {

class TQueuedChannel : public TTileChannel {
    Q_OBJECT
public:
    // hostText as the address box takes it: "host", "host:port" or "[v6]:port".
    TQueuedChannel(QString hostText, int timeoutMs, QObject* parent = nullptr);

    void Open() override;
    bool IsOpen() const override;
    void Exchange(std::string bytes, TReplyHandler done) override;
    void Send(std::string bytes) override;
    QHostAddress LocalAddress() const override { return socket.localAddress(); }
    QHostAddress PeerAddress() const override { return socket.peerAddress(); }
    void Close() override;

private:
    struct TRequest {
        std::string bytes;
        TReplyHandler done; // empty for a command without an answer
    };

    void SendNext();
    void OnReadyRead();
    void Fail(const QString& reason);

    QString hostText;
    int timeoutMs;
    QTcpSocket socket;
    QTimer deadline;
    std::deque<TRequest> queue;
    bool awaiting = false; // the front request went out and its answer is awaited
    TFrameDecoder reply{TFrameKind::ReplyWord};
    bool closed = false;
};

// The reason a tile shows for a socket error of its control connection.
QString ChannelErrorText(QAbstractSocket::SocketError error);

} // namespace kelmo::terminal
