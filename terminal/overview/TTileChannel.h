#pragma once
// A control connection as a tile of the station overview uses it: every exchange hands its answer to a callback
// once it came, so that no tile ever waits inside the event loop of another. A tile's exchanges all answer with a
// reply word.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelmo::terminal {

class TTileChannel : public QObject {
    Q_OBJECT
public:
    using TReplyHandler = std::function<void(std::int32_t reply)>;

    using QObject::QObject;

    // Makes the connection usable: opened() follows, or lost().
    virtual void Open() = 0;
    virtual bool IsOpen() const = 0;
    // Sends one command with the bytes it carries and hands the module's reply word to `done`. A connection that
    // fails, closes or leaves the answer out too long drops what waits and reports lost() instead.
    virtual void Exchange(std::string bytes, TReplyHandler done) = 0;
    // A command without an answer.
    virtual void Send(std::string bytes) = 0;
    // Where the module's screen connection must come to, and from where.
    virtual QHostAddress LocalAddress() const = 0;
    virtual QHostAddress PeerAddress() const = 0;
    // Done with it: a connection of the tile's own is closed; one it borrowed stays its owner's. Nothing more is
    // reported afterwards.
    virtual void Close() = 0;

signals:
    void opened();
    // The connection is gone, with the reason as a tile shows it.
    void lost(const QString& reason);
    // The owner of a borrowed connection needs it back: whatever the tile had started there is given up.
    void reclaimed();
};

} // namespace kelmo::terminal
