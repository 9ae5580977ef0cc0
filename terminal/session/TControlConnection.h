#pragma once
// The control connection to the server module. Opening it is event-driven; every exchange on it waits
// for its answer (the module answers each request before the next is sent) and gives up after a settable
// timeout with error 10060, after which the connection is aborted.
//
// An exchange waits in a local event loop, not in a blocking call: the window stays responsive while the
// module is slow, and closing the connection (the operator's "Stop") breaks the wait off at once. Only one
// exchange waits at a time: an answer asked for while another is awaited fails at once. Commands that
// need no answer (keys) may still be sent; the running wait delivers them in order.

#include "terminal/protocol/ControlProtocol.h"
#include "terminal/protocol/TFrameDecoder.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::terminal {

class TControlConnection : public QObject {
    Q_OBJECT
public:
    explicit TControlConnection(QObject* parent = nullptr);

    // "host", "host:port" or "[v6]:port"; the port may be a number or a service name.
    void ConnectToHost(const QString& hostText, std::uint16_t defaultPort = DefaultControlPort);
    // Closes without reporting the close as the module's doing.
    void Close();
    bool IsOpen() const;
    QHostAddress PeerAddress() const;
    QHostAddress LocalAddress() const;

    void SetBlockingTimeout(int milliseconds) { blockingTimeoutMs = milliseconds; }
    int BlockingTimeout() const { return blockingTimeoutMs; }
    // An exchange is waiting for the module.
    bool IsWaiting() const { return waiting; }
    // The connection failed (an error was or is about to be reported); what was received since is incomplete.
    bool HasFailed() const { return failed; }

    bool SendCommand(std::uint16_t code, std::uint16_t argument);
    bool SendBytes(std::string_view bytes);
    std::optional<std::int32_t> ReceiveReply();
    bool SendString(std::string_view text);
    // Empty when the connection fails or closes before the whole string arrived; longer texts are cut to
    // MaxCountedString bytes after being read to their end. `ok` tells a failure from an empty string.
    std::string ReceiveString(bool* ok = nullptr);
    // Counted strings up to the first empty one (or the first failed read). The whole list shares one
    // blocking deadline and holds at most MaxListEntries; past either the connection fails (10060, 10040).
    // `isEnd` tells the string that ends the list (by default the empty one); it is not part of the list.
    std::vector<std::string> ReceiveStringList(const std::function<bool(const std::string&)>& isEnd = {});

    struct TServerOverview {
        std::string info;                  // free text of the server module
        std::vector<std::string> stations; // list entries, as sent
    };
    // The server information and the stations that may be taken over.
    TServerOverview RefreshStations();

    QTcpSocket& Socket() { return socket; }

signals:
    void connected();
    // An exchange started or stopped waiting for the module.
    void waitingChanged(bool waiting);
    // byPeer: the module closed the connection (as opposed to Close()).
    void closed(bool byPeer);
    // code -1: the connect step itself failed (unknown host, bad port); message as it comes.
    void errorOccurred(int code, const QString& message);

private:
    // Reads until the value is complete; false when the connection fails, closes or times out first.
    bool Receive(TFrameDecoder& decoder, const QDeadlineTimer& deadline);
    // Runs the event loop until ready() holds, the connection closes or the deadline passes; ready() then.
    bool WaitFor(const std::function<bool()>& ready, const QDeadlineTimer& deadline);
    bool Flush();
    void Fail(int code, const QString& message);
    void TimedOut();
    void OnSocketError(QAbstractSocket::SocketError error);
    void OnDisconnected();

    QTcpSocket socket;
    int blockingTimeoutMs = DefaultBlockingTimeoutMs;
    bool closingByUs = false;
    bool failed = false;
    bool waiting = false;
};

// The error code a socket error is reported with, or nothing when it is a plain close (or a blocking
// exchange's own timeout).
std::optional<int> ControlSocketErrorCode(QAbstractSocket::SocketError error);

// Splits "host[:port]" into host and port; a port that is neither a number nor a known service yields nullopt.
std::optional<std::pair<QString, std::uint16_t>> ParseHostPort(const QString& text, std::uint16_t defaultPort);

} // namespace kelmo::terminal
