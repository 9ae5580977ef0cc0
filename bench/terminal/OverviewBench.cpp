// The station overview at scale: 100 stations of the simulator, each screen changing twice a second, watched by the
// overview window (offscreen, shown, medium thumbnails). Beside it, measured in the same run, the baselines it is
// held to: one normal session on one such station (its CPU, for the cost of a tile beside a whole session) and one
// full repaint of the 80 x 25 display (for the repaint of a changed tile).
//
// Figures, as counters:
//   BM_ChangedTileRepaint   tile_vs_single_screen: a changed tile's repaint (its thumbnail brought up to date and
//                           the tile painted in the grid) over one full repaint of the display, by the CPU each
//                           takes; at most 1. /0: a busy station's screen scrolled by a line; /1: a whole new screen.
//   BM_HundredStations      telark_core: telark's CPU as a share of one core (budget 0.25), sim_core: the
//                           simulator's, apart; slowest_tile_hz: screens a second of the slowest tile (at least 1);
//                           mb_per_tile: memory the overview takes a tile (at most 2); tile_vs_session: a tile's CPU
//                           over one normal session's on a station as busy.
//   BM_HundredStationsInTurn the same stations where the module takes one connection at a time: round_s, the time
//                           in which every tile is renewed once, and the CPU of telark and the simulator.

#include "terminal/crt/TCrtThumbnail.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/overview/TOverviewScheduler.h"
#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/session/TTerminalSession.h"
#include "terminal/telark/TOverviewForm.h"
#include "terminal/telark/TOverviewModel.h"
#include "terminal/telark/TTileDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

using namespace kelmo;
using namespace kelmo::terminal;

namespace {

constexpr int Stations = 100;
constexpr int MeasureSeconds = 10;
constexpr int BaselineSeconds = 5;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Another process's CPU seconds, from /proc.
double ProcessCpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the 15th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index)
        if (index == 14 || index == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The event loop runs as in the program, asleep while nothing happens: what it costs is what is measured.
void RunEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunEventsUntil(const std::function<bool()>& done, int milliseconds) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    poll.start(50);
    if (!done())
        loop.exec();
    return done();
}

