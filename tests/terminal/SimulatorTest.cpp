#include "TestSupport.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/session/TransferRequests.h"
#include "tools/telsim/SimText.h"
#include "tools/telsim/SimTransfer.h"
#include "tools/telsim/TelsimConfig.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmo::terminal;
using kelmo::telsim::SimTransfer;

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
    ASSERT_EQ(windows1250.size(), 18u);
    for (const TSimCodePage codePage : {TSimCodePage::Mazovia, TSimCodePage::Latin2})
        EXPECT_EQ(kelmo::telsim::RecodeFromWindows1250(windows1250, codePage),
                  kelmo::telsim::EncodeText(letters, codePage))
            << (codePage == TSimCodePage::Mazovia ? "Mazovia" : "Latin 2");
}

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
    connection.SendCommand(cmdUploadFile, 0);
    connection.SendString("C:\\TEMP\\RAPORT.TXT");
    const std::string uploadPort = connection.ReceiveString();
    ASSERT_FALSE(uploadPort.empty());
    {
        QTcpSocket transfer;
        transfer.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(std::stoi(uploadPort)));
        ASSERT_TRUE(transfer.waitForConnected(5000));
        transfer.write(QByteArray::fromStdString(EncodeReply(static_cast<std::int32_t>(content.size()))));
        transfer.write(QByteArray::fromStdString(EncodeCountedString("RAPORT.TXT")));
        transfer.write(content);
        ASSERT_TRUE(transfer.waitForDisconnected(5000)); // the module closes when it has it all
    }
    QFile uploaded(files.filePath(QStringLiteral("RAPORT.TXT")));
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploaded.readAll(), content);

    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("archiwum"))); // listed as <DIR>, skipped
    const auto listing = ListDirectory(connection);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->directory, "SYS:PUBLIC\\DOWNLOAD");
    ASSERT_EQ(listing->rows.size(), 1u);
    EXPECT_EQ(listing->rows[0].name, "RAPORT.TXT");
    EXPECT_EQ(listing->rows[0].size, std::to_string(content.size()));
    EXPECT_EQ(listing->rows[0].owner, "SUPERVISOR X");

    connection.SendCommand(cmdDownloadFile, 0);
    connection.SendString("raport.txt");
    const std::string downloadPort = connection.ReceiveString();
    ASSERT_FALSE(downloadPort.empty());
    QTcpSocket transfer;
    transfer.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(std::stoi(downloadPort)));
    ASSERT_TRUE(transfer.waitForConnected(5000));
    transfer.write(QByteArray::fromStdString(EncodeReply(-1) + EncodeCountedString("raport.txt")));
    QByteArray received;
    while (transfer.waitForReadyRead(5000))
        received += transfer.readAll();
    received += transfer.readAll();
    ASSERT_GE(received.size(), 4);
    EXPECT_EQ(ReadI32(received.constData()), content.size());
    EXPECT_EQ(received.mid(4), content);
}
