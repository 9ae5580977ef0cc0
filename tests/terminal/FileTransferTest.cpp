/*
 * Runs real file transfers against a simulator: Module starts a SimulatorProcess with temporary
 * download and upload folders and optional --fault arguments and opens the control connection to
 * it; RequestUpload or RequestDownload asks over that connection for a transfer port, and a
 * TFileTransfer connects to that port and moves the file. Run collects the started and finished
 * signals into a Result and waits for finished. The tests check byte-exact content at sizes around
 * the 1024-byte boundary, that failed or cancelled downloads keep the old local file and leave no
 * stray file, and how refused requests and listings look; one test uses a ScriptedPeer to control
 * how the announced size arrives.
 */
#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/session/TFileTransfer.h"
#include "terminal/session/TransferRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmo::terminal;

namespace {
// Each byte depends on its position and on its 1024-byte block index, so a dropped or repeated
// block changes the content; byte 1025, for example, is (1025 * 7 + 1) & 0xFF = 8.
QByteArray Content(qint64 size) {
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 1024) & 0xFF);
    return bytes;
}

// ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on after
// a failed open, with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing file reads as "<missing>" rather than as empty, so it cannot match the expected
    // content of the zero-size case.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The files of a folder, so that a left-over temporary file shows.
QStringList FilesIn(const QString& folder) {
    // Hidden entries are listed too, so a dot-named file also shows.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The defaults describe a transfer that never finished: Failed, finished false and no started
// signal.
struct Result {
    TTransferOutcome outcome = TTransferOutcome::Failed;
    QString message;
    bool finished = false;
    int started = 0;
};

// A simulator with a download folder and an upload folder, and the control connection to it.
struct Module {
    QTemporaryDir download{QDir::tempPath() + QStringLiteral("/telark-dl-XXXXXX")};
    QTemporaryDir upload{QDir::tempPath() + QStringLiteral("/telark-ul-XXXXXX")};
    // Built in the constructor body, once the folder paths and fault options have been joined into
    // its arguments.
    std::optional<SimulatorProcess> sim;
    TControlConnection connection;

    explicit Module(const QStringList& faults = {}) {
        sim.emplace(
            QStringList{QStringLiteral("--download"), download.path(), QStringLiteral("--upload"), upload.path()} +
                faults,
            SimulatorProcess::DefaultConfig());
        connection.SetBlockingTimeout(5000);
        // If the simulator failed to start, the connection stays closed and Ready is false, which
        // each test asserts first.
        if (sim->Started()) {
            connection.ConnectToHost(sim->HostText());
            WaitUntil([&] { return connection.IsOpen(); });
        }
    }
    bool Ready() const { return connection.IsOpen(); }

    // The lambdas hold result by reference and are attached to a transfer owned by the caller, so
    // both must outlive the wait here; a transfer that has not finished within 10 s leaves the
    // default Result.
    Result Run(TFileTransfer& transfer, const std::function<void()>& start) {
        Result result;
        QObject::connect(&transfer, &TFileTransfer::started, [&] { ++result.started; });
        QObject::connect(&transfer, &TFileTransfer::finished, [&](TTransferOutcome outcome, const QString& message) {
            result.outcome = outcome;
            result.message = message;
            result.finished = true;
        });
        start();
        WaitUntil([&] { return result.finished; }, 10000);
        return result;
    }

    Result Upload(const QString& localPath) {
        // The port comes back as text, and an empty text is how a refused request looks;
        // TransferPort turns the text into a number or nothing.
        const auto port = RequestUpload(connection, localPath.toStdString());
        EXPECT_TRUE(port.has_value() && TransferPort(*port).has_value());
        TFileTransfer transfer;
        return Run(transfer, [&] {
            // With a bad port, value_or(1) still starts a transfer, so Run ends in a result after
            // the EXPECT above has recorded the failure; the remote name is the bare file name.
            transfer.StartUpload(QStringLiteral("127.0.0.1"), TransferPort(port.value_or("")).value_or(1), localPath,
                                 QFileInfo(localPath).fileName().toStdString());
        });
    }

    Result Download(const std::string& name, const QString& localPath) {
        const auto port = RequestDownload(connection, name);
        EXPECT_TRUE(port.has_value() && TransferPort(*port).has_value());
        TFileTransfer transfer;
        return Run(transfer, [&] {
            transfer.StartDownload(QStringLiteral("127.0.0.1"), TransferPort(port.value_or("")).value_or(1), name,
                                   localPath);
        });
    }
};
} // namespace

