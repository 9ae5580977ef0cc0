#pragma once
// One file on a transfer connection of its own, to or from the server module. The terminal connects to
// the port the module named, sends the size (-1 for a download) and the file name, and then sends the file
// or receives the announced size and the bytes. The module ends the transfer by closing the connection.
//
// A download goes to a temporary file in the target folder that replaces the target only once every
// announced byte has arrived (TIncomingFile); a cancelled, failed or short download leaves the target as it
// was. Everything runs from socket events: no handler waits or runs a nested event loop.
//
// A transfer keeps to a floor under its pace (TTransferPace): one whose average rate stays below it for a whole
// window is given up with a message, whatever the module sends now and then.

#include "terminal/protocol/TFrameDecoder.h"
#include "terminal/session/TIncomingFile.h"
#include "terminal/session/TTransferPace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kelmo::terminal {

enum class TTransferOutcome { Done, Cancelled, Refused, Failed };

// The port text the module answered a transfer request with; nothing when it is empty or no port.
std::optional<std::uint16_t> TransferPort(const std::string& text);

class TFileTransfer : public QObject {
    Q_OBJECT
public:
    explicit TFileTransfer(QObject* parent = nullptr);
    ~TFileTransfer() override;

    void StartUpload(const QString& host, std::uint16_t port, const QString& localPath, const std::string& remoteName);
    void StartDownload(const QString& host, std::uint16_t port, const std::string& remoteName,
                       const QString& localPath);
    // Closes the connection; a download's partial file is thrown away.
    void Cancel();
    // The floor under the pace of the transfers started from now on (DefaultTransferFloorBytesPerSecond over
    // DefaultTransferWindowMs unless set).
    void SetPaceFloor(std::int64_t bytesPerSecond, std::int64_t windowMs);
    // Where a running download's bytes go until it is complete; empty when there is no such file.
    std::filesystem::path TemporaryPath() const;

    bool IsRunning() const { return running; }
    bool IsUpload() const { return upload; }
    const QString& LocalPath() const { return localPath; }
    const std::string& RemoteName() const { return remoteName; }
    // -1 until a download's size has arrived.
    std::int64_t TransferSize() const { return transferSize; }
    std::int64_t Transferred() const { return transferred; }
    // Every announced byte moved (for a download: and the file is in place).
    bool IsComplete() const { return complete; }
    double ElapsedSeconds() const;

signals:
    // Connected, the local file is open and the request went out.
    void started();
    void progressed();
    // message: what to tell the operator (empty when done or cancelled).
    void finished(kelmo::terminal::TTransferOutcome outcome, const QString& message);

private:
    void Start(const QString& host, std::uint16_t port);
    void OnConnected();
    void OnReadyRead();
    void OnBytesWritten(qint64 bytes);
    void OnDisconnected();
    void OnError(QAbstractSocket::SocketError error);
    bool OpenLocalFile();
    void SendMore();
    bool ReadAnnouncedSize();
    void ReceiveBytes();
    void Finish(TTransferOutcome outcome, const QString& message);
    // Gives the transfer up when its pace fell below the floor for a whole window.
    void CheckPace();

    QTcpSocket socket;
    bool running = false;
    bool upload = false;
    bool complete = false;
    QString localPath;
    std::string remoteName;
    QFile source;
    std::unique_ptr<TIncomingFile> target;
    TFrameDecoder announcedSize{TFrameKind::ReplyWord};
    bool sizeKnown = false;
    std::int64_t transferSize = -1;
    std::int64_t transferred = 0;
    std::int64_t handedToSocket = 0;
    QElapsedTimer clock;
    std::int64_t floorBytesPerSecond = DefaultTransferFloorBytesPerSecond;
    std::int64_t paceWindowMs = DefaultTransferWindowMs;
    std::optional<TTransferPace> pace;
    QElapsedTimer paceClock; // from the start of connecting: a module slow to answer counts as slow
    QTimer paceTimer;
};

} // namespace kelmo::terminal

Q_DECLARE_METATYPE(kelmo::terminal::TTransferOutcome)
