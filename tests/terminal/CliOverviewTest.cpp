// telark-cli overview: every station's screen once, in turn, as text or JSON, against the simulator and against a
// module that goes away half-way.

#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/protocol/ControlProtocol.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// What one run of the CLI left: its exit code (-1 until set) and its standard output and error,
// decoded as UTF-8.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs telark-cli overview against host with --timeout 5000, waiting up to 30 seconds for it to
// end. TELARK_PASSWORD is always removed from the inherited environment and is set only when
// password is non-null. A default call therefore runs with no password at all, while an empty
// string still sets an empty one.
CliResult Overview(const QString& host, const QStringList& options = {}, const QString& password = {}) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TELARK_PASSWORD"));
    if (!password.isNull())
        environment.insert(QStringLiteral("TELARK_PASSWORD"), password);
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(TELARK_CLI_PATH),
              QStringList{host, QStringLiteral("overview"), QStringLiteral("--timeout"), QStringLiteral("5000")} +
                  options);
    cli.waitForFinished(30000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// Five stations: the second is refused, the third wants the password; the module takes one connection at a time.
QStringList FaultyStations() {
    return {QStringLiteral("--stations"),         QStringLiteral("5"),
            QStringLiteral("--station-fault"),    QStringLiteral("2:refuse"),
            QStringLiteral("--station-fault"),    QStringLiteral("3:password"),
            QStringLiteral("--single-connection")};
}

TEST(CliOverview, EveryStationsScreenInTurnAsText) {
    SimulatorProcess sim(FaultyStations());
    ASSERT_TRUE(sim.Started());
    const CliResult result = Overview(sim.HostText(), {}, QString::fromLatin1(SimulatorProcess::Password));
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString(); // one station was refused
    const QStringList lines = result.out.split('\n');
    QStringList headers;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("=== ")))
            headers << line;
    // One header per station, in list order; the refused station's header carries its reason after
    // a colon, and the others end at the address.
    EXPECT_EQ(headers, (QStringList{"=== Księgowość (00000001:0000000080C8)",
                                    "=== Sekretariat (00000001:00001B2C3D4E): Brak połączenia (3)",
                                    "=== Magazyn (0000BEEF:00A0C9123456)", "=== Stacja 004 (0000CAFE:000000000004)",
                                    "=== Stacja 005 (0000CAFE:000000000005)"}));
    // A station's 25 rows follow its line.
    const qsizetype first = lines.indexOf(headers[0]);
    // The header comes first, then its 25 rows, then the next station's header at first + 26,
    // which the checks below need to be in range.
    ASSERT_GE(lines.size(), first + 26);
    EXPECT_TRUE(lines[first + 1].contains(QStringLiteral("VELDAR  •  Księgowość")));
    EXPECT_TRUE(lines[first + 2].startsWith(QStringLiteral("╔═══")));
    EXPECT_TRUE(lines[first + 25].contains(QStringLiteral("Klawiatura: odblokowana")));
    EXPECT_EQ(lines[first + 26], headers[1]);
    // The password given through the environment must not be echoed to either stream.
    EXPECT_FALSE(result.out.contains(QString::fromLatin1(SimulatorProcess::Password)));
    EXPECT_FALSE(result.err.contains(QString::fromLatin1(SimulatorProcess::Password)));
}

TEST(CliOverview, JsonForScripts) {
    SimulatorProcess sim(FaultyStations());
    ASSERT_TRUE(sim.Started());
    const CliResult result =
        Overview(sim.HostText(), {QStringLiteral("--json")}, QString::fromLatin1(SimulatorProcess::Password));
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    QJsonParseError error{};
    // The whole standard output must parse as one JSON array with one object per station.
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonArray stations = document.array();
    ASSERT_EQ(stations.size(), 5);
    const QJsonObject first = stations[0].toObject();
    // entry is the station list's own line, with name and address joined by a comma, and it is
    // also given split into name and address.
    EXPECT_EQ(first["entry"].toString(), "Księgowość,00000001:0000000080C8");
    EXPECT_EQ(first["name"].toString(), "Księgowość");
    EXPECT_EQ(first["address"].toString(), "00000001:0000000080C8");
    EXPECT_TRUE(first["ok"].toBool());
    EXPECT_EQ(first["codePage"].toString(), "MAZOVIA");
    EXPECT_EQ(stations[2].toObject()["codePage"].toString(), "MAZOVIA");
    EXPECT_EQ(stations[3].toObject()["codePage"].toString(), "LATIN2");
    const QJsonArray screen = first["screen"].toArray();
    ASSERT_EQ(screen.size(), 25);
    EXPECT_TRUE(screen[4].toString().contains(QStringLiteral("Zażółć gęślą jaźń")));
    EXPECT_EQ(first["cursor"].toObject()["row"].toInt(), 6);
    const QJsonObject refused = stations[1].toObject();
    EXPECT_FALSE(refused["ok"].toBool());
    EXPECT_EQ(refused["reason"].toString(), "Brak połączenia (3)");
    // A station that failed carries ok false and a reason, and no screen.
    EXPECT_FALSE(refused.contains("screen"));
    EXPECT_TRUE(stations[2].toObject()["ok"].toBool()) << "the password was given";
}

