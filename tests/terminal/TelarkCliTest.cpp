#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/protocol/ControlProtocol.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult RunCli(const QStringList& arguments, const QString& password = {}) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TELARK_PASSWORD"));
    if (!password.isNull())
        environment.insert(QStringLiteral("TELARK_PASSWORD"), password);
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(TELARK_CLI_PATH),
              arguments + QStringList{QStringLiteral("--timeout"), QStringLiteral("5000"), QStringLiteral("--settle"),
                                      QStringLiteral("200")});
    cli.waitForFinished(20000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}
} // namespace

TEST(TelarkCli, InfoListsServerInformationAndStations) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    const CliResult result = RunCli({sim.HostText(), QStringLiteral("info")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Symulator modułu serwera Kelmo")));
    EXPECT_EQ(lines[2], QStringLiteral("Księgowość,00000001:0000000080C8"));
    EXPECT_EQ(lines[4], QStringLiteral("Magazyn,0000BEEF:00A0C9123456"));
}

TEST(TelarkCli, ScreenOfAStationByAddressOrEntryWithTypedText) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    const CliResult byAddress = RunCli({sim.HostText(), QStringLiteral("screen"), QStringLiteral("1:80c8"),
                                        QStringLiteral("--type"), QStringLiteral("dir\\n")},
                                       QString::fromLatin1(SimulatorProcess::Password));
    ASSERT_EQ(byAddress.exitCode, 0) << byAddress.err.toStdString();
    const QStringList rows = byAddress.out.split('\n');
    EXPECT_EQ(rows.size(), 26); // 25 rows, each ended
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("╔═══")));
    EXPECT_TRUE(byAddress.out.contains(QStringLiteral("C:\\>dir")));
    EXPECT_TRUE(byAddress.out.contains(QStringLiteral("ŻÓŁW     TXT")));
    EXPECT_FALSE(byAddress.out.contains(QString::fromLatin1(SimulatorProcess::Password)));
    EXPECT_FALSE(byAddress.err.contains(QString::fromLatin1(SimulatorProcess::Password)));

    const CliResult byEntry = RunCli({sim.HostText(), QStringLiteral("screen"), QStringLiteral("Sekretariat")},
                                     QString::fromLatin1(SimulatorProcess::Password));
    ASSERT_EQ(byEntry.exitCode, 0) << byEntry.err.toStdString();
    EXPECT_TRUE(byEntry.out.contains(QStringLiteral("Strona kodowa: Latin 2")));
}

TEST(TelarkCli, RefusalsExitWithOneAndConnectionErrorsWithTwo) {
    std::optional<SimulatorProcess> sim(std::in_place);
    ASSERT_TRUE(sim->Started());
    const CliResult wrong =
        RunCli({sim->HostText(), QStringLiteral("screen"), QStringLiteral("Sekretariat")}, QStringLiteral("zle"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Błędne hasło")));
    const CliResult none = RunCli({sim->HostText(), QStringLiteral("screen"), QStringLiteral("Sekretariat")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("TELARK_PASSWORD")));
    const CliResult unknown = RunCli({sim->HostText(), QStringLiteral("screen"), QStringLiteral("Nie ma takiej")},
                                     QString::fromLatin1(SimulatorProcess::Password));
    EXPECT_EQ(unknown.exitCode, 1);

    // Nothing listens on the port once the simulator is gone.
    const QString host = sim->HostText();
    sim.reset();
    const CliResult closed = RunCli({host, QStringLiteral("info")});
    EXPECT_EQ(closed.exitCode, 2);
    EXPECT_EQ(closed.err.count('\n'), 1) << closed.err.toStdString();
    EXPECT_TRUE(closed.out.isEmpty());
}

TEST(TelarkCli, ScreenWaitsForALateEchoOfTheLastKey) {
    namespace sp = kelmo::screenpack;
    using namespace kelmo::terminal;
    const auto wire = [](const sp::TScreenImage& from, const sp::TScreenImage& to) {
        std::vector<std::uint8_t> stream;
        sp::AppendPacket(stream, *sp::EncodePackedPacket(from, to, {}));
        return std::string(stream.begin(), stream.end());
    };
    sp::TScreenImage prompt;
    for (std::size_t i = 0; i < 4; ++i)
        prompt.Cells[i] = sp::MakeCell(static_cast<std::uint8_t>("C:\\>"[i]), 0x07);
    sp::TScreenImage echoed = prompt;
    echoed.Cells[4] = sp::MakeCell('x', 0x07);
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        link.Read(4);
        link.Write(Counted("Stacja,1:2") + Counted(""));
        link.Read(4 + 2);
        link.Write(Reply(1));
        link.Read(4 + 10);
        link.Write(Reply(0));
        const std::string portCommand = link.Read(4);
        link.Write(Reply(0));
        link.Read(4);
        link.Write(Reply(1));
        ScriptedPeer::Link screen = link.ConnectBack(static_cast<std::uint16_t>(
            static_cast<unsigned char>(portCommand[2]) | (static_cast<unsigned char>(portCommand[3]) << 8)));
        screen.Write(wire(sp::TScreenImage{}, prompt));
        EXPECT_EQ(link.Read(4).substr(0, 2), Command(cmdKey, 0).substr(0, 2));
        link.Pause(1000); // far longer than the quiet gap the client waits for
        screen.Write(wire(prompt, echoed));
        link.Read(4);
        screen.Close();
    });
    const CliResult result = RunCli({QStringLiteral("127.0.0.1:%1").arg(peer.Port()), QStringLiteral("screen"),
                                     QStringLiteral("Stacja"), QStringLiteral("--type"), QStringLiteral("x")});
    peer.Join();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("C:\\>x\n"))) << result.out.toStdString();
}

