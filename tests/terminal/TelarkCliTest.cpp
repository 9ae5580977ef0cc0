/*
 * End-to-end tests that run the command-line client as a separate process and check its exit code,
 * its standard output and error, and what it leaves on disk. The module side is either a simulator
 * process started per test or a ScriptedPeer thread that reads and writes the protocol byte by
 * byte, sometimes with a second ScriptedPeer for the data connection. Every client run made
 * through RunCli gets an explicit password environment, a --timeout and a --settle, so no result
 * depends on the developer's shell. The expected codes are 0 for success, 1 for a refusal and 2
 * for communication and usage errors, with a failure reported on exactly one line of standard
 * error. File tests check that no temporary file survives, that links at the target are replaced
 * rather than followed, and that recordings reach the disk while they run and end on a whole
 * packet.
 */
#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "terminal/protocol/ControlProtocol.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {
// Result of one client run; exitCode stays -1 when the process did not finish in time, so a hung
// run never matches an expected 0, 1 or 2.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Launches the client with the caller's arguments followed by "--timeout <timeoutMs> --settle
// 200", e.g. timeoutMs 1000 appends "--timeout 1000 --settle 200". The 20 s wait for the process
// is fixed and independent of timeoutMs, so it has to stay well above every timeout a test passes.
CliResult RunCli(const QStringList& arguments, const QString& password = {}, int timeoutMs = 5000) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited variable is always removed first, so a password set in the shell running the
    // tests can never reach a case that expects none.
    environment.remove(QStringLiteral("TELARK_PASSWORD"));
    // A null QString (the default) leaves the variable unset, while any non-null string, even an
    // empty one, sets it.
    if (!password.isNull())
        environment.insert(QStringLiteral("TELARK_PASSWORD"), password);
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(TELARK_CLI_PATH),
              arguments + QStringList{QStringLiteral("--timeout"), QString::number(timeoutMs),
                                      QStringLiteral("--settle"), QStringLiteral("200")});
    // A run that does not end by itself is a fault of its own, never a pass.
    const bool finished = cli.waitForFinished(20000);
    // Output is read even from a run that was not finished, so a failing assertion can still print
    // what the client said before the wait ran out.
    return {finished ? cli.exitCode() : -1, QString::fromUtf8(cli.readAllStandardOutput()),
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

// A station is reached once by its address and once by its list entry name. The address is given
// unpadded and in lower case ("1:80c8"), against the padded upper-case form info prints for the
// same station.
TEST(TelarkCli, ScreenOfAStationByAddressOrEntryWithTypedText) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    // The C++ literal holds a backslash followed by n, not a newline; the client has to turn that
    // escape into a key press, after which the directory listing appears on the screen.
    const CliResult byAddress = RunCli({sim.HostText(), QStringLiteral("screen"), QStringLiteral("1:80c8"),
                                        QStringLiteral("--type"), QStringLiteral("dir\\n")},
                                       QString::fromLatin1(SimulatorProcess::Password));
    ASSERT_EQ(byAddress.exitCode, 0) << byAddress.err.toStdString();
    const QStringList rows = byAddress.out.split('\n');
    // Splitting 25 rows that each end in '\n' gives 25 pieces plus one empty piece after the last
    // newline, hence 26.
    EXPECT_EQ(rows.size(), 26); // 25 rows, each ended
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("╔═══")));
    EXPECT_TRUE(byAddress.out.contains(QStringLiteral("C:\\>dir")));
    EXPECT_TRUE(byAddress.out.contains(QStringLiteral("ŻÓŁW     TXT")));
    // The password given through the environment must not show up on either output stream.
    EXPECT_FALSE(byAddress.out.contains(QString::fromLatin1(SimulatorProcess::Password)));
    EXPECT_FALSE(byAddress.err.contains(QString::fromLatin1(SimulatorProcess::Password)));

    const CliResult byEntry = RunCli({sim.HostText(), QStringLiteral("screen"), QStringLiteral("Sekretariat")},
                                     QString::fromLatin1(SimulatorProcess::Password));
    ASSERT_EQ(byEntry.exitCode, 0) << byEntry.err.toStdString();
    EXPECT_TRUE(byEntry.out.contains(QStringLiteral("Strona kodowa: Latin 2")));
}

