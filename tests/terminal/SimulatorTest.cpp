/*
 * Checks the telsim simulator in two ways. Config parsing, text recoding, transfer-name cleaning
 * and the station list are called directly as functions. Upload, download, the single-connection
 * mode and option checking go through a running process reached over TCP. Process tests use
 * SimulatorProcess or start TELSIM_PATH themselves with a temporary config file.
 */
#include "TestSupport.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/session/TransferRequests.h"
#include "tools/telsim/SimText.h"
#include "tools/telsim/SimTransfer.h"
#include "tools/telsim/TelsimConfig.h"
#include "tools/telsim/TelsimServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace kelmo::terminal;
using kelmo::telsim::SimTransfer;

// The expected fields pin down the parser's rules. Lines starting with ';' are skipped, spaces
// before a key go, and key case is ignored. The value keeps everything after '=', leading spaces
// included, and an unknown key such as other is ignored. A station line splits on its first three
// commas, so the description keeps any later ones.
TEST(Simulator, ReadsTheSettingsFileAsTheModuleDoes) {
    const auto config = kelmo::telsim::ParseTelsimConfig("; Konfiguracja Morvane\r\n;\r\n  Download = SYS:A\r\n"
                                                         "UPLOAD=SYS:B\r\npassword= Ab c\r\nother=1\r\n"
                                                         "00000001,0000000080C8,1,Opis, z przecinkiem\r\n");
    EXPECT_EQ(config.download, " SYS:A");
    EXPECT_EQ(config.upload, "SYS:B");
    EXPECT_EQ(config.password, " Ab c");
    ASSERT_EQ(config.stations.size(), 1u);
    EXPECT_EQ(config.stations[0].network, "00000001");
    EXPECT_EQ(config.stations[0].node, "0000000080C8");
    EXPECT_EQ(config.stations[0].description, "Opis, z przecinkiem");
}

TEST(Simulator, StationDescriptionsKeepTheirPolishLetters) {
    using kelmo::telsim::TSimCodePage;
    const std::string letters = "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ";
    const std::string windows1250 = kelmo::telsim::EncodeText(letters, TSimCodePage::Windows1250);
    // Eighteen letters, nine lower- and nine upper-case, each one byte in Windows-1250; the check
    // confirms this before recoding.
    ASSERT_EQ(windows1250.size(), 18u);
    // Recoding the Windows-1250 bytes must give the same bytes as encoding the letters straight
    // into each DOS code page.
    for (const TSimCodePage codePage : {TSimCodePage::Mazovia, TSimCodePage::Latin2})
        EXPECT_EQ(kelmo::telsim::RecodeFromWindows1250(windows1250, codePage),
                  kelmo::telsim::EncodeText(letters, codePage))
            << (codePage == TSimCodePage::Mazovia ? "Mazovia" : "Latin 2");
}

// Only the last component after '\\', '/' or ':' is kept, and a last component of ".." or an empty
// one gives "", so no name can point outside the transfer folder.
TEST(Simulator, TransferNamesNeverLeaveTheFolder) {
    EXPECT_EQ(SimTransfer::SafeName("C:\\DOKUMENTY\\RAPORT.TXT"), "RAPORT.TXT");
    EXPECT_EQ(SimTransfer::SafeName("..\\..\\etc/passwd"), "passwd");
    EXPECT_EQ(SimTransfer::SafeName("SYS:LIST.DOC"), "LIST.DOC");
    EXPECT_EQ(SimTransfer::SafeName(".."), "");
    EXPECT_EQ(SimTransfer::SafeName("a\\"), "");
}

