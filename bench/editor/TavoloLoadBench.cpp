// The editor's window opening a large menu (100 menus of 200 items, rights of 1,000 users) with its splash
// shown, beside the menu core loading the same file in the same run: "x_core" is the window's time over the
// core's. What the window adds is the tree, the rights and the progress it paints.

#include "bench/support/EditorBench.h"
#include "bench/support/LargeMenu.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSplashForm.h"
#include "gui/ScriptedPrompt.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kelmo;

namespace {

QString MenuPath(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("VELDAR.MNU"));
}

// The median wall time of the core's load, each freed outside the measurement.
double CoreLoadSeconds(const std::string& path) {
    constexpr int Loads = 9;
    std::vector<double> times;
    for (int i = 0; i < Loads; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto loaded = menu::TMenuFile::Load(path);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        benchmark::DoNotOptimize(loaded.get());
    }
    std::nth_element(times.begin(), times.begin() + Loads / 2, times.end());
    return times[Loads / 2];
}

// A fresh window with its splash opens the file as `tavolo FILE` does; the window is closed outside the
// measurement.
void BM_WindowOpensLargeMenu(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = MenuPath(folder);
    menu::SaveOptions options;
    options.rightsInFile = true;
    bench::LargeFile(true)->Save(path.toStdString(), options);
    const double core = CoreLoadSeconds(path.toStdString());
    gui::ScriptedPromptGuard prompt;
    double window = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* splash = new editor::TSplashForm;
        splash->show();
        editor::TSetingsDlg settings;
        auto form = std::make_unique<editor::TMainForm>(settings, splash);
        form->show();
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        form->FormShow({path});
        QApplication::processEvents();
        window += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        state.PauseTiming();
        if (!form->CurrentMenu())
            state.SkipWithError("the menu was not opened");
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double perWindow = window / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["window_ms"] = perWindow * 1e3;
    state.counters["core_ms"] = core * 1e3;
    state.counters["x_core"] = perWindow / core;
    state.counters["questions"] = static_cast<double>(prompt->messages.size());
}
BENCHMARK(BM_WindowOpensLargeMenu)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return kelmo::bench::RunEditorBenchmarks(argc, argv);
}