// The simulator sits in an optional so that it can be destroyed in the middle of the test, which
// closes its port for the last case.
TEST(TelarkCli, RefusalsExitWithOneAndConnectionErrorsWithTwo) {
    std::optional<SimulatorProcess> sim(std::in_place);
    ASSERT_TRUE(sim->Started());
    const CliResult wrong =
        RunCli({sim->HostText(), QStringLiteral("screen"), QStringLiteral("Sekretariat")}, QStringLiteral("zle"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Błędne hasło")));
    // No password argument means a null QString, so the variable is absent and the error has to
    // name it.
    const CliResult none = RunCli({sim->HostText(), QStringLiteral("screen"), QStringLiteral("Sekretariat")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("TELARK_PASSWORD")));
    // A station name missing from the list is a refusal (1), not a connection error.
    const CliResult unknown = RunCli({sim->HostText(), QStringLiteral("screen"), QStringLiteral("Nie ma takiej")},
                                     QString::fromLatin1(SimulatorProcess::Password));
    EXPECT_EQ(unknown.exitCode, 1);

    // Nothing listens on the port once the simulator is gone.
    const QString host = sim->HostText();
    // Destroying the simulator here is what leaves nothing listening at the saved host text.
    sim.reset();
    // A refused connection gives exit code 2, exactly one line on standard error and nothing on
    // standard output.
    const CliResult closed = RunCli({host, QStringLiteral("info")});
    EXPECT_EQ(closed.exitCode, 2);
    EXPECT_EQ(closed.err.count('\n'), 1) << closed.err.toStdString();
    EXPECT_TRUE(closed.out.isEmpty());
}

// The client types one key and must wait for the module's late echo of it rather than printing the
// screen as it stood before the echo.
TEST(TelarkCli, ScreenWaitsForALateEchoOfTheLastKey) {
    namespace sp = kelmo::screenpack;
    using namespace kelmo::terminal;
    // Encodes the change from one screen image to another as a single packed packet and returns
    // its bytes as a string ready for Link::Write.
    const auto wire = [](const sp::TScreenImage& from, const sp::TScreenImage& to) {
        std::vector<std::uint8_t> stream;
        sp::AppendPacket(stream, *sp::EncodePackedPacket(from, to, {}));
        return std::string(stream.begin(), stream.end());
    };
    // The prompt screen has "C:\>" in its first four cells and everything else left at the
    // TScreenImage default.
    sp::TScreenImage prompt;
    for (std::size_t i = 0; i < 4; ++i)
        prompt.Cells[i] = sp::MakeCell(static_cast<std::uint8_t>("C:\\>"[i]), 0x07);
    sp::TScreenImage echoed = prompt;
    // The echoed screen differs from the prompt in cell 4 only, so the second packet carries just
    // that one change.
    echoed.Cells[4] = sp::MakeCell('x', 0x07);
    // Script of the module side: answer the session, send the prompt, read one key command, stay
    // silent for a second, then send the echo.
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        ScriptedPeer::Link screen = AnswerStationSession(link);
        screen.Write(wire(sp::TScreenImage{}, prompt));
        // Only the first two of the four bytes read are compared with Command(cmdKey, 0), so
        // whatever the last two carry is not checked.
        EXPECT_EQ(link.Read(4).substr(0, 2), Command(cmdKey, 0).substr(0, 2));
        link.Pause(1000); // far longer than the quiet gap the client waits for
        screen.Write(wire(prompt, echoed));
        // One more 4-byte command is consumed before the screen link closes.
        link.Read(4);
        screen.Close();
    });
    const CliResult result = RunCli({QStringLiteral("127.0.0.1:%1").arg(peer.Port()), QStringLiteral("screen"),
                                     QStringLiteral("Stacja"), QStringLiteral("--type"), QStringLiteral("x")});
    peer.Join();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The pause of 1000 ms is five times the --settle 200 that RunCli passes, yet the first
    // printed row has to include the 'x' of the echo.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("C:\\>x\n"))) << result.out.toStdString();
}

// Each built tool must answer --help with exit 0, text on standard output and nothing on standard
// error.
TEST(TelarkCli, EveryToolAnswersHelpOnStandardOutput) {
    for (const char* tool : {TELARK_CLI_PATH, TELSIM_PATH, SCREENDUMP_PATH, CRTVIEW_PATH}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With DISPLAY and QT_QPA_PLATFORM removed, a graphical tool cannot lean on a display to
        // print its help.
        environment.remove(QStringLiteral("DISPLAY")); // help needs no display
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(tool), {QStringLiteral("--help")});
        ASSERT_TRUE(process.waitForFinished(10000)) << tool;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << tool;
        EXPECT_EQ(process.exitCode(), 0) << tool;
        // "sage" matches both "Usage" and "usage", so either spelling passes.
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("sage"))) << tool;
        EXPECT_TRUE(process.readAllStandardError().isEmpty()) << tool;
    }
}