TEST(Simulator, UploadAndDownloadOverTransferConnections) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    SimulatorProcess sim({QStringLiteral("--files"), files.path()}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    TControlConnection connection;
    connection.ConnectToHost(sim.HostText());
    ASSERT_TRUE(WaitUntil([&] { return connection.IsOpen(); }));

    const QByteArray content = QByteArray("Zawartość pliku\r\n").repeated(100);
    // An upload request is the command followed by the terminal-side path as a counted string; the
    // reply is the transfer port as text, parsed with stoi.
    connection.SendCommand(cmdUploadFile, 0);
    connection.SendString("C:\\TEMP\\RAPORT.TXT");
    const std::string uploadPort = connection.ReceiveString();
    ASSERT_FALSE(uploadPort.empty());
    {
        QTcpSocket transfer;
        transfer.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(std::stoi(uploadPort)));
        ASSERT_TRUE(transfer.waitForConnected(5000));
        // On the transfer connection the size goes first as a 4-byte reply, then the file name,
        // then the bytes; the file is stored under that name in the --files folder.
        transfer.write(QByteArray::fromStdString(EncodeReply(static_cast<std::int32_t>(content.size()))));
        transfer.write(QByteArray::fromStdString(EncodeCountedString("RAPORT.TXT")));
        transfer.write(content);
        ASSERT_TRUE(transfer.waitForDisconnected(5000)); // the module closes when it has it all
    }
    QFile uploaded(files.filePath(QStringLiteral("RAPORT.TXT")));
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploaded.readAll(), content);

    // The extra directory checks that listing skips directories, leaving only the uploaded file.
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("archiwum"))); // listed as <DIR>, skipped
    const auto listing = ListDirectory(connection);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->directory, "SYS:PUBLIC\\DOWNLOAD");
    ASSERT_EQ(listing->rows.size(), 1u);
    EXPECT_EQ(listing->rows[0].name, "RAPORT.TXT");
    EXPECT_EQ(listing->rows[0].size, std::to_string(content.size()));
    EXPECT_EQ(listing->rows[0].owner, "SUPERVISOR X");

    connection.SendCommand(cmdDownloadFile, 0);
    // The lower-case name still finds the upload stored as RAPORT.TXT, since the content comes
    // back unchanged.
    connection.SendString("raport.txt");
    const std::string downloadPort = connection.ReceiveString();
    ASSERT_FALSE(downloadPort.empty());
    QTcpSocket transfer;
    transfer.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(std::stoi(downloadPort)));
    ASSERT_TRUE(transfer.waitForConnected(5000));
    // For a download the size field is -1, followed by the name; the module answers with a 4-byte
    // length and then the content.
    transfer.write(QByteArray::fromStdString(EncodeReply(-1) + EncodeCountedString("raport.txt")));
    QByteArray received;
    // Reads until the module closes or five seconds pass without data; the final readAll picks up
    // bytes that arrived with the close.
    while (transfer.waitForReadyRead(5000))
        received += transfer.readAll();
    received += transfer.readAll();
    ASSERT_GE(received.size(), 4);
    EXPECT_EQ(ReadI32(received.constData()), content.size());
    EXPECT_EQ(received.mid(4), content);
}

TEST(Simulator, ServesAnyNumberOfStationsTheFilesFirst) {
    const std::vector<kelmo::telsim::TSimStationConfig> file = {{"00000001", "0000000080C8", "Księgowość"},
                                                                {"00000001", "00001B2C3D4E", "Sekretariat"}};
    struct Case {
        int count;
        std::size_t served;
        std::string last;
    };
    // -1 serves the file's stations, 0 none, and 1 only the first; 5 tops the file's two up with
    // made-up stations up to "Stacja 005".
    for (const Case& c :
         std::vector<Case>{{-1, 2, "Sekretariat"}, {1, 1, "Księgowość"}, {0, 0, ""}, {5, 5, "Stacja 005"}}) {
        const auto stations = kelmo::telsim::StationsToServe(file, c.count);
        ASSERT_EQ(stations.size(), c.served) << c.count;
        if (!stations.empty()) {
            EXPECT_EQ(stations.back().description, c.last) << c.count;
        }
    }
    // Made-up stations never share an address, with each other or with the file's.
    const auto many = kelmo::telsim::StationsToServe(file, 1000);
    // The set drops duplicate network and node pairs, so a size of 1000 means every one of the
    // 1000 stations is distinct.
    std::set<std::pair<std::string, std::string>> addresses;
    for (const auto& station : many)
        addresses.insert({station.network, station.node});
    EXPECT_EQ(addresses.size(), 1000u);
}