TEST(FileTransfer, UploadsAndDownloadsAreByteExact) {
    Module module;
    ASSERT_TRUE(module.Ready());
    QTemporaryDir local;
    // Empty, one byte, each side of 1024, a partial last block and a large file.
    for (const qint64 size : {0, 1, 1023, 1024, 1025, 5 * 1024 + 17, 300 * 1024}) {
        const QString name = QStringLiteral("PLIK%1.BIN").arg(size);
        const QByteArray content = Content(size);
        WriteFile(local.filePath(name), content);
        const Result sent = module.Upload(local.filePath(name));
        EXPECT_EQ(sent.outcome, TTransferOutcome::Done) << size << sent.message.toStdString();
        EXPECT_EQ(sent.started, 1);
        EXPECT_EQ(ReadFile(QDir(module.upload.path()).filePath(name)), content) << size;

        // Fetched back from the download folder into a folder of its own.
        WriteFile(QDir(module.download.path()).filePath(name), content);
        QTemporaryDir target;
        const Result fetched = module.Download(name.toStdString(), target.filePath(name));
        EXPECT_EQ(fetched.outcome, TTransferOutcome::Done) << size << fetched.message.toStdString();
        EXPECT_EQ(ReadFile(target.filePath(name)), content) << size;
        // Only the final file is left in the target folder, so anything used while downloading has
        // been removed or renamed.
        EXPECT_EQ(FilesIn(target.path()), QStringList{name});
    }
}

TEST(FileTransfer, ShortOrBrokenDownloadsKeepTheOldFileAndLeaveNoPartialFile) {
    // Under either simulator fault the download fails with the transfer error message, and the
    // local file keeps its old content with no other file beside it.
    for (const char* fault : {"close-transfer", "announce-more"}) {
        Module module({QStringLiteral("--fault"), QString::fromLatin1(fault)});
        ASSERT_TRUE(module.Ready());
        WriteFile(QDir(module.download.path()).filePath(QStringLiteral("DANE.BIN")), Content(10000));
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("DANE.BIN"));
        WriteFile(path, "stara zawartość");
        const Result result = module.Download("DANE.BIN", path);
        EXPECT_EQ(result.outcome, TTransferOutcome::Failed) << fault;
        EXPECT_EQ(result.message, "Błąd podczas transmisji pliku") << fault;
        EXPECT_EQ(ReadFile(path), "stara zawartość") << fault;
        EXPECT_EQ(FilesIn(target.path()), QStringList{QStringLiteral("DANE.BIN")}) << fault;
    }
}

TEST(FileTransfer, UploadBrokenOffIsAnErrorAndTheModuleKeepsNothing) {
    Module module({QStringLiteral("--fault"), QStringLiteral("close-transfer")});
    ASSERT_TRUE(module.Ready());
    QTemporaryDir local;
    // Larger than what the socket buffers of both sides hold, so the module's close comes before the last byte
    // is handed over (a sender cannot tell a close after its last byte was buffered from one after it arrived).
    WriteFile(local.filePath(QStringLiteral("DUZY.BIN")), Content(24 * 1024 * 1024));
    const Result result = module.Upload(local.filePath(QStringLiteral("DUZY.BIN")));
    EXPECT_EQ(result.outcome, TTransferOutcome::Failed);
    EXPECT_EQ(result.message, "Błąd podczas transmisji pliku");
    // An empty upload folder shows that the module kept no partial file.
    EXPECT_TRUE(FilesIn(module.upload.path()).isEmpty());
}

// Downloading into a folder that does not exist and uploading a file that does not exist both fail
// with the open message followed directly by the path, with no space between.
TEST(FileTransfer, LocalFilesThatCannotBeOpenedEndTheTransferWithAMessage) {
    Module module;
    ASSERT_TRUE(module.Ready());
    WriteFile(QDir(module.download.path()).filePath(QStringLiteral("A.TXT")), "abc");
    QTemporaryDir local;
    const QString missingFolder = local.filePath(QStringLiteral("nie-ma/A.TXT"));
    const Result fetched = module.Download("A.TXT", missingFolder);
    EXPECT_EQ(fetched.outcome, TTransferOutcome::Failed);
    EXPECT_EQ(fetched.message, QStringLiteral("Nie można otworzyć pliku:") + missingFolder);

    const QString missingFile = local.filePath(QStringLiteral("BRAK.TXT"));
    const Result sent = module.Upload(missingFile);
    EXPECT_EQ(sent.outcome, TTransferOutcome::Failed);
    EXPECT_EQ(sent.message, QStringLiteral("Nie można otworzyć pliku:") + missingFile);
    EXPECT_TRUE(module.connection.IsOpen()); // the control connection goes on
}