// One simulator serves a download folder and an upload folder; the listing, fetches and uploads
// below all run against it without a password.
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
        // A missing file reads as "<missing>", which differs from every content the test expects,
        // including an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    write(QDir(download.path()).filePath(QStringLiteral("CENNIK.TXT")), QByteArray(3000, 'c'));
    write(QDir(download.path()).filePath(QStringLiteral("ŻÓŁW.TXT")), "zolw");
    // The subdirectory ARCHIWUM is created on purpose; the listing below must still have exactly
    // three lines, so it must not show up as an entry.
    ASSERT_TRUE(QDir(download.path()).mkdir(QStringLiteral("ARCHIWUM")));
    SimulatorProcess sim({QStringLiteral("--download"), download.path(), QStringLiteral("--upload"), upload.path()});
    ASSERT_TRUE(sim.Started());

    // No password is asked for listing and transfers.
    const CliResult ls = RunCli({sim.HostText(), QStringLiteral("ls")});
    // The listing is the folder path on its own line, then one tab-separated line per file.
    ASSERT_EQ(ls.exitCode, 0) << ls.err.toStdString();
    const QStringList lines = ls.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << ls.out.toStdString();
    EXPECT_EQ(lines[0], "SYS:PUBLIC\\DOWNLOAD");
    const QStringList first = lines[1].split('\t');
    // Each file line has four fields: name, size, a third field left unchecked, and a last field
    // equal to "SUPERVISOR X".
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0], "CENNIK.TXT");
    EXPECT_EQ(first[1], "3000");
    EXPECT_EQ(first[3], "SUPERVISOR X");
    // The 4 is the size of the four bytes "zolw" written above.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("ŻÓŁW.TXT\t4\t")));

    const CliResult get = RunCli(
        {sim.HostText(), QStringLiteral("get"), QStringLiteral("ŻÓŁW.TXT"), QStringLiteral("--to"), local.path()});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    // The fetched file keeps its name, including non-ASCII letters, inside the --to folder.
    EXPECT_EQ(read(local.filePath(QStringLiteral("ŻÓŁW.TXT"))), "zolw");
    const CliResult again = RunCli(
        {sim.HostText(), QStringLiteral("get"), QStringLiteral("ŻÓŁW.TXT"), QStringLiteral("--to"), local.path()});
    EXPECT_EQ(again.exitCode, 1); // an existing file is replaced only with --force
    const CliResult missing = RunCli(
        {sim.HostText(), QStringLiteral("get"), QStringLiteral("BRAK.TXT"), QStringLiteral("--to"), local.path()});
    EXPECT_EQ(missing.exitCode, 2); // the module closes without a size: a short transfer
    EXPECT_EQ(missing.err.count('\n'), 1) << missing.err.toStdString();
    // A failed fetch must not leave even an empty or partial file under the requested name.
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("BRAK.TXT"))));
    // A parent reference with either separator and a name with a drive prefix are each refused
    // with exit 1.
    for (const QString& bad : {QStringLiteral("..\\AUTOEXEC.BAT"), QStringLiteral("../x"), QStringLiteral("C:X")}) {
        const CliResult refused =
            RunCli({sim.HostText(), QStringLiteral("get"), bad, QStringLiteral("--to"), local.path()});
        EXPECT_EQ(refused.exitCode, 1) << bad.toStdString();
    }

    write(local.filePath(QStringLiteral("raport.txt")), QByteArray(5000, 'r'));
    // Only the local path is given; the module stores the upload under its upper-case name
    // RAPORT.TXT in the upload folder.
    const CliResult put = RunCli({sim.HostText(), QStringLiteral("put"), local.filePath(QStringLiteral("raport.txt"))});
    ASSERT_EQ(put.exitCode, 0) << put.err.toStdString();
    EXPECT_EQ(read(QDir(upload.path()).filePath(QStringLiteral("RAPORT.TXT"))), QByteArray(5000, 'r'));
    // A local file that cannot be read gives 2, not the 1 used for refusals.
    const CliResult unreadable = RunCli({sim.HostText(), QStringLiteral("put"), local.filePath(QStringLiteral("nie"))});
    EXPECT_EQ(unreadable.exitCode, 2);
}

// Each simulator fault applied to a 20000-byte download must give its own exit code, one line on
// standard error, and an empty local folder.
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
    // A refused transfer counts as a refusal (1); a closed transfer and a module that announces
    // more than it sends count as communication errors (2).
    for (const Case& c : {Case{"refuse-transfer", 1}, Case{"close-transfer", 2}, Case{"announce-more", 2}}) {
        SimulatorProcess sim(
            {QStringLiteral("--download"), download.path(), QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_TRUE(sim.Started());
        const CliResult result = RunCli(
            {sim.HostText(), QStringLiteral("get"), QStringLiteral("DANE.BIN"), QStringLiteral("--to"), local.path()});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.fault;
        EXPECT_EQ(result.err.count('\n'), 1) << c.fault << result.err.toStdString();
        // Hidden files are listed too, so a dot-named temporary file would also fail the check.
        EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.fault;
    }
}

// The recording is read back by the separate screendump tool, which must replay it and find the
// code-page line on the screen.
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

TEST(TelarkCli, UsageErrorsExitWithTwoAndOneLine) {
    // Each argument list is a usage error: exit 2, one line on standard error starting with the
    // tool's prefix, and nothing on standard output. In milliseconds the first two --seconds
    // values are 4294968000 and 2147484000, just past the unsigned and signed 32-bit limits;
    // those, a zero, a missing --seconds, --timeout 0, an unknown option and a screen command
    // without a station are all rejected.
    for (const QStringList& arguments :
         {QStringList{"127.0.0.1", "record", "Stacja", "x.scr", "--seconds", "4294968"},
          QStringList{"127.0.0.1", "record", "Stacja", "x.scr", "--seconds", "2147484"},
          QStringList{"127.0.0.1", "record", "Stacja", "x.scr", "--seconds", "0"},
          QStringList{"127.0.0.1", "record", "Stacja", "x.scr"}, QStringList{"127.0.0.1", "info", "--timeout", "0"},
          QStringList{"127.0.0.1", "info", "--nie-ma-takiej"}, QStringList{"127.0.0.1", "screen"}}) {
        QProcess cli;
        // RunCli is not used here, so no --timeout or --settle is appended and the environment is
        // inherited as it is.
        cli.start(QStringLiteral(TELARK_CLI_PATH), arguments);
        ASSERT_TRUE(cli.waitForFinished(10000)) << arguments.join(' ').toStdString();
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        EXPECT_EQ(cli.exitCode(), 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("telark-cli: "))) << err.toStdString();
        EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    }
}

