#pragma once
// A control connection borrowed from its owner (the terminal window, or telark-cli): a tile's exchanges go through
// the owner's own connection class, one at a time, each started from the event loop and not from inside another
// exchange. The owner keeps the connection: closing the channel leaves it open, and when the owner starts an
// exchange of its own while the tile holds the connection between two of its exchanges, the tile is told to give
// up what it started there (reclaimed()).

#include "terminal/overview/TTileChannel.h"

#include <QPointer>

namespace kelmo::terminal {

class TControlConnection;

class TSharedChannel : public TTileChannel {
    Q_OBJECT
public:
    explicit TSharedChannel(TControlConnection& connection, QObject* parent = nullptr);

    void Open() override;
    bool IsOpen() const override;
    void Exchange(std::string bytes, TReplyHandler done) override;
    void Send(std::string bytes) override;
    QHostAddress LocalAddress() const override;
    QHostAddress PeerAddress() const override;
    void Close() override;

    // An exchange of this channel is waiting for the module.
    bool InExchange() const { return inExchange; }

private:
    void RunExchange(const std::string& bytes, const TReplyHandler& done);
    void Lose(const QString& reason);

    QPointer<TControlConnection> connection;
    bool active = false;
    bool inExchange = false;
};

} // namespace kelmo::terminal
