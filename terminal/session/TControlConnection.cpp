#include "terminal/session/TControlConnection.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#endif

namespace kelmo::terminal {

namespace {
// Socket errors are reported with the numbers operators know from Windows Sockets.
int SocketErrorCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::SocketTimeoutError:
        return BlockingTimeoutError;
    case QAbstractSocket::NetworkError:
        return 10065;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::HostNotFoundError:
        return -1;
    default:
        return 10050;
    }
}

std::optional<std::uint16_t> PortFromText(const QString& text) {
    bool isNumber = false;
    const uint number = text.toUInt(&isNumber);
    if (isNumber)
        return number > 0 && number <= 0xFFFF ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(number))
                                              : std::nullopt;
    const QByteArray name = text.toLatin1();
    if (const servent* service = getservbyname(name.constData(), "tcp"))
        return static_cast<std::uint16_t>(ntohs(static_cast<std::uint16_t>(service->s_port)));
    return std::nullopt;
}
} // namespace

std::optional<std::pair<QString, std::uint16_t>> ParseHostPort(const QString& text, std::uint16_t defaultPort) {
    const QString trimmed = text.trimmed();
    QString host = trimmed;
    QString portText;
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        if (close < 0)
            return std::nullopt;
        host = trimmed.mid(1, close - 1);
        if (trimmed.mid(close + 1).startsWith(':'))
            portText = trimmed.mid(close + 2);
    } else if (trimmed.count(':') == 1) {
        const qsizetype colon = trimmed.indexOf(':');
        host = trimmed.left(colon);
        portText = trimmed.mid(colon + 1);
    }
    if (host.isEmpty())
        return std::nullopt;
    if (portText.isEmpty())
        return std::make_pair(host, defaultPort);
    const auto port = PortFromText(portText);
    if (!port)
        return std::nullopt;
    return std::make_pair(host, *port);
}

TControlConnection::TControlConnection(QObject* parent) : QObject(parent) {
    connect(&socket, &QTcpSocket::connected, this, [this] {
        // Keystrokes are a few bytes each and must not wait for earlier ones to be acknowledged.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connected();
    });
    connect(&socket, &QTcpSocket::disconnected, this, &TControlConnection::OnDisconnected);
    connect(&socket, &QAbstractSocket::errorOccurred, this, &TControlConnection::OnSocketError);
}

void TControlConnection::ConnectToHost(const QString& hostText, std::uint16_t defaultPort) {
    socket.abort();
    closingByUs = false;
    failed = false;
    const auto target = ParseHostPort(hostText, defaultPort);
    if (!target) {
        // Reported from the event loop, as the socket would report its own connect failures.
        Fail(-1, QStringLiteral("Invalid host address or port: %1").arg(hostText));
        return;
    }
    socket.connectToHost(target->first, target->second);
}

void TControlConnection::Close() {
    closingByUs = true;
    socket.abort();
}

bool TControlConnection::IsOpen() const {
    return socket.state() == QAbstractSocket::ConnectedState;
}
QHostAddress TControlConnection::PeerAddress() const {
    return socket.peerAddress();
}
QHostAddress TControlConnection::LocalAddress() const {
    return socket.localAddress();
}

void TControlConnection::OnDisconnected() {
    if (failed)
        return;
    const bool byPeer = !closingByUs;
    closingByUs = false;
    // Queued: a close seen inside a blocking exchange must not re-enter the caller's handlers.
    QMetaObject::invokeMethod(
        this, [this, byPeer] { emit closed(byPeer); }, Qt::QueuedConnection);
}

std::optional<int> ControlSocketErrorCode(QAbstractSocket::SocketError error) {
    // A peer closing the connection is a close, not an error; a socket timeout inside a blocking exchange is
    // reported by the exchange itself. Anything else, on an open connection too, is a communication error.
    if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::SocketTimeoutError)
        return std::nullopt;
    return SocketErrorCode(error);
}

void TControlConnection::OnSocketError(QAbstractSocket::SocketError error) {
    if (closingByUs)
        return;
    if (const auto code = ControlSocketErrorCode(error))
        Fail(*code, socket.errorString());
}

void TControlConnection::Fail(int code, const QString& message) {
    if (failed)
        return;
    failed = true; // the aborted socket's close is not reported on top of the error
    socket.abort();
    // Queued: an error seen inside a blocking exchange must not re-enter the caller's handlers.
    QMetaObject::invokeMethod(
        this, [this, code, message] { emit errorOccurred(code, message); }, Qt::QueuedConnection);
}

void TControlConnection::TimedOut() {
    Fail(BlockingTimeoutError, QString::fromLatin1(BlockingTimeoutText));
}

