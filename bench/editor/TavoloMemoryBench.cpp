// The editor's memory for a large menu: the window opens menus of 1.6, 5 and 10 MB (100, 330 and 660 menus of 200
// items, rights of 1,000 users) as `tavolo FILE` does, each in a fresh process of this program, and the resident
// memory beyond the empty window is reported per megabyte of the file ("per_MB"). The same process then tells
// where the memory goes, as heap bytes per megabyte of the file: the menu model (menus and items), the rights
// lists (their objects, and the label lists the objects hold), and the nodes of the menu tree; "rest_per_MB" is
// what the window holds beyond those (label box, directory, pages), "free_per_MB" the heap that is free but not
// given back.

#include "bench/support/EditorBench.h"
#include "bench/support/LargeMenu.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSplashForm.h"
#include "gui/ScriptedPrompt.h"
#include "menu/TMenuFile.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace kelmo;

namespace {

constexpr double MB = 1024.0 * 1024.0;

// Resident bytes of this process now.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Heap bytes in use (small blocks and mapped large ones) and heap bytes free but kept.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double HeapFree() {
    return static_cast<double>(mallinfo2().fordblks);
}

// What the heap grows by while `make` runs; what it makes is kept by the caller.
template <class Make> double HeapGrowth(Make make) {
    const double before = HeapInUse();
    make();
    return HeapInUse() - before;
}

// The probe: one window opening one file; prints "name value" lines.
int Probe(int argc, char** argv, const std::string& path) {
    const bench::EditorBenchHome home;
    QApplication app(argc, argv);
    gui::ScriptedPromptGuard prompt;

    auto* splash = new editor::TSplashForm;
    splash->show();
    editor::TSetingsDlg settings;
    editor::TMainForm form(settings, splash);
    form.show();
    QApplication::processEvents();
    const double emptyWindow = ResidentBytes();
    const double heapBefore = HeapInUse();

    form.FormShow({QString::fromStdString(path)});
    QApplication::processEvents();
    const double opened = ResidentBytes();
    const double window = HeapInUse() - heapBefore;
    const double freeKept = HeapFree();
    if (!form.CurrentMenu())
        return 1;

    // The parts, made again beside the window's own.
    std::unique_ptr<menu::TMenuFile> model;
    const double loaded = HeapGrowth([&] { model = menu::TMenuFile::Load(path); });
    std::unique_ptr<menu::TMenuLocks> users;
    std::unique_ptr<menu::TMenuLocks> groups;
    const double rights = HeapGrowth([&] {
        users = std::make_unique<menu::TMenuLocks>(*model->UserLocks);
        groups = std::make_unique<menu::TMenuLocks>(*model->GroupLocks);
    });
    std::vector<menu::TSortedStrings> labelLists;
    labelLists.reserve(model->UserLocks->Count() + model->GroupLocks->Count());
    const double labels = HeapGrowth([&] {
        for (const menu::TMenuLocks* locks : {model->UserLocks.get(), model->GroupLocks.get()})
            for (std::size_t i = 0; i < locks->Count(); ++i)
                labelLists.push_back(locks->Locks(i));
    });
    QTreeWidget tree;
    const double nodes = HeapGrowth([&] {
        QTreeWidgetItem* root = editor::MenuTreeNodes::NewRoot(QStringLiteral("VELDAR.MNU"));
        for (menu::TDosMenu* top : {&model->Menu(0), model->ButtonBar.get()})
            editor::MenuTreeNodes::AddMenuNodes(editor::MenuTreeNodes::AddMenu(root, top), top, *model, [] {});
        tree.addTopLevelItem(root);
        root->setExpanded(true);
    });

    std::printf("empty %.0f\nopened %.0f\nwindow %.0f\nmodel %.0f\nrights %.0f\nlabels %.0f\nnodes %.0f\nfree %.0f\n",
                emptyWindow, opened, window, loaded - rights, rights - labels, labels, nodes, freeKept);
    return 0;
}

std::map<std::string, double> RunProbe(const std::string& path) {
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), QString::fromStdString(path)});
    if (!probe.waitForFinished(600000) || probe.exitCode() != 0)
        return {};
    std::map<std::string, double> figures;
    std::istringstream lines(probe.readAllStandardOutput().toStdString());
    std::string name;
    double value = 0;
    while (lines >> name >> value)
        figures[name] = value;
    return figures;
}

// Argument: the number of menus of 200 items.
void BM_WindowMemoryPerMB(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("VELDAR.MNU")).toStdString();
    menu::SaveOptions options;
    options.rightsInFile = true;
    bench::LargeFile(true, bench::UserCount, static_cast<int>(state.range(0)))->Save(path, options);
    const double fileMB = static_cast<double>(std::filesystem::file_size(path)) / MB;
    std::map<std::string, double> figures;
    for (auto _ : state)
        figures = RunProbe(path);
    if (figures.empty()) {
        state.SkipWithError("the probe failed");
        return;
    }
    state.counters["file_MB"] = fileMB;
    state.counters["empty_MB"] = figures["empty"] / MB;
    state.counters["rss_MB"] = figures["opened"] / MB;
    state.counters["per_MB"] = (figures["opened"] - figures["empty"]) / MB / fileMB;
    state.counters["model_per_MB"] = figures["model"] / MB / fileMB;
    state.counters["rights_per_MB"] = figures["rights"] / MB / fileMB;
    state.counters["labels_per_MB"] = figures["labels"] / MB / fileMB;
    state.counters["tree_per_MB"] = figures["nodes"] / MB / fileMB;
    state.counters["rest_per_MB"] =
        (figures["window"] - figures["model"] - figures["rights"] - figures["labels"] - figures["nodes"]) / MB / fileMB;
    state.counters["free_per_MB"] = figures["free"] / MB / fileMB;
}
BENCHMARK(BM_WindowMemoryPerMB)
    ->ArgName("menus")
    ->Arg(100)
    ->Arg(330)
    ->Arg(660)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0)
        return Probe(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