// The module's text reaches the terminal with control characters shown as \xHH escapes, never
// passed through raw.
TEST(TelarkCli, ControlCharactersFromTheModuleArePrintedEscaped) {
    ScriptedPeer peer([](ScriptedPeer::Link& link) {
        link.Read(4);
        // The server information holds an escape sequence, a CR LF pair and a lone CR at the end.
        link.Write(Counted("Serwer\x1B[2J\r\nwiersz\r"));
        // The reply to the second command is two station entries followed by an empty counted
        // string; the first entry holds an OSC sequence ended by 07h.
        link.Read(4);
        // Windows-1250 from the module: "przejęta" with its ę as EAh, and 81h, which the code page leaves undefined.
        link.Write(Counted("Stacja\x1B]0;przej\xEAta\x07,1:2") + Counted("B\x81,1:3") + Counted(""));
    });
    const CliResult result = RunCli({QStringLiteral("127.0.0.1:%1").arg(peer.Port()), QStringLiteral("info")});
    peer.Join();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // None of the raw bytes 1Bh, 07h, CR or 81h may reach standard output.
    EXPECT_FALSE(result.out.contains(QChar(0x1B)));
    EXPECT_FALSE(result.out.contains(QChar(0x07)));
    EXPECT_FALSE(result.out.contains(QChar('\r')));
    EXPECT_FALSE(result.out.contains(QChar(0x81)));
    // The server information keeps its lines; a lone carriage return is shown, not obeyed.
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    // Four lines: the server information split at its CR LF into two, then one line per station.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Serwer\\x1B[2J");
    EXPECT_EQ(lines[1], "wiersz\\x0D");
    EXPECT_EQ(lines[2], QStringLiteral("Stacja\\x1B]0;przejęta\\x07,1:2"));
    EXPECT_EQ(lines[3], "B\\x81,1:3");
}

// A listing longer than the client's limit is an error as a whole: exit 2, no partial listing on
// standard output, and one error line.
TEST(TelarkCli, AListingCutAtItsLimitIsACommunicationErrorAndPrintsNothing) {
    ScriptedPeer peer([](ScriptedPeer::Link& link) {
        link.Read(4);
        std::string listing = Counted("SYS:PUBLIC\\DOWNLOAD");
        // The loop runs from 0 to MaxListEntries + 10 inclusive, so it sends MaxListEntries + 11
        // entries, eleven past the limit.
        for (std::size_t i = 0; i <= kelmo::terminal::MaxListEntries + 10; ++i)
            listing += Counted("PLIK" + std::to_string(i) + ".TXT 10 A 01-01-99 12:00 SUPERVISOR X");
        link.Write(listing);
    });
    const CliResult result = RunCli({QStringLiteral("127.0.0.1:%1").arg(peer.Port()), QStringLiteral("ls")});
    peer.Join();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.left(200).toStdString();
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Błąd komunikacji (10040)"))) << result.err.toStdString();
}

