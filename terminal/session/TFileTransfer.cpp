/*
 * Moves one file over a TCP connection of its own, driven only by socket and timer signals. Start
 * resets every counter and begins connecting. OnConnected opens the local file and writes the
 * header of size and name. From there an upload is pushed by SendMore on each bytesWritten, and a
 * download is pulled by OnReadyRead, which decodes the announced size before ReceiveBytes takes
 * the bytes. The pace is checked from a timer and after each step of progress. Every end goes
 * through Finish, which clears running; the handlers check that flag, so signals arriving after
 * the end are ignored.
 */
#include "terminal/session/TFileTransfer.h"

#include "terminal/protocol/ControlProtocol.h"
#include "terminal/protocol/TransferProgress.h"

#include <algorithm>
#include <system_error>

namespace kelmo::terminal {

namespace {
// Each read from the file or the socket moves at most this many bytes, and the stack buffers for
// those reads have this size.
constexpr qint64 BlockSize = 1024;
// Blocks handed to the socket ahead of what it has written, so that the connection never runs dry.
constexpr qint64 SendWindow = 16 * BlockSize;

// The message for a connection that closed or failed before every announced byte had moved.
QString TransferError() {
    return QStringLiteral("Błąd podczas transmisji pliku");
}
} // namespace

// Spaces around the number are trimmed first. Text that is not a whole unsigned number gives
// nothing, and so do zero and anything above 65535: " 2100 " gives 2100, while "70000" gives
// nothing.
std::optional<std::uint16_t> TransferPort(const std::string& text) {
    bool ok = false;
    const uint port = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

TFileTransfer::TFileTransfer(QObject* parent) : QObject(parent) {
    // Registered so that the outcome can be carried by queued signal connections.
    qRegisterMetaType<TTransferOutcome>();
    connect(&socket, &QTcpSocket::connected, this, &TFileTransfer::OnConnected);
    connect(&socket, &QTcpSocket::readyRead, this, &TFileTransfer::OnReadyRead);
    connect(&socket, &QTcpSocket::bytesWritten, this, &TFileTransfer::OnBytesWritten);
    connect(&socket, &QTcpSocket::disconnected, this, &TFileTransfer::OnDisconnected);
    connect(&socket, &QAbstractSocket::errorOccurred, this, &TFileTransfer::OnError);
    connect(&paceTimer, &QTimer::timeout, this, &TFileTransfer::CheckPace);
}

// Only Start reads these values, so a change applies from the next transfer; a running transfer
// keeps the floor it started with.
void TFileTransfer::SetPaceFloor(std::int64_t bytesPerSecond, std::int64_t windowMs) {
    floorBytesPerSecond = bytesPerSecond;
    paceWindowMs = windowMs;
}

std::filesystem::path TFileTransfer::TemporaryPath() const {
    return target ? target->TempPath() : std::filesystem::path();
}

// Does nothing when no transfer is running, once every byte has moved, or before the first start.
// Otherwise it gives the pace object the milliseconds since Start and the bytes moved so far, and
// a false answer fails the transfer. The message shows the window in seconds, so a window of 5000
// ms shows as 5.
void TFileTransfer::CheckPace() {
    if (!running || complete || !pace)
        return;
    if (pace->Note(paceClock.elapsed(), transferred))
        return;
    Finish(TTransferOutcome::Failed,
           QStringLiteral("Transmisja pliku zbyt wolna: średnio mniej niż %1 bajtów na sekundę przez %2 s")
               .arg(pace->FloorBytesPerSecond())
               .arg(static_cast<double>(pace->WindowMs()) / 1000.0));
}

TFileTransfer::~TFileTransfer() {
    // The socket's signals are cut before the abort, so the disconnect the abort raises cannot run
    // Finish on an object that is being destroyed.
    socket.disconnect(this);
    socket.abort();
}

// Records the direction and the names; Start does everything else. A later start replaces any
// transfer that is still open.
void TFileTransfer::StartUpload(const QString& host, std::uint16_t port, const QString& path, const std::string& name) {
    upload = true;
    localPath = path;
    remoteName = name;
    Start(host, port);
}

void TFileTransfer::StartDownload(const QString& host, std::uint16_t port, const std::string& name,
                                  const QString& path) {
    upload = false;
    localPath = path;
    remoteName = name;
    Start(host, port);
}

void TFileTransfer::Start(const QString& host, std::uint16_t port) {
    // Anything left from an earlier transfer is dropped first: the connection is aborted, the
    // source is closed, and an unfinished download's temporary file is thrown away.
    socket.abort();
    source.close();
    target.reset();
    announcedSize = TFrameDecoder(TFrameKind::ReplyWord);
    sizeKnown = false;
    complete = false;
    transferSize = -1;
    transferred = 0;
    handedToSocket = 0;
    // Invalidated so that ElapsedSeconds reads 0 until the size is known.
    clock.invalidate();
    running = true;
    pace.emplace(floorBytesPerSecond, paceWindowMs);
    paceClock.start();
    // Looked at often enough that a transfer too slow ends soon after its window, even when nothing arrives.
    paceTimer.start(static_cast<int>(std::clamp<std::int64_t>(paceWindowMs / 8, 50, 1000)));
    socket.connectToHost(host, port);
}

// Counts from the moment the size became known: OnConnected for an upload, ReadAnnouncedSize for a
// download.
double TFileTransfer::ElapsedSeconds() const {
    return clock.isValid() ? static_cast<double>(clock.elapsed()) / 1000.0 : 0.0;
}

// An upload reads the local file as it stands. A download makes its temporary file through
// TIncomingFile; that constructor throws when it cannot, and the throw becomes false.
bool TFileTransfer::OpenLocalFile() {
    if (upload) {
        source.setFileName(localPath);
        return source.open(QIODevice::ReadOnly);
    }
    try {
        target = std::make_unique<TIncomingFile>(localPath);
        return true;
    } catch (const std::system_error&) {
        target.reset();
        return false;
    }
}

void TFileTransfer::OnConnected() {
    // The local file is opened only once the connection is up, so a download that never reaches
    // the module leaves no temporary file.
    if (!OpenLocalFile()) {
        Finish(TTransferOutcome::Failed, QStringLiteral("Nie można otworzyć pliku:") + localPath);
        return;
    }
    // A download sends -1 as its size, and the module then announces the real size itself.
    transferSize = upload ? source.size() : -1;
    // The size goes out as a signed 32-bit reply word. A file larger than 2147483647 bytes is
    // therefore refused before anything is written, rather than sent with a wrapped size.
    if (upload && transferSize > 0x7FFFFFFF) {
        Finish(TTransferOutcome::Refused, QStringLiteral("Plik jest za duży do wysłania:") + localPath);
        return;
    }
    const std::string header = EncodeReply(static_cast<std::int32_t>(transferSize)) + EncodeCountedString(remoteName);
    socket.write(header.data(), static_cast<qint64>(header.size()));
    if (upload) {
        sizeKnown = true;
        complete = transferSize == 0; // the module closes once it has the name
        clock.start();
    }
    emit started();
    if (upload)
        SendMore();
}

// Keeps the socket's unsent data below SendWindow (16384 bytes), reading the file in blocks of up
// to 1024 bytes. A 2500-byte file goes out as 1024, 1024 and 452. It stops at the size measured in
// OnConnected, so a file that has grown since then sends only that many bytes. A read that gives
// nothing before that point fails the transfer.
void TFileTransfer::SendMore() {
    char block[BlockSize];
    while (running && handedToSocket < transferSize && socket.bytesToWrite() < SendWindow) {
        const qint64 wanted = std::min<std::int64_t>(BlockSize, transferSize - handedToSocket);
        const qint64 got = source.read(block, wanted);
        if (got <= 0) {
            Finish(TTransferOutcome::Failed, QStringLiteral("Nie można odczytać pliku:") + localPath);
            return;
        }
        socket.write(block, got);
        handedToSocket += got;
    }
}

void TFileTransfer::OnBytesWritten(qint64) {
    if (!running || !upload)
        return;
    // What the socket still holds has not gone yet; the header is not part of the file.
    const qint64 gone = std::max<qint64>(0, handedToSocket - socket.bytesToWrite());
    if (gone != transferred) {
        transferred = gone;
        // True only once every file byte has left the socket's buffer; the module's close then
        // ends the transfer as Done.
        complete = transferred == transferSize;
        emit progressed();
    }
    CheckPace();
    SendMore();
}

// Reads one byte at a time, so the decoder never takes a byte past the size word; the file's first
// bytes stay in the socket for ReceiveBytes. Returns false while the word is incomplete, and also
// after refusing a size, in which case Finish has already run.
bool TFileTransfer::ReadAnnouncedSize() {
    while (!announcedSize.Complete() && socket.bytesAvailable() > 0) {
        char byte = 0;
        socket.getChar(&byte);
        announcedSize.Feed(std::string_view(&byte, 1));
    }
    if (!announcedSize.Complete())
        return false;
    const std::int32_t size = announcedSize.Reply();
    if (!IsAcceptableAnnouncedSize(size)) {
        Finish(TTransferOutcome::Refused, QStringLiteral("Serwer podał nieprawidłową wielkość pliku (%1)").arg(size));
        return false;
    }
    transferSize = size;
    sizeKnown = true;
    clock.start();
    emit progressed();
    return true;
}

// Each read asks for no more than the bytes still owed, so nothing past the announced size reaches
// the file. Example: with a size of 3000 and 2048 bytes already read, the next read asks for at
// most 952.
void TFileTransfer::ReceiveBytes() {
    char block[BlockSize];
    while (running && transferred < transferSize && socket.bytesAvailable() > 0) {
        const qint64 got = socket.read(block, std::min<std::int64_t>(BlockSize, transferSize - transferred));
        if (got <= 0)
            break;
        if (!target->Write(block, static_cast<std::size_t>(got))) {
            Finish(TTransferOutcome::Failed, QStringLiteral("Nie można zapisać pliku:") + localPath);
            return;
        }
        transferred += got;
    }
    // Commits once every announced byte has been written. An announced size of zero reaches this
    // step without any read and commits an empty file. Setting complete afterwards keeps later
    // calls from committing again.
    if (running && transferred == transferSize && !complete) {
        if (!target->Commit()) {
            target.reset();
            Finish(TTransferOutcome::Failed, QStringLiteral("Nie można zapisać pliku:") + localPath);
            return;
        }
        target.reset();
        complete = true;
    }
    if (running)
        emit progressed();
    CheckPace();
    // Bytes beyond the announced size are not the file's; they are read and dropped.
    if (complete)
        socket.readAll();
}

// During an upload, or after the end, anything the module sends is read and dropped, so the
// socket's buffer does not grow. A download reads the size word before any file bytes.
void TFileTransfer::OnReadyRead() {
    if (!running || upload) {
        socket.readAll();
        return;
    }
    if (!sizeKnown && !ReadAnnouncedSize())
        return;
    ReceiveBytes();
}

void TFileTransfer::OnDisconnected() {
    if (!running)
        return;
    // The module may close straight after its last bytes, so bytes still buffered are processed
    // first; a download completed that way then ends as Done.
    if (!upload && socket.bytesAvailable() > 0)
        OnReadyRead();
    // Processing those bytes may itself have finished the transfer.
    if (!running)
        return;
    if (complete)
        Finish(TTransferOutcome::Done, {});
    else
        Finish(TTransferOutcome::Failed, TransferError());
}

void TFileTransfer::OnError(QAbstractSocket::SocketError error) {
    // A remote close is left to OnDisconnected. Any other error after every byte has moved still
    // counts as Done.
    if (!running || error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (complete) {
        Finish(TTransferOutcome::Done, {});
        return;
    }
    Finish(TTransferOutcome::Failed, TransferError());
}

void TFileTransfer::Cancel() {
    if (running)
        Finish(TTransferOutcome::Cancelled, {});
}

void TFileTransfer::Finish(TTransferOutcome outcome, const QString& message) {
    // Cleared first: the abort below can raise disconnected, and OnDisconnected then returns at
    // once instead of finishing a second time.
    running = false;
    paceTimer.stop();
    socket.abort();
    source.close();
    // A download not committed is thrown away with its temporary file; the target stays as it was.
    target.reset();
    emit finished(outcome, message);
}

} // namespace kelmo::terminal