TEST(TelarkCli, EveryToolAnswersHelpOnStandardOutput) {
    for (const char* tool : {TELARK_CLI_PATH, TELSIM_PATH, SCREENDUMP_PATH, CRTVIEW_PATH}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY")); // help needs no display
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(tool), {QStringLiteral("--help")});
        ASSERT_TRUE(process.waitForFinished(10000)) << tool;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << tool;
        EXPECT_EQ(process.exitCode(), 0) << tool;
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("sage"))) << tool;
        EXPECT_TRUE(process.readAllStandardError().isEmpty()) << tool;
    }
}

TEST(TelarkCli, ListGetPutAndTheirRefusals) {
    QTemporaryDir download;
    QTemporaryDir upload;
    QTemporaryDir local;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    write(QDir(download.path()).filePath(QStringLiteral("CENNIK.TXT")), QByteArray(3000, 'c'));
    write(QDir(download.path()).filePath(QStringLiteral("ŻÓŁW.TXT")), "zolw");
    ASSERT_TRUE(QDir(download.path()).mkdir(QStringLiteral("ARCHIWUM")));
    SimulatorProcess sim({QStringLiteral("--download"), download.path(), QStringLiteral("--upload"), upload.path()});
    ASSERT_TRUE(sim.Started());

    // No password is asked for listing and transfers.
    const CliResult ls = RunCli({sim.HostText(), QStringLiteral("ls")});
    ASSERT_EQ(ls.exitCode, 0) << ls.err.toStdString();
    const QStringList lines = ls.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << ls.out.toStdString();
    EXPECT_EQ(lines[0], "SYS:PUBLIC\\DOWNLOAD");
    const QStringList first = lines[1].split('\t');
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0], "CENNIK.TXT");
    EXPECT_EQ(first[1], "3000");
    EXPECT_EQ(first[3], "SUPERVISOR X");
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("ŻÓŁW.TXT\t4\t")));

    const CliResult get = RunCli(
        {sim.HostText(), QStringLiteral("get"), QStringLiteral("ŻÓŁW.TXT"), QStringLiteral("--to"), local.path()});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    EXPECT_EQ(read(local.filePath(QStringLiteral("ŻÓŁW.TXT"))), "zolw");
    const CliResult again = RunCli(
        {sim.HostText(), QStringLiteral("get"), QStringLiteral("ŻÓŁW.TXT"), QStringLiteral("--to"), local.path()});
    EXPECT_EQ(again.exitCode, 1); // an existing file is replaced only with --force
    const CliResult missing = RunCli(
        {sim.HostText(), QStringLiteral("get"), QStringLiteral("BRAK.TXT"), QStringLiteral("--to"), local.path()});
    EXPECT_EQ(missing.exitCode, 2); // the module closes without a size: a short transfer
    EXPECT_EQ(missing.err.count('\n'), 1) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("BRAK.TXT"))));
    for (const QString& bad : {QStringLiteral("..\\AUTOEXEC.BAT"), QStringLiteral("../x"), QStringLiteral("C:X")}) {
        const CliResult refused =
            RunCli({sim.HostText(), QStringLiteral("get"), bad, QStringLiteral("--to"), local.path()});
        EXPECT_EQ(refused.exitCode, 1) << bad.toStdString();
    }

    write(local.filePath(QStringLiteral("raport.txt")), QByteArray(5000, 'r'));
    const CliResult put = RunCli({sim.HostText(), QStringLiteral("put"), local.filePath(QStringLiteral("raport.txt"))});
    ASSERT_EQ(put.exitCode, 0) << put.err.toStdString();
    EXPECT_EQ(read(QDir(upload.path()).filePath(QStringLiteral("RAPORT.TXT"))), QByteArray(5000, 'r'));
    const CliResult unreadable = RunCli({sim.HostText(), QStringLiteral("put"), local.filePath(QStringLiteral("nie"))});
    EXPECT_EQ(unreadable.exitCode, 2);
}

TEST(TelarkCli, TransferFaultsGiveTheirExitCodes) {
    QTemporaryDir download;
    QTemporaryDir local;
    QFile file(QDir(download.path()).filePath(QStringLiteral("DANE.BIN")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20000, 'd'));
    file.close();
    struct Case {
        const char* fault;
        int exitCode;
    };
    for (const Case& c : {Case{"refuse-transfer", 1}, Case{"close-transfer", 2}, Case{"announce-more", 2}}) {
        SimulatorProcess sim(
            {QStringLiteral("--download"), download.path(), QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_TRUE(sim.Started());
        const CliResult result = RunCli(
            {sim.HostText(), QStringLiteral("get"), QStringLiteral("DANE.BIN"), QStringLiteral("--to"), local.path()});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.fault;
        EXPECT_EQ(result.err.count('\n'), 1) << c.fault << result.err.toStdString();
        EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.fault;
    }
}

TEST(TelarkCli, RecordSavesTheRawScreenStreamForScreendump) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    QTemporaryDir local;
    const QString recording = local.filePath(QStringLiteral("stacja.scr"));
    const CliResult result = RunCli({sim.HostText(), QStringLiteral("record"), QStringLiteral("Sekretariat"), recording,
                                     QStringLiteral("--seconds"), QStringLiteral("1")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QProcess dump;
    dump.start(QStringLiteral(SCREENDUMP_PATH), {recording});
    ASSERT_TRUE(dump.waitForFinished(10000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(dump.readAllStandardOutput()).contains(QStringLiteral("Strona kodowa: Latin 2")));
}