namespace {
// A module that offers DANE.BIN and sends it in pieces: `pieces` of `pieceBytes`, one every `everyMs`, after
// announcing `announced` bytes; then it holds the connection until the test is over.
struct PacedModule {
    // Size sent in the reply on the data connection; it may be larger than pieces × pieceBytes.
    std::int32_t announced;
    int pieceBytes;
    int everyMs;
    int pieces;
};

// Runs one "get DANE.BIN" against a paced module and returns the client's result. The control peer
// reads the download request, starts a second peer for the data connection and sends its port as a
// counted string; the data peer answers with the announced size, sends the pieces, and then waits
// for the test to end.
CliResult GetFromPacedModule(const PacedModule& module, const QString& folder, const QStringList& options,
                             int timeoutMs) {
    // Set only after the client has exited; both peer threads poll it, and without it the data
    // peer would pause forever and Join would never return.
    std::atomic<bool> stopped = false;
    ScriptedPeer control([&](ScriptedPeer::Link& link) {
        link.Read(4 + 2 + 8); // cmdDownloadFile and "DANE.BIN"
        // The data peer is created inside the control script so that its port is known before it
        // is written on the control link.
        ScriptedPeer transfer([&](ScriptedPeer::Link& data) {
            data.Read(4 + 2 + 8);
            // The announced size goes out before any data, so the client knows how many bytes to
            // expect.
            data.Write(Reply(module.announced));
            const std::string piece(static_cast<std::size_t>(module.pieceBytes), 'x');
            for (int i = 0; i < module.pieces && !stopped; ++i) {
                // MSG_NOSIGNAL makes a write to a client that has already gone return an error
                // instead of raising SIGPIPE in the test process; a failed send ends the sending
                // early.
                if (::send(data.Fd(), piece.data(), piece.size(), MSG_NOSIGNAL) <= 0)
                    break;
                data.Pause(module.everyMs); // the module's pace, not a wait of the test
            }
            while (!stopped)
                data.Pause(10);
        });
        link.Write(Counted(std::to_string(transfer.Port())));
        // The control script waits for the data peer, so control.Join below also covers the data
        // thread.
        transfer.Join();
    });
    const CliResult result =
        RunCli(QStringList{QStringLiteral("127.0.0.1:%1").arg(control.Port()), QStringLiteral("get"),
                           QStringLiteral("DANE.BIN"), QStringLiteral("--to"), folder} +
                   options,
               {}, timeoutMs);
    // Must come before control.Join: the data peer's final loop only ends once this flag is true.
    stopped = true;
    control.Join();
    return result;
}
} // namespace

// A 1-byte piece every 50 ms for 200 pieces averages about 20 bytes/s, far below the floor under a
// 2 s rate window; one 10-byte piece and then silence must end after the 1000 ms timeout; 20
// pieces of 2048 bytes every 50 ms deliver all 40960 announced bytes at about 40960 bytes/s and
// must succeed.
TEST(TelarkCli, ATransferBelowItsFloorOrSilentIsGivenUpAndOneAboveItIsNot) {
    struct Case {
        const char* name;
        PacedModule module;
        QStringList options;
        int timeoutMs;
        int exitCode;
        const char* said; // in the one line on standard error
    };
    for (const Case& c : {
             // Something every 50 ms, so no wait is ever long, but far below the floor on average.
             Case{"a byte now and then", {100000, 1, 50, 200}, {"--rate-window", "2"}, 30000, 2, "zbyt wolna"},
             Case{"silent after its first bytes", {100000, 10, 0, 1}, {}, 1000, 2, "moved nothing for 1000 ms"},
             Case{"steady above the floor", {40960, 2048, 50, 20}, {"--rate-window", "1"}, 30000, 0, ""},
         }) {
        QTemporaryDir local;
        // Each case gets its own temporary folder, so a file left by one case cannot hide behind
        // another.
        const CliResult result = GetFromPacedModule(c.module, local.path(), c.options, c.timeoutMs);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err.toStdString();
        const QStringList files = QDir(local.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.exitCode == 0) {
            EXPECT_EQ(files, QStringList{QStringLiteral("DANE.BIN")}) << c.name;
            // A successful fetch has exactly the announced size, 40960 bytes for the steady case.
            EXPECT_EQ(QFileInfo(local.filePath(QStringLiteral("DANE.BIN"))).size(), c.module.announced) << c.name;
            continue;
        }
        EXPECT_EQ(result.err.count('\n'), 1) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.said))) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(files.isEmpty()) << c.name; // no file, no temporary one
    }
}

