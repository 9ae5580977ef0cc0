// One full repaint of an 80 x 25 display on the offscreen platform, beside a memcpy of the screen's 4,000 bytes
// and a plain fill of an image of the display's size, measured in the same run.

#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/encoder/SampleScreens.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

namespace {

using namespace kelmo;

// The bytes are never read; DoNotOptimize on both pointers and ClobberMemory keep the copy from
// being dropped or moved out of the loop.
void BM_Memcpy4000(benchmark::State& state) {
    std::array<std::uint8_t, 4000> from{};
    std::array<std::uint8_t, 4000> to{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy4000);

// The display sized for 25 rows gives the image its size, so this fill covers the same pixels a
// full repaint does.
void BM_FillImageOfDisplaySize(benchmark::State& state) {
    crt::TWCrt crt;
    crt.SetRows(25);
    QImage image(crt.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::darkBlue);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillImageOfDisplaySize);

// The screen is written into the display once, before the loop, so each iteration times only the
// render of unchanged cells, not WriteBlock.
void Repaint(benchmark::State& state, screenpack::TScreenImage (*screen)()) {
    crt::TWCrt crt;
    crt.SetRows(25);
    const screenpack::TScreenImage image = screen();
    crt.WriteBlock(1, 1, 80, 25, std::span<const std::uint16_t>(image.Cells).first(screenpack::kScreenCells));
    QImage target(crt.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        crt.render(&target);
        benchmark::ClobberMemory();
    }
}
// Each capture runs Repaint with one sample screen, reported under its name.
BENCHMARK_CAPTURE(Repaint, Editor, screenpack::EditorScreen);
BENCHMARK_CAPTURE(Repaint, Listing, screenpack::DirectoryListingScreen);
BENCHMARK_CAPTURE(Repaint, ColourTest, screenpack::ColourTestScreen);

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is built; a value already set by the caller
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
