#include "tools/telsim/SimTransfer.h"

#include "base/FileBytes.h"
#include "base/Utf8Text.h"
#include "terminal/protocol/ControlProtocol.h"

#include <QFile>
#include <QTimer>
#include <algorithm>

namespace kelmo::telsim {

namespace {
// A transfer nobody picks up is given up after this long.
constexpr int UnusedTransferMs = 30000;
} // namespace

SimTransfer::SimTransfer(const QDir& transferFolder, bool isUpload, TFaults transferFaults, QObject* parent)
    : QObject(parent), folder(transferFolder), upload(isUpload), faults(transferFaults) {
    connect(&listener, &QTcpServer::newConnection, this, &SimTransfer::OnConnection);
    QTimer::singleShot(UnusedTransferMs, this, [this] {
        if (!socket)
            deleteLater();
    });
}

quint16 SimTransfer::Listen(const QHostAddress& address) {
    return listener.listen(address, 0) ? listener.serverPort() : 0;
}

QString SimTransfer::SafeName(const QByteArray& name) {
    // Names travel in Windows-1250; host file names are Unicode.
    QString plain = QString::fromStdString(base::Cp1250ToUtf8(name.toStdString()));
    const qsizetype cut = std::max({plain.lastIndexOf('\\'), plain.lastIndexOf('/'), plain.lastIndexOf(':')});
    plain = plain.mid(cut + 1).trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return {};
    return plain;
}

void SimTransfer::OnConnection() {
    QTcpSocket* incoming = listener.nextPendingConnection();
    listener.close(); // exactly one file travels
    if (incoming == nullptr)
        return;
    socket = incoming;
    incoming->setParent(this);
    connect(incoming, &QTcpSocket::readyRead, this, &SimTransfer::OnData);
    connect(incoming, &QTcpSocket::disconnected, this, &SimTransfer::Finish);
}

bool SimTransfer::ReadHeader() {
    header += socket->read(6 - std::min<qsizetype>(header.size(), 6));
    if (header.size() < 6)
        return false;
    const std::uint16_t nameLength = terminal::ReadU16(header.constData() + 4);
    header += socket->read(6 + nameLength - header.size());
    if (header.size() < 6 + nameLength)
        return false;
    headerDone = true;
    const QString name = SafeName(header.mid(6));
    if (name.isEmpty()) {
        socket->disconnectFromHost();
        return false;
    }
    if (!upload) {
        // Listed names are upper case; the host file may be in any case.
        QString path;
        for (const QString& entry : folder.entryList(QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                path = folder.filePath(entry);
        StartDownload(path);
        return false;
    }
    remaining = terminal::ReadI32(header.constData());
    if (faults.closeEarly)
        uploadHalf = remaining / 2;
    target = std::make_unique<QSaveFile>(folder.filePath(name.toUpper()));
    if (remaining < 0 || !target->open(QIODevice::WriteOnly)) {
        target.reset();
        socket->disconnectFromHost();
        return false;
    }
    return true;
}

void SimTransfer::StartDownload(const QString& path) {
    // The simulator serves files of its download folder whole; what the protocol's size word can announce is
    // far beyond what a test serves.
    constexpr std::size_t MaxServedBytes = 256 * 1024 * 1024;
    QByteArray bytes;
    try {
        const std::string content = kelmo::base::ReadFileBytes(path.toStdString(), MaxServedBytes);
        bytes = QByteArray(content.data(), static_cast<qsizetype>(content.size()));
    } catch (const std::system_error&) {
        socket->disconnectFromHost();
        return;
    }
    if (faults.trickle) {
        Trickle(bytes);
        return;
    }
    const qint64 announced = bytes.size() + (faults.announceMore ? 100 : 0);
    const std::string size = terminal::EncodeReply(static_cast<std::int32_t>(announced));
    // The size goes in two pieces, as a busy module may send it.
    socket->write(size.data(), 2);
    socket->flush();
    socket->write(size.data() + 2, 2);
    socket->write(faults.closeEarly ? bytes.left(bytes.size() / 2) : bytes);
    socket->disconnectFromHost();
}

void SimTransfer::Trickle(const QByteArray& bytes) {
    // A module that keeps a transfer alive for ever: 2 GB announced, 1 KB of it (the file over and over) every 1.8 s.
    constexpr std::int32_t Announced = 2'000'000'000;
    constexpr int Piece = 1024;
    constexpr int EveryMs = 1800;
    const std::string size = terminal::EncodeReply(Announced);
    socket->write(size.data(), static_cast<qint64>(size.size()));
    const QByteArray source = bytes.isEmpty() ? QByteArray(Piece, 't') : bytes;
    auto* timer = new QTimer(this);
    const auto sendPiece = [this, source] {
        if (!socket)
            return;
        QByteArray piece;
        while (piece.size() < Piece)
            piece += source;
        socket->write(piece.left(Piece));
    };
    connect(timer, &QTimer::timeout, this, sendPiece);
    sendPiece();
    timer->start(EveryMs);
}

void SimTransfer::OnData() {
    if (!headerDone && !ReadHeader())
        return;
    if (!target)
        return;
    // Broken off on purpose: never more than the first half is taken.
    const qint64 wanted = uploadHalf >= 0 ? std::max<qint64>(1, remaining - uploadHalf) : remaining;
    const QByteArray piece = socket->read(wanted);
    target->write(piece);
    remaining -= piece.size();
    if (uploadHalf >= 0 && remaining <= uploadHalf && remaining > 0) {
        target.reset(); // broken off: nothing is kept
        socket->abort();
        return;
    }
    if (remaining == 0) {
        target->commit();
        target.reset();
        socket->disconnectFromHost();
    }
}

void SimTransfer::Finish() {
    // An upload broken off leaves nothing behind: the file is only committed when complete.
    target.reset();
    deleteLater();
}

} // namespace kelmo::telsim