// The trickle fault keeps every piece inside the 2000 ms timeout, so only the average-rate check
// over --rate-window 3 can end the fetch, with exit 2 and a message naming 4096 bytes per second
// over 3 s.
TEST(TelarkCli, AModuleThatKeepsADownloadAliveForEverDoesNotHoldItOpen) {
    // 2 GB announced and 1 KB of it every 1.8 s: each piece comes well within --timeout, so only the floor ends it.
    QTemporaryDir download;
    QTemporaryDir local;
    {
        QFile file(QDir(download.path()).filePath(QStringLiteral("BIG.BIN")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'b'));
    }
    SimulatorProcess sim(
        {QStringLiteral("--download"), download.path(), QStringLiteral("--fault"), QStringLiteral("trickle-transfer")});
    ASSERT_TRUE(sim.Started());
    const CliResult result =
        RunCli({sim.HostText(), QStringLiteral("get"), QStringLiteral("BIG.BIN"), QStringLiteral("--to"), local.path(),
                QStringLiteral("--rate-window"), QStringLiteral("3")},
               {}, 2000);
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("średnio mniej niż 4096 bajtów na sekundę przez 3 s")))
        << result.err.toStdString();
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A symbolic link sitting at the target name is never written through: without --force it counts
// as an existing file, and with --force the link itself gets replaced.
TEST(TelarkCli, GetNeverWritesThroughALinkAtTheTarget) {
    QTemporaryDir download;
    QTemporaryDir local;
    QTemporaryDir outside;
    {
        QFile file(QDir(download.path()).filePath(QStringLiteral("CENNIK.TXT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("z serwera");
    }
    SimulatorProcess sim({QStringLiteral("--download"), download.path()});
    ASSERT_TRUE(sim.Started());
    const QString target = local.filePath(QStringLiteral("CENNIK.TXT"));
    const auto get = [&](bool force) {
        QStringList arguments = {sim.HostText(), QStringLiteral("get"), QStringLiteral("CENNIK.TXT"),
                                 QStringLiteral("--to"), local.path()};
        if (force)
            arguments << QStringLiteral("--force");
        return RunCli(arguments);
    };

    // A dangling link: without --force it is an existing file, refused; nothing appears where it points.
    const QString nowhere = outside.filePath(QStringLiteral("nowy.txt"));
    // The link points into another temporary folder at a name that does not exist yet, so a write
    // through it would create a file there.
    ASSERT_TRUE(QFile::link(nowhere, target));
    EXPECT_EQ(get(false).exitCode, 1);
    // A refused fetch creates nothing at the link's destination either.
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // With --force the link itself is replaced.
    const CliResult replaced = get(true);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // After the forced fetch the target is a regular file, not a link.
    EXPECT_FALSE(QFileInfo(target).isSymLink());

    // A link to another file: that file keeps its content.
    const QString victim = outside.filePath(QStringLiteral("cudzy.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("nie ruszać");
    }
    // The regular file from the forced fetch is removed first so that the new link can take its
    // name.
    ASSERT_TRUE(QFile::remove(target));
    // This time the link points to an existing file whose content must survive the forced fetch.
    ASSERT_TRUE(QFile::link(victim, target));
    EXPECT_EQ(get(true).exitCode, 0);
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "nie ruszać");
    QFile fetched(target);
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    // The target holds the module's content, while the file the link pointed to keeps its own.
    EXPECT_EQ(fetched.readAll(), "z serwera");
}

// The module keeps streaming until the client's temporary file reaches 4 MiB on disk, so a client
// holding the recording in memory would never let the module stop.
TEST(TelarkCli, RecordWritesTheStreamToDiskAsItComes) {
    // The module sends a lot of screen stream and only ends it once that much of it is on the disk under a
    // temporary name: a recording held in memory to the end never gets there.
    namespace sp = kelmo::screenpack;
    QTemporaryDir local;
    const QString recording = local.filePath(QStringLiteral("stacja.scr"));
    const std::size_t enough = 4 * 1024 * 1024;
    // Written by the peer thread and read by the test after Join, hence atomic.
    std::atomic<bool> sawOnDisk = false;
    ScriptedPeer peer([&](ScriptedPeer::Link& link) {
        ScriptedPeer::Link screenLink = AnswerStationSession(link);
        std::vector<std::uint8_t> stream;
        // Builds at least 64 KiB of whole-screen raw packets; each screen shifts the letters by
        // one, so successive screens differ.
        for (int i = 0; stream.size() < 64 * 1024; ++i) {
            sp::TScreenImage screen;
            for (std::size_t cell = 0; cell < sp::kScreenCells; ++cell)
                screen.Cells[cell] = sp::MakeCell(static_cast<std::uint8_t>('A' + (i + cell) % 26), 0x1E);
            // Raw packets carry the cells 0 to kScreenCells with no reference screen, which is why
            // the stream replays no matter where it is cut between packets.
            sp::AppendPacket(stream, sp::EncodeRawPacket(screen, 0, sp::kScreenCells, {}));
        }
        const std::string chunk(stream.begin(), stream.end());
        std::size_t sent = 0;
        // Looks for a file other than the final name with at least 4 MiB in it, which can only be
        // the file being written under its temporary name.
        const auto onDisk = [&] {
            for (const QFileInfo& file : QDir(local.path()).entryInfoList(QDir::Files | QDir::Hidden))
                if (file.fileName() != QStringLiteral("stacja.scr") && file.size() >= static_cast<qint64>(enough))
                    return true;
            return false;
        };
        // Whole screens as raw cells, over and over: the stream stays valid however long it runs.
        while (!onDisk() && sent < 64 * enough) {
            screenLink.Write(chunk);
            sent += chunk.size();
        }
        sawOnDisk = onDisk();
        EXPECT_FALSE(QFileInfo::exists(recording)); // the name comes at the end
        screenLink.Write(std::string("\xFF\xFF", 2));
        // Reads 4-byte commands until a read comes back empty, draining the control link until the
        // client stops sending.
        for (std::string command = link.Read(4); !command.empty(); command = link.Read(4)) {
        }
        screenLink.Close();
    });
    // --seconds 60 with a 20 s timeout: the recording is expected to end because the module stops,
    // not because its time runs out.
    const CliResult result =
        RunCli({QStringLiteral("127.0.0.1:%1").arg(peer.Port()), QStringLiteral("record"), QStringLiteral("Stacja"),
                recording, QStringLiteral("--seconds"), QStringLiteral("60")},
               {}, 20000);
    peer.Join();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(sawOnDisk);
    EXPECT_GE(QFileInfo(recording).size(), static_cast<qint64>(enough));
    // After the rename only the final file remains; no temporary is left beside it.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stacja.scr")});
}

namespace {
struct DumpResult {
    int exitCode = -1;
    QString screen;
};

// Runs screendump on a recording and returns its exit code and the screen it prints.
DumpResult Screendump(const QString& recording) {
    QProcess dump;
    dump.start(QStringLiteral(SCREENDUMP_PATH), {recording});
    dump.waitForFinished(10000);
    return {dump.exitCode(), QString::fromUtf8(dump.readAllStandardOutput())};
}

// Encodes the change between two screens as one packed packet and returns its bytes as a string.
std::string OnePacket(const kelmo::screenpack::TScreenImage& from, const kelmo::screenpack::TScreenImage& to) {
    std::vector<std::uint8_t> stream;
    kelmo::screenpack::AppendPacket(stream, *kelmo::screenpack::EncodePackedPacket(from, to, {}));
    return std::string(stream.begin(), stream.end());
}

// A screen with "C:\>" in its first four cells and everything else at the TScreenImage default.
kelmo::screenpack::TScreenImage PromptScreen() {
    kelmo::screenpack::TScreenImage prompt;
    for (std::size_t i = 0; i < 4; ++i)
        prompt.Cells[i] = kelmo::screenpack::MakeCell(static_cast<std::uint8_t>("C:\\>"[i]), 0x07);
    return prompt;
}
} // namespace

// Two situations: the time limit hits while a packet is incomplete, and either the time limit or
// the size cap hits during a flood; in each the recording must end on a whole packet.
TEST(TelarkCli, ARecordingEndsOnAPacketBoundaryWhateverStopsIt) {
    // A recording is stopped by its time while the module is in the middle of a packet, or by its cap under a flood
    // of whole screens. Either way screendump replays it to its last whole packet.
    QTemporaryDir local;
    {
        // A first screen whole, then half of the next one, and the module holds the rest back.
        const std::string first = OnePacket({}, PromptScreen());
        kelmo::screenpack::TScreenImage typed = PromptScreen();
        typed.Cells[4] = kelmo::screenpack::MakeCell('x', 0x07);
        const std::string second = OnePacket(PromptScreen(), typed);
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            ScriptedPeer::Link screen = AnswerStationSession(link);
            // The whole first packet plus half of the second; the peer then waits for the client
            // to close, so only --seconds can end the recording.
            screen.Write(first + second.substr(0, second.size() / 2));
            link.WaitUntilClosed();
        });
        const QString recording = local.filePath(QStringLiteral("polowa.scr"));
        const CliResult result =
            RunCli({QStringLiteral("127.0.0.1:%1").arg(peer.Port()), QStringLiteral("record"), QStringLiteral("Stacja"),
                    recording, QStringLiteral("--seconds"), QStringLiteral("1")});
        peer.Join();
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Exactly the bytes of the first packet: the half packet after it is dropped, not written.
        EXPECT_EQ(QFileInfo(recording).size(), static_cast<qint64>(first.size()));
        const DumpResult dump = Screendump(recording);
        EXPECT_EQ(dump.exitCode, 0);
        // Replay shows the prompt without the 'x' from the half-sent second packet.
        EXPECT_TRUE(dump.screen.startsWith(QStringLiteral("C:\\>\n"))) << dump.screen.left(80).toStdString();
    }
    {
        SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("flood-screen")},
                             SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim.Started());
        struct Case {
            const char* name;
            QStringList limit;
            qint64 cap;
        };
        // The time case uses 64 MiB as a loose upper bound; the cap case uses the 1 MiB given by
        // --max-mib.
        for (const Case& c : {Case{"by its time", {"--seconds", "1"}, 64 * 1024 * 1024},
                              Case{"by its cap", {"--seconds", "60", "--max-mib", "1"}, 1024 * 1024}}) {
            const QString recording = local.filePath(QStringLiteral("zalew.scr"));
            // The same file name serves both cases, so the previous case's file is removed first
            // to keep the size check about this run only.
            QFile::remove(recording);
            const CliResult result =
                RunCli(QStringList{sim.HostText(), QStringLiteral("record"), QStringLiteral("Sekretariat"), recording} +
                       c.limit);
            ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err.toStdString();
            const qint64 size = QFileInfo(recording).size();
            EXPECT_GT(size, 0) << c.name;
            EXPECT_LE(size, c.cap) << c.name;
            const DumpResult dump = Screendump(recording);
            EXPECT_EQ(dump.exitCode, 0) << c.name;
            EXPECT_TRUE(dump.screen.contains(QStringLiteral("BCDEFG"))) << c.name; // a flooded screen
            if (c.cap == 1024 * 1024) {
                // The recording must also be close to the cap, not just below it.
                EXPECT_GT(size, c.cap - 6152) << c.name; // filled to within one packet
                // Reaching the cap is not a failure (exit 0), but it is still reported on one line
                // of standard error.
                EXPECT_EQ(result.err.count('\n'), 1) << c.name;
                EXPECT_TRUE(result.err.contains(QStringLiteral("cap of 1 MiB"))) << result.err.toStdString();
            }
        }
    }
    // Only the two final recordings remain; no temporary file from any run is left behind.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("polowa.scr"), QStringLiteral("zalew.scr")}));
}

