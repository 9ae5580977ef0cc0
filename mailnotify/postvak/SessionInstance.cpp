#include "mailnotify/postvak/SessionInstance.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

namespace kelmo::mailnotify {

namespace {

// How long a start waits for the running notifier to take its parameters.
constexpr int HandOverMilliseconds = 3000;
// Parameters travel as UTF-8, each ended by a NUL; the message ends when the sender closes the connection.
constexpr char Separator = '\0';

QByteArray Encode(const QStringList& parameters) {
    QByteArray bytes;
    for (const QString& parameter : parameters)
        bytes += parameter.toUtf8() + Separator;
    return bytes;
}

QStringList Decode(const QByteArray& bytes) {
    QStringList parameters;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf(Separator); end >= 0; end = bytes.indexOf(Separator, start)) {
        parameters << QString::fromUtf8(bytes.mid(start, end - start));
        start = end + 1;
    }
    return parameters;
}

} // namespace

SessionInstance::SessionInstance(QString socketPath, QObject* parent)
    : QObject(parent), path(std::move(socketPath)), server(new QLocalServer(this)) {
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &SessionInstance::receive);
}

SessionInstance::~SessionInstance() = default;

QString SessionInstance::SessionSocketPath() {
    // The runtime folder is the user's own (mode 0700); the display tells one graphical session from another.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString session = QGuiApplication::platformName() + QLatin1Char('-') + display;
    session.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    return runtime.absoluteFilePath(QStringLiteral("kelmo-postvak-") + session);
}

bool SessionInstance::Claim(const QStringList& parameters) {
    // Two starts at once: one listens, the other finds it on its next round.
    for (int round = 0; round < 3; ++round) {
        if (handOver(parameters))
            return false;
        if (server->listen(path))
            return true;
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            break;
        // A socket that nobody answers on is left from a notifier that did not end cleanly.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (!probe.waitForConnected(HandOverMilliseconds))
            QLocalServer::removeServer(path);
    }
    qWarning("postvak: nie można nasłuchiwać na %s (%s); ten program działa sam", qPrintable(path),
             qPrintable(server->errorString()));
    return true;
}

bool SessionInstance::handOver(const QStringList& parameters) const {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(HandOverMilliseconds))
        return false;
    socket.write(Encode(parameters));
    socket.flush();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(HandOverMilliseconds);
    return true;
}

void SessionInstance::receive() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        // Never more than a command line can be: a sender that goes on is cut off and not listened to.
        auto take = [socket, received] {
            *received += socket->read(MaxHandedOverBytes + 1 - received->size());
            if (received->size() > MaxHandedOverBytes)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, socket, take);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, take] {
            if (received->size() <= MaxHandedOverBytes)
                take();
            socket->deleteLater();
            if (received->size() <= MaxHandedOverBytes)
                emit HandedOver(Decode(*received));
        });
    }
}

} // namespace kelmo::mailnotify