// The simulator with 100 busy stations: the clock and a line of work every half second.
class Simulator {
public:
    explicit Simulator(const QStringList& more = {}) {
        const QString config = dir.filePath(QStringLiteral("telsrv.cfg"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("password=\r\n");
        file.close();
        process.start(QStringLiteral(TELSIM_PATH),
                      QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--stations"),
                                  QString::number(Stations), QStringLiteral("--activity"), QStringLiteral("--clock-ms"),
                                  QStringLiteral("500")} +
                          more + QStringList{config});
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
    bool Started() const { return !port.isEmpty(); }
    QString HostText() const { return QStringLiteral("127.0.0.1:") + port; }
    qint64 Pid() const { return process.processId(); }

private:
    QTemporaryDir dir;
    QProcess process;
    QString port;
};

class NoQuestions : public TSessionUi {
public:
    std::optional<std::string> AskPassword() override { return std::nullopt; }
    void ShowMessage(const QString&, bool) override {}
    bool Confirm(const QString&) override { return false; }
};

// This thread's CPU time: the machine is shared, so the repaints are compared by the CPU they take.
double ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// One full repaint of the display at its own size, for each screen of the series in turn: the display is given the
// screen and paints it whole, as the terminal window does for a session.
double SingleScreenRepaintNs(const std::vector<screenpack::TScreenImage>& screens, int repeats) {
    crt::TWCrt display;
    display.SetRows(25);
    QImage target(display.size(), QImage::Format_RGB32);
    display.render(&target);
    const double start = ThreadCpuNs();
    for (int i = 0; i < repeats; ++i) {
        const screenpack::TScreenImage& screen = screens[static_cast<std::size_t>(i) % screens.size()];
        display.WriteBlock(1, 1, 80, 25, std::span<const std::uint16_t>(screen.Cells).first(screenpack::kScreenCells));
        display.render(&target);
    }
    return (ThreadCpuNs() - start) / repeats;
}

// A busy station's screen a line further on: every row moved up, a new last line of work and a new clock.
screenpack::TScreenImage ScrolledOn(const screenpack::TScreenImage& screen, int step) {
    screenpack::TScreenImage next = screen;
    for (std::size_t row = 2; row < 22; ++row)
        for (std::size_t column = 0; column < screenpack::kScreenColumns; ++column)
            next.At(column, row) = screen.At(column, row + 1);
    screenpack::FillBox(next, 1, 22, 78, 22, ' ', 0x17);
    screenpack::PutText(next, 2, 22, "zadanie " + std::to_string(step) + ": wydruk faktury - gotowe", 0x17);
    screenpack::PutText(next, 71, 24, "12:00:" + std::to_string(10 + step % 50), 0x30);
    return next;
}

// A changed tile's repaint: its thumbnail brought up to date and the tile painted in the grid, against one full
// repaint of the display with the same screens, both in this run. Argument 0: the screen scrolled by a line (a busy
// station); 1: a whole other screen (a station that starts another program).
void BM_ChangedTileRepaint(benchmark::State& state) {
    const bool wholeScreen = state.range(0) == 1;
    TOverviewScheduler scheduler;
    TOverviewModel model(scheduler, 7);
    TTileDelegate delegate(model);
    crt::TCrtThumbnail thumbnail(7);
    std::vector<screenpack::TScreenImage> screens = {screenpack::DirectoryListingScreen()};
    for (int step = 1; step < 64; ++step)
        screens.push_back(wholeScreen
                              ? (step % 2 == 1 ? screenpack::EditorScreen() : screenpack::DirectoryListingScreen())
                              : ScrolledOn(screens.back(), step));
    const auto cells = [&](std::size_t i) {
        return std::span<const std::uint16_t>(screens[i % screens.size()].Cells).first(screenpack::kScreenCells);
    };
    QImage picture = thumbnail.NewImage();
    thumbnail.Draw(cells(0), picture);
    // The tile as the grid's delegate finds it.
    QStandardItemModel tiles;
    auto* item = new QStandardItem(QStringLiteral("Stacja 001"));
    item->setData(QStringLiteral("Na żywo"), TOverviewModel::StatusRole);
    item->setData(static_cast<int>(TTileCondition::Live), TOverviewModel::ConditionRole);
    tiles.appendRow(item);
    QWidget styled;
    QStyleOptionViewItem option;
    option.initFrom(&styled);
    option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, {}));
    QImage grid(option.rect.size(), QImage::Format_RGB32);
    const double single = SingleScreenRepaintNs(screens, 256);
    std::size_t step = 0;
    const double start = ThreadCpuNs();
    for (auto _ : state) {
        ++step;
        // The last screen of the series goes on to the first again: that change is a whole screen too.
        thumbnail.Redraw(cells(step - 1), cells(step), picture);
        item->setData(picture, TOverviewModel::ThumbnailRole);
        QPainter painter(&grid);
        delegate.paint(&painter, option, tiles.index(0, 0));
        painter.end();
        // The grid holds the picture only while it paints, as the overview's model hands it out.
        item->setData(QVariant(), TOverviewModel::ThumbnailRole);
        benchmark::ClobberMemory();
    }
    const double tile = (ThreadCpuNs() - start) / static_cast<double>(state.iterations());
    state.counters["single_screen_us"] = single / 1000.0;
    state.counters["tile_us"] = tile / 1000.0;
    state.counters["tile_vs_single_screen"] = tile / single;
}
BENCHMARK(BM_ChangedTileRepaint)->Arg(0)->Arg(1);

// One normal session on one busy station, its screen drawn at full size: the CPU a session takes.
double OneSessionCore(TControlConnection& connection, const std::vector<std::string>& stations) {
    NoQuestions ui;
    TTerminalSession session(connection, ui);
    session.SetPreferredScreenPort(0);
    crt::TWCrt display;
    display.SetRows(25);
    display.show();
    QObject::connect(&session, &TTerminalSession::screenShown, [&] {
        display.WriteBlock(1, 1, 80, 25, session.DisplayCells());
        display.update();
    });
    if (!session.CheckPassword() || !session.StartSession(stations.front()))
        return -1;
    RunEventsFor(1000);
    const double cpu = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunEventsFor(BaselineSeconds * 1000);
    const double core = (ProcessCpuSeconds() - cpu) / (static_cast<double>(wall.elapsed()) / 1000.0);
    session.EndSession();
    return core;
}