TEST(Simulator, OneControlConnectionAtATimeDropsASecondUntilTheFirstCloses) {
    SimulatorProcess sim({QStringLiteral("--single-connection")}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    // True only when at least 2 bytes of the server info answer arrive within 3 s of a wait; the
    // loop ends as soon as they are there or a wait fails.
    const auto answersInfo = [&](QTcpSocket& socket) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), sim.Port());
        if (!socket.waitForConnected(5000))
            return false;
        socket.write(QByteArray::fromStdString(EncodeCommand(cmdGetServerInfo, 0)));
        while (socket.bytesAvailable() < 2 && socket.waitForReadyRead(3000)) {
        }
        return socket.bytesAvailable() >= 2;
    };
    QTcpSocket first;
    ASSERT_TRUE(answersInfo(first));
    QTcpSocket second;
    EXPECT_FALSE(answersInfo(second));
    // A dropped second connection must end up unconnected, not merely left unanswered.
    EXPECT_EQ(second.state(), QAbstractSocket::UnconnectedState);
    first.disconnectFromHost();
    WaitUntil([&] { return first.state() == QAbstractSocket::UnconnectedState; });
    // The module notices the close in its own time.
    bool answered = false;
    // Up to 50 attempts with pauses of 100 ms give the simulator time to notice the first close.
    // The WaitUntil predicate never holds, so the call only waits.
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        QTcpSocket third;
        answered = answersInfo(third);
        if (!answered)
            WaitUntil([] { return false; }, 100);
    }
    EXPECT_TRUE(answered);
}

TEST(Simulator, StationFaultsAreCheckedAgainstTheStationsServed) {
    struct Case {
        QStringList options;
        std::string config;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{"--station-fault", "4:refuse"}, SimulatorProcess::DefaultConfig(), "there is no station 4"},
        {{"--stations", "4", "--station-fault", "4:refuse"}, SimulatorProcess::DefaultConfig(), nullptr},
        {{"--station-fault", "1:password"}, SimulatorProcess::DefaultConfig(""), "needs a password"},
        {{"--station-fault", "1:asleep"}, SimulatorProcess::DefaultConfig(), "--station-fault takes"},
        {{"--station-fault", "0:gone"}, SimulatorProcess::DefaultConfig(), "--station-fault takes"},
        {{"--stations", "1001"}, SimulatorProcess::DefaultConfig(), "--stations takes"},
    };
    // Each case writes its config to a fresh temporary telsrv.cfg and starts the simulator with
    // --port 0, so runs never compete for a port.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QFile config(dir.filePath(QStringLiteral("telsrv.cfg")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(c.config.data(), static_cast<qint64>(c.config.size()));
        config.close();
        QProcess telsim;
        telsim.start(QStringLiteral(TELSIM_PATH), QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                                                      c.options + QStringList{config.fileName()});
        ASSERT_TRUE(telsim.waitForStarted(5000));
        // A case with no error must start listening and print the "telsim listening on" line; the
        // process is then killed, since it would keep serving.
        if (c.error == nullptr) {
            telsim.waitForReadyRead(5000);
            EXPECT_TRUE(telsim.readAllStandardOutput().startsWith("telsim listening on"))
                << c.options.join(' ').toStdString();
            telsim.kill();
            telsim.waitForFinished(5000);
            continue;
        }
        // A rejected option set must make the process exit by itself with code 2 and name the
        // problem on standard error.
        ASSERT_TRUE(telsim.waitForFinished(5000));
        EXPECT_EQ(telsim.exitCode(), 2) << c.options.join(' ').toStdString();
        EXPECT_TRUE(telsim.readAllStandardError().contains(c.error)) << c.options.join(' ').toStdString();
    }
}
