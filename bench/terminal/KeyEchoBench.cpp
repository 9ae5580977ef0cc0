// A key typed at the terminal and its echo on the station's screen, through the simulated server module on
// loopback: the key goes as a keystroke word on the control connection, the module applies it to the
// station and sends the changed screen as a packet on the screen connection, which the terminal assembles,
// decodes and converts. Beside it, the baseline of the same run: one bare loopback TCP round trip of four
// bytes. The ratio of the two is what the terminal and the module add to the network.

#include "terminal/session/TControlConnection.h"
#include "terminal/session/TTerminalSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kelmo::terminal;

namespace {
class NoQuestions : public TSessionUi {
public:
    std::optional<std::string> AskPassword() override { return std::nullopt; }
    void ShowMessage(const QString&, bool) override {}
    bool Confirm(const QString&) override { return false; }
};

int ConnectedSocket(int listener) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return client;
}

bool ReadExactly(int fd, char* bytes, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
        const ssize_t r = ::recv(fd, bytes + got, size - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

void BM_BareLoopbackRoundTrip(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    std::thread echo([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char word[4];
        while (ReadExactly(peer, word, sizeof word))
            ::send(peer, word, sizeof word, MSG_NOSIGNAL);
        ::close(peer);
    });
    const int client = ConnectedSocket(listener);
    char word[4] = {4, 0, 0x1E, 0x61};
    for (auto _ : state) {
        ::send(client, word, sizeof word, MSG_NOSIGNAL);
        ReadExactly(client, word, sizeof word);
    }
    ::close(client);
    echo.join();
    ::close(listener);
}
BENCHMARK(BM_BareLoopbackRoundTrip)->UseRealTime();

// A simulator process with one station and no password, on a free loopback port.
class Simulator {
public:
    Simulator() {
        const QString config = dir.filePath(QStringLiteral("telsrv.cfg"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("password=\r\n00000001,00001B2C3D4E,1,Stacja\r\n");
        file.close();
        process.start(QStringLiteral(TELSIM_PATH), {QStringLiteral("--port"), QStringLiteral("0"),
                                                    QStringLiteral("--clock-ms"), QStringLiteral("0"), config});
        QByteArray output;
        while (!output.contains('\n') && process.waitForReadyRead(5000))
            output += process.readAllStandardOutput();
        const auto match = QRegularExpression(QStringLiteral(":(\\d+)\\s*$")).match(QString::fromLatin1(output));
        if (match.hasMatch())
            port = match.captured(1);
    }
    ~Simulator() {
        process.kill();
        process.waitForFinished(5000);
    }
    QString HostText() const { return QStringLiteral("127.0.0.1:") + port; }
    bool Started() const { return !port.isEmpty(); }

private:
    QTemporaryDir dir;
    QProcess process;
    QString port;
};

bool WaitForScreens(const int& screens, int wanted) {
    for (int spins = 0; screens < wanted; ++spins) {
        if (spins > 5000000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_KeyToEchoThroughTelsim(benchmark::State& state) {
    Simulator simulator;
    TControlConnection connection;
    NoQuestions ui;
    TTerminalSession session(connection, ui);
    session.SetPreferredScreenPort(0);
    int screens = 0;
    QObject::connect(&session, &TTerminalSession::screenShown, [&] { ++screens; });
    connection.ConnectToHost(simulator.HostText());
    for (int spins = 0; simulator.Started() && !connection.IsOpen() && spins < 1000000; ++spins)
        QCoreApplication::processEvents();
    if (!connection.IsOpen() || !session.CheckPassword() || !session.StartSession("Stacja,00000001:00001B2C3D4E") ||
        !WaitForScreens(screens, 1)) {
        state.SkipWithError("no session with the simulator");
        return;
    }
    // A letter and Backspace in turn, so that every key changes the screen.
    const TKeyInput letter{'A', 0x1E, false, false, false, false};
    const TKeyInput backspace{0x08, 0x0E, false, false, false, false};
    bool typeLetter = true;
    for (auto _ : state) {
        const int before = screens;
        session.KeyDown(typeLetter ? letter : backspace);
        session.KeyPress(typeLetter ? 'a' : '\b');
        typeLetter = !typeLetter;
        if (!WaitForScreens(screens, before + 1)) {
            state.SkipWithError("no echo");
            break;
        }
    }
    session.EndSession();
    connection.Close();
}
BENCHMARK(BM_KeyToEchoThroughTelsim)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