void BM_HundredStations(benchmark::State& state) {
    Simulator simulator;
    TControlConnection connection;
    connection.ConnectToHost(simulator.HostText());
    if (!simulator.Started() || !RunEventsUntil([&] { return connection.IsOpen(); }, 5000)) {
        state.SkipWithError("no simulator");
        return;
    }
    const std::vector<std::string> stations = connection.RefreshStations().stations;
    if (stations.size() != Stations) {
        state.SkipWithError("the simulator listed another number of stations");
        return;
    }
    const double sessionCore = OneSessionCore(connection, stations);
    // Fonts and the display's tables are loaded by now: what grows from here is the overview's.
    const double residentBefore = ResidentMegabytes();

    for (auto _ : state) {
        TOverviewForm overview;
        overview.resize(1280, 900);
        overview.show();
        overview.Start(simulator.HostText(), stations, &connection, [] { return false; });
        const TOverviewScheduler& scheduler = overview.Scheduler();
        const bool allLive = RunEventsUntil(
            [&] {
                return std::all_of(scheduler.Tiles().begin(), scheduler.Tiles().end(),
                                   [](const TStationTile& tile) { return tile.condition == TTileCondition::Live; });
            },
            30000);
        if (!allLive) {
            state.SkipWithError("not every station came live");
            return;
        }
        RunEventsFor(1000);
        std::vector<std::uint64_t> updates;
        for (const TStationTile& tile : scheduler.Tiles())
            updates.push_back(tile.updates);
        const double telarkCpu = ProcessCpuSeconds();
        const double simulatorCpu = ProcessCpuSeconds(simulator.Pid());
        QElapsedTimer wall;
        wall.start();
        RunEventsFor(MeasureSeconds * 1000);
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        const double telarkCore = (ProcessCpuSeconds() - telarkCpu) / seconds;
        const double simulatorCore = (ProcessCpuSeconds(simulator.Pid()) - simulatorCpu) / seconds;
        std::uint64_t slowest = UINT64_MAX;
        for (std::size_t i = 0; i < updates.size(); ++i)
            slowest = std::min(slowest, scheduler.Tiles()[i].updates - updates[i]);
        const double megabytesPerTile = (ResidentMegabytes() - residentBefore) / Stations;
        state.SetIterationTime(seconds);
        state.counters["telark_core"] = telarkCore;
        state.counters["telark_vs_quarter_core"] = telarkCore / 0.25;
        state.counters["sim_core"] = simulatorCore;
        state.counters["slowest_tile_hz"] = static_cast<double>(slowest) / seconds;
        state.counters["mb_per_tile"] = megabytesPerTile;
        state.counters["session_core"] = sessionCore;
        state.counters["tile_vs_session"] = sessionCore > 0 ? telarkCore / Stations / sessionCore : 0;
        overview.Stop();
    }
}
BENCHMARK(BM_HundredStations)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A module that takes one connection at a time: the 100 stations visited in turn over the operator's connection.
// round_s: the time for every tile to be renewed once, at the overview's own pace (a pause between stations).
void BM_HundredStationsInTurn(benchmark::State& state) {
    Simulator simulator({QStringLiteral("--single-connection")});
    TControlConnection connection;
    connection.ConnectToHost(simulator.HostText());
    if (!simulator.Started() || !RunEventsUntil([&] { return connection.IsOpen(); }, 5000)) {
        state.SkipWithError("no simulator");
        return;
    }
    const std::vector<std::string> stations = connection.RefreshStations().stations;
    for (auto _ : state) {
        TOverviewForm overview;
        overview.resize(1280, 900);
        overview.show();
        overview.Start(simulator.HostText(), stations, &connection, [] { return false; });
        const TOverviewScheduler& scheduler = overview.Scheduler();
        const auto everyTileSince = [&](const std::vector<std::uint64_t>& before) {
            for (std::size_t i = 0; i < before.size(); ++i)
                if (scheduler.Tiles()[i].updates <= before[i])
                    return false;
            return true;
        };
        const std::vector<std::uint64_t> none(stations.size(), 0);
        if (!RunEventsUntil([&] { return everyTileSince(none); }, 120000)) {
            state.SkipWithError("not every station was visited");
            return;
        }
        std::vector<std::uint64_t> updates;
        for (const TStationTile& tile : scheduler.Tiles())
            updates.push_back(tile.updates);
        const double telarkCpu = ProcessCpuSeconds();
        const double simulatorCpu = ProcessCpuSeconds(simulator.Pid());
        QElapsedTimer wall;
        wall.start();
        if (!RunEventsUntil([&] { return everyTileSince(updates); }, 120000)) {
            state.SkipWithError("not every station was visited again");
            return;
        }
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        state.SetIterationTime(seconds);
        state.counters["round_s"] = seconds;
        state.counters["telark_core"] = (ProcessCpuSeconds() - telarkCpu) / seconds;
        state.counters["sim_core"] = (ProcessCpuSeconds(simulator.Pid()) - simulatorCpu) / seconds;
        overview.Stop();
    }
}
BENCHMARK(BM_HundredStationsInTurn)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