bool TControlConnection::WaitFor(const std::function<bool()>& ready, const QDeadlineTimer& deadline) {
    const auto connectedNow = [this] { return socket.state() == QAbstractSocket::ConnectedState; };
    if (ready() || !connectedNow())
        return ready();
    QEventLoop loop;
    const auto check = [&] {
        if (ready() || !connectedNow())
            loop.quit();
    };
    connect(&socket, &QIODevice::readyRead, &loop, check);
    connect(&socket, &QIODevice::bytesWritten, &loop, check);
    connect(&socket, &QAbstractSocket::stateChanged, &loop, check);
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    deadlineTimer.setTimerType(Qt::PreciseTimer);
    connect(&deadlineTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    waiting = true;
    emit waitingChanged(true);
    // A timer may fire a little early: the wait goes on until the deadline has really passed (or the application
    // is leaving, which ends every event loop).
    while (!ready() && connectedNow() && !deadline.hasExpired()) {
        deadlineTimer.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        if (loop.exec() != 0)
            break;
    }
    waiting = false;
    emit waitingChanged(false);
    return ready();
}

bool TControlConnection::Flush() {
    socket.flush();
    // A command sent while an exchange waits (a key) goes out with the waiting exchange's event loop.
    if (waiting)
        return IsOpen();
    const QDeadlineTimer deadline(blockingTimeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (!IsOpen())
            return false;
        if (!WaitFor([this] { return socket.bytesToWrite() == 0; }, deadline)) {
            if (deadline.hasExpired() && IsOpen())
                TimedOut();
            return socket.bytesToWrite() == 0 && IsOpen();
        }
    }
    return true;
}

bool TControlConnection::SendBytes(std::string_view bytes) {
    if (!IsOpen())
        return false;
    if (socket.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return false;
    return Flush();
}

bool TControlConnection::SendCommand(std::uint16_t code, std::uint16_t argument) {
    return SendBytes(EncodeCommand(code, argument));
}

bool TControlConnection::SendString(std::string_view text) {
    return SendBytes(EncodeCountedString(text));
}

bool TControlConnection::Receive(TFrameDecoder& decoder, const QDeadlineTimer& deadline) {
    // One answer is awaited at a time: whatever arrives belongs to the exchange already waiting.
    if (waiting)
        return false;
    char piece[512];
    while (!decoder.Complete()) {
        if (deadline.hasExpired()) {
            TimedOut();
            return false;
        }
        if (socket.bytesAvailable() > 0) {
            // Never more than the value still needs: what follows it belongs to the next exchange.
            const qint64 wanted = static_cast<qint64>(std::min(sizeof piece, decoder.Missing()));
            const qint64 got = socket.read(piece, wanted);
            if (got <= 0)
                return false;
            decoder.Feed(std::string_view(piece, static_cast<std::size_t>(got)));
            continue;
        }
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        if (!WaitFor([this] { return socket.bytesAvailable() > 0; }, deadline)) {
            if (socket.bytesAvailable() > 0)
                continue;
            if (deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState)
                TimedOut();
            return false;
        }
    }
    return true;
}

std::optional<std::int32_t> TControlConnection::ReceiveReply() {
    TFrameDecoder reply(TFrameKind::ReplyWord);
    // One deadline for the whole value: the exchange is one blocking call however the bytes are split.
    if (!Receive(reply, QDeadlineTimer(blockingTimeoutMs)))
        return std::nullopt;
    return reply.Reply();
}

std::string TControlConnection::ReceiveString(bool* ok) {
    if (ok)
        *ok = false;
    TFrameDecoder counted(TFrameKind::CountedString);
    if (!Receive(counted, QDeadlineTimer(blockingTimeoutMs)))
        return {};
    if (ok)
        *ok = true;
    return counted.Text();
}

std::vector<std::string> TControlConnection::ReceiveStringList(const std::function<bool(const std::string&)>& isEnd) {
    // A module that never stops sending entries must not hold the window or fill the memory.
    const QDeadlineTimer deadline(blockingTimeoutMs);
    std::vector<std::string> strings;
    for (;;) {
        TFrameDecoder counted(TFrameKind::CountedString);
        if (!Receive(counted, deadline) || (isEnd ? isEnd(counted.Text()) : counted.Text().empty()))
            return strings;
        if (strings.size() == MaxListEntries) {
            Fail(ListTooLongError, QString::fromLatin1(ListTooLongText));
            return strings;
        }
        strings.push_back(counted.Text());
    }
}

TControlConnection::TServerOverview TControlConnection::RefreshStations() {
    TServerOverview overview;
    if (SendCommand(cmdGetServerInfo, 0))
        overview.info = ReceiveString();
    if (SendCommand(cmdGetStationList, 0))
        overview.stations = ReceiveStringList();
    return overview;
}

} // namespace kelmo::terminal