TEST(CliOverview, WithoutThePasswordTheGuardedStationsSaySoAndAllGoodIsZero) {
    {
        SimulatorProcess sim(FaultyStations());
        ASSERT_TRUE(sim.Started());
        // No password this time: the guarded station reports this, the unguarded ones still show,
        // and standard error names both ways to give one.
        const CliResult result = Overview(sim.HostText());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.contains(QStringLiteral("=== Magazyn (0000BEEF:00A0C9123456): Wymaga hasła")));
        EXPECT_TRUE(result.out.contains(QStringLiteral("=== Stacja 004 (0000CAFE:000000000004)\n")));
        EXPECT_TRUE(result.err.contains(QStringLiteral("--password or TELARK_PASSWORD")));
    }
    {
        // A plain simulator with the default configuration: every station answers, so the exit
        // code is 0 and standard error stays empty.
        SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim.Started());
        const CliResult result = Overview(sim.HostText());
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Counts headers: each one after a newline, plus the first if the output opens with one;
        // three stations are expected.
        EXPECT_EQ(result.out.count(QStringLiteral("\n=== ")) + (result.out.startsWith(QStringLiteral("=== ")) ? 1 : 0),
                  3);
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
}

TEST(CliOverview, AModuleThatGoesAwayHalfWayLeavesWhatWasTakenAndExitsWithTwo) {
    std::vector<std::uint16_t> commands;
    // Plays the module. It answers the first command with a two-station list, then handles
    // commands four bytes at a time until Read answers empty.
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        commands.push_back(kelmo::terminal::ReadU16(link.Read(4).data()));
        link.Write(Counted("Pierwsza,1:2") + Counted("Druga,1:3") + Counted(""));
        for (std::string command = link.Read(4); !command.empty(); command = link.Read(4)) {
            const std::uint16_t code = kelmo::terminal::ReadU16(command.data());
            commands.push_back(code);
            if (code == kelmo::terminal::cmdPassword) {
                // Two more bytes give the password's length; that many bytes are then read and
                // dropped before the reply.
                link.Read(kelmo::terminal::ReadU16(link.Read(2).data()));
                link.Write(Reply(1));
            } else if (code == kelmo::terminal::cmdSelectStation) {
                // Ten bytes follow the command before the station is chosen.
                link.Read(10);
                if (std::count(commands.begin(), commands.end(), kelmo::terminal::cmdSelectStation) == 2)
                    return; // the module goes away while the second station is asked for
                link.Write(Reply(0));
            } else if (code == kelmo::terminal::cmdScreenPort) {
                link.Write(Reply(0));
                // The command's second word is the port the peer connects back to for the screen
                // stream.
                ScriptedPeer::Link screen = link.ConnectBack(kelmo::terminal::ReadU16(command.data() + 2));
                kelmo::screenpack::TScreenImage image;
                // Writes the station's name into the first eight cells, with attribute 0x07, and
                // sends it as one packed packet.
                for (std::size_t i = 0; i < 8; ++i)
                    image.Cells[i] = kelmo::screenpack::MakeCell(static_cast<std::uint8_t>("Pierwsza"[i]), 0x07);
                std::vector<std::uint8_t> stream;
                kelmo::screenpack::AppendPacket(stream,
                                                *kelmo::screenpack::EncodePackedPacket({}, image, {0, 1, false}));
                screen.Write(std::string(stream.begin(), stream.end()));
                // Held open until the CLI closes its end.
                screen.WaitUntilClosed();
            }
        }
    });
    const CliResult result = Overview(QStringLiteral("127.0.0.1:%1").arg(peer.Port()));
    peer.Join();
    // The module is lost half-way, so the first station's screen is printed and the second station
    // never appears.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("=== Pierwsza (1:2)\nPierwsza\n"))) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("Druga")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("lost"))) << result.err.toStdString();
    // Only watched: the list, the password, the station, its screen, the end; never a key, a lock or control.
    using namespace kelmo::terminal;
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{cmdGetStationList, cmdPassword, cmdPassword, cmdSelectStation,
                                                    cmdScreenPort, cmdEndSession, cmdPassword, cmdSelectStation}));
}

} // namespace