// A recording that never received a byte is an error with exit 2 and leaves no file, neither the
// final one nor a temporary.
TEST(TelarkCli, ARecordingWithNothingInItIsAnErrorAndNoFile) {
    // The module takes the screen port but never opens the screen connection.
    SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("no-screen")}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    QTemporaryDir local;
    const QString recording = local.filePath(QStringLiteral("nic.scr"));
    for (const char* seconds : {"1", "5"}) { // stopped by its time, or by the wait for the screen (--timeout 1000)
        const CliResult result = RunCli({sim.HostText(), QStringLiteral("record"), QStringLiteral("Sekretariat"),
                                         recording, QStringLiteral("--seconds"), QString::fromLatin1(seconds)},
                                        {}, 1000);
        EXPECT_EQ(result.exitCode, 2) << seconds << ": " << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << seconds << ": " << result.err.toStdString();
        EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << seconds;
    }
}

// A fetch or a recording killed by SIGINT or SIGTERM while its file is still under a temporary
// name must remove that file.
TEST(TelarkCli, AnInterruptedGetOrRecordLeavesNoTemporaryFile) {
    QTemporaryDir download;
    {
        QFile file(QDir(download.path()).filePath(QStringLiteral("BIG.BIN")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'b'));
    }
    // A fetch that never ends (the module trickles) and a recording of a quiet station: both have their file under a
    // temporary name when the signal comes.
    SimulatorProcess trickling(
        {QStringLiteral("--download"), download.path(), QStringLiteral("--fault"), QStringLiteral("trickle-transfer")});
    SimulatorProcess quiet({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(trickling.Started());
    ASSERT_TRUE(quiet.Started());
    struct Case {
        const char* name;
        int signal;
        bool record;
    };
    // Every combination of get or record with SIGINT or SIGTERM, each with a fresh local folder.
    for (const Case& c : {Case{"get, SIGINT", SIGINT, false}, Case{"get, SIGTERM", SIGTERM, false},
                          Case{"record, SIGINT", SIGINT, true}, Case{"record, SIGTERM", SIGTERM, true}}) {
        QTemporaryDir local;
        // The fetch uses the trickling simulator so it never finishes by itself; the recording
        // uses the quiet one with 60 s so it is still running when the signal comes.
        const QStringList arguments =
            c.record ? QStringList{quiet.HostText(),
                                   QStringLiteral("record"),
                                   QStringLiteral("Sekretariat"),
                                   local.filePath(QStringLiteral("stacja.scr")),
                                   QStringLiteral("--seconds"),
                                   QStringLiteral("60")}
                     : QStringList{trickling.HostText(), QStringLiteral("get"), QStringLiteral("BIG.BIN"),
                                   QStringLiteral("--to"), local.path()};
        QProcess cli;
        // Started as from an interactive shell: the signals at their defaults, whatever the test runner ignores.
        cli.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
        });
        cli.start(QStringLiteral(TELARK_CLI_PATH), arguments);
        // RunCli is not used because the test needs the running process to signal it.
        ASSERT_TRUE(cli.waitForStarted(5000)) << c.name;
        // The file is under way under its temporary name.
        const auto underWay = [&] {
            // Exactly one file ending in ".tmp": the transfer has started and nothing has been
            // renamed yet.
            const QStringList files = QDir(local.path()).entryList(QDir::Files | QDir::Hidden);
            return files.size() == 1 && files[0].endsWith(QStringLiteral(".tmp"));
        };
        // The signal is sent only after the temporary file exists, so the clean-up is actually
        // exercised.
        ASSERT_TRUE(WaitUntil(underWay, 10000)) << c.name;
        ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), c.signal), 0) << c.name;
        ASSERT_TRUE(cli.waitForFinished(10000)) << c.name;
        // It ends by the signal, as it would have without the clean-up, and leaves nothing behind.
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << c.name;
        // The local folder must be empty afterwards, hidden files included.
        EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.name;
    }
}