TEST(FileTransfer, AnnouncedSizeInPiecesNegativeSizeAndCancel) {
    struct Case {
        const char* name;
        std::string announced; // the size as the module writes it, piece by piece
        std::string bytes;
        bool cancel;
        TTransferOutcome outcome;
    };
    // The size is a 4-byte little-endian word: 05 00 00 00 is 5, FF FF FF FF is -1, and 00 10 00
    // 00 is 0x1000 = 4096, of which the peer sends only 1000 bytes before the cancel.
    const Case cases[] = {
        {"size byte by byte", std::string("\x05\x00\x00\x00", 4), "abcde", false, TTransferOutcome::Done},
        {"negative size", std::string("\xFF\xFF\xFF\xFF", 4), "", false, TTransferOutcome::Refused},
        {"cancelled midway", std::string("\x00\x10\x00\x00", 4), std::string(1000, 'x'), true,
         TTransferOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            // The request's 4 bytes are followed by the name "X.TXT" as a counted string, 2 length
            // bytes and 5 characters.
            link.Read(4 + 2 + 5); // size -1, the name
            // Each size byte is written alone and waited on, so the transfer has to assemble the
            // size across separate reads.
            for (const char byte : c.announced) {
                link.Write(std::string(1, byte));
                link.WaitUntilRead();
            }
            link.Write(c.bytes);
            // The module keeps the connection until the terminal has every byte (or, cancelling, closes it).
            if (c.cancel)
                link.WaitUntilClosed();
            else
                link.WaitUntilRead();
        });
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("X.TXT"));
        WriteFile(path, "stary");
        TFileTransfer transfer;
        Result result;
        QObject::connect(&transfer, &TFileTransfer::finished, [&](TTransferOutcome outcome, const QString& message) {
            // started stays 0, since only finished is connected here.
            result = {outcome, message, true, 0};
        });
        transfer.StartDownload(QStringLiteral("127.0.0.1"), peer.Port(), "X.TXT", path);
        if (c.cancel) {
            // The cancel comes only once 1000 bytes are in and TransferSize already shows 4096, so
            // it stops the transfer midway rather than before it began.
            ASSERT_TRUE(WaitUntil([&] { return transfer.Transferred() >= 1000; })) << c.name;
            EXPECT_EQ(transfer.TransferSize(), 0x1000) << c.name;
            transfer.Cancel();
        }
        ASSERT_TRUE(WaitUntil([&] { return result.finished; })) << c.name;
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        // Only the complete transfer replaces "stary"; the refused and cancelled ones leave it as
        // it was.
        EXPECT_EQ(ReadFile(path), c.outcome == TTransferOutcome::Done ? QByteArray("abcde") : QByteArray("stary"))
            << c.name;
        EXPECT_EQ(FilesIn(target.path()), QStringList{QStringLiteral("X.TXT")}) << c.name;
        // Waits for the peer's script before the next case.
        peer.Join();
    }
}

TEST(FileTransfer, RefusedRequestsAndTheListingWithAnEscapingName) {
    Module module({QStringLiteral("--fault"), QStringLiteral("refuse-transfer")});
    ASSERT_TRUE(module.Ready());
    // Under refuse-transfer both requests give an empty port text rather than no value, and
    // TransferPort rejects empty or non-numeric text.
    EXPECT_EQ(RequestUpload(module.connection, "C:\\PLIK.TXT"), std::optional<std::string>(""));
    EXPECT_EQ(RequestDownload(module.connection, "PLIK.TXT"), std::optional<std::string>(""));
    EXPECT_FALSE(TransferPort("").has_value());
    EXPECT_FALSE(TransferPort("port").has_value());
    EXPECT_EQ(TransferPort("2100"), std::optional<std::uint16_t>(2100));

    Module escaping({QStringLiteral("--fault"), QStringLiteral("escaping-name")});
    ASSERT_TRUE(escaping.Ready());
    WriteFile(QDir(escaping.download.path()).filePath(QStringLiteral("ŻÓŁW.TXT")), "x");
    const auto listing = ListDirectory(escaping.connection);
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->rows.size(), 2u);
    EXPECT_EQ(listing->rows[0].name, "\xAF\xD3\xA3W.TXT"); // Windows-1250, as the module sends it
    EXPECT_EQ(listing->rows[1].name, "..\\..\\AUTOEXEC.BAT");
}
