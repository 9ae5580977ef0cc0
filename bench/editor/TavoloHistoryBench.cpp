// A step of the editor's history on the 15,000-item menu (100 menus of 150 items): an item's command is changed
// and accepted ("Akceptuj zmiany"), and "&Cofnij" takes it back, which builds the tree again from the model and
// opens it where it was open. It is
// measured with the tree collapsed as it opens and with every node open ("Rozwiń ..."), beside the tree of the
// same menu built in a bare view of the same kind in the same run, collapsed and opened whole in one layout:
// "x_build" is an undo's time over the build of the tree as the undo shows it.

#include "bench/support/EditorBench.h"
#include "bench/support/LargeMenu.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "gui/ScriptedPrompt.h"
#include "netware/emulation/Backend.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kelmo;

namespace {

constexpr int ItemsPerMenu = 150;
constexpr int Runs = 5;

double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

// The menu's tree built as the window builds it (every menu below its node, joining the view whole), in a shown
// view of the window's kind, laid out collapsed or opened whole: the median of a few builds.
double TreeBuildSeconds(menu::TMenuFile& file, bool open) {
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QTreeWidget view;
        view.setHeaderHidden(true);
        view.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view.header()->setStretchLastSection(false);
        view.resize(300, 600);
        view.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTreeWidgetItem* root = editor::MenuTreeNodes::NewRoot(QStringLiteral("VELDAR.MNU"));
        for (menu::TDosMenu* top : {&file.Menu(0), file.ButtonBar.get()})
            editor::MenuTreeNodes::AddMenuNodes(editor::MenuTreeNodes::AddMenu(root, top), top, file, [] {});
        view.addTopLevelItem(root);
        view.setCurrentItem(root);
        root->setExpanded(true);
        if (open)
            view.expandAll();
        QApplication::processEvents();
        times.push_back(Seconds(timer));
    }
    return Median(times);
}

template <class T> T* Child(const QObject& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

// The first command item below the first submenu: a node deep enough that its way must be opened again.
QTreeWidgetItem* DeepCommandNode(QTreeWidget& tree) {
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const menu::TDosMenuItem* item = editor::MenuTreeNodes::Item(*it);
        if (item && editor::MenuTreeNodes::Level(*it) == 3 && !(item->Command.Flags & menu::cfSubMenu) &&
            !(item->Command.Flags & menu::cfSpecial))
            return *it;
    }
    return nullptr;
}

void UndoOnLargeMenu(benchmark::State& state, bool expanded) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VELDAR.MNU"));
    auto file = bench::LargeFile(true, bench::UserCount, bench::MenuCount, ItemsPerMenu);
    menu::SaveOptions options;
    options.rightsInFile = true;
    file->Save(path.toStdString(), options);
    const double build = TreeBuildSeconds(*file, expanded);

    gui::ScriptedPromptGuard prompt;
    editor::TSetingsDlg settings;
    editor::TMainForm form(settings, nullptr);
    form.show();
    form.OpenMenuFile(path);
    QApplication::processEvents();
    auto* tree = Child<QTreeWidget>(form, "MenuView");
    auto* command = Child<QLineEdit>(form, "I_Cmd");
    QAction* undo = Child<QAction>(form, "Cofnij1");
    QAction* accept = Child<QAction>(form, "BtnAccept");
    if (expanded)
        Child<QAction>(form, "Rozwiwszystkie1")->trigger();
    QApplication::processEvents();

    std::vector<double> times;
    std::size_t shownNodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTreeWidgetItem* node = DeepCommandNode(*tree);
        if (!node) {
            state.SkipWithError("no command node below a submenu");
            break;
        }
        tree->setCurrentItem(node);
        command->setText(QStringLiteral("F:\\APPS\\INNY.EXE"));
        accept->trigger();
        QApplication::processEvents();
        if (!undo->isEnabled()) {
            state.SkipWithError("the change was not recorded");
            break;
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        undo->trigger();
        QApplication::processEvents();
        times.push_back(Seconds(timer));
        state.PauseTiming();
        shownNodes = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            shownNodes += (*it)->parent() == nullptr || (*it)->parent()->isExpanded() ? 1 : 0;
        state.ResumeTiming();
    }
    const double median = times.empty() ? 0 : Median(times);
    state.counters["undo_ms"] = median * 1e3;
    state.counters["build_ms"] = build * 1e3;
    state.counters["x_build"] = build > 0 ? median / build : 0;
    state.counters["shown_nodes"] = static_cast<double>(shownNodes);
}

void BM_UndoCollapsed(benchmark::State& state) {
    UndoOnLargeMenu(state, false);
}
BENCHMARK(BM_UndoCollapsed)->Unit(benchmark::kMillisecond)->Iterations(Runs)->UseRealTime();

void BM_UndoExpanded(benchmark::State& state) {
    UndoOnLargeMenu(state, true);
}
BENCHMARK(BM_UndoExpanded)->Unit(benchmark::kMillisecond)->Iterations(Runs)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return kelmo::bench::RunEditorBenchmarks(argc, argv);
}
