#pragma once
// What the editor's benchmarks share: a home of their own for the window's settings and the network it looks at,
// and their main().

#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace kelmo::bench {

// The window's settings and the network it looks at stay in a folder of this run, with the emulated network as the
// backend.
class EditorBenchHome {
public:
    EditorBenchHome() {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("KELMO_NETWORK", home.filePath(QStringLiteral("network")).toLocal8Bit());
        qputenv("KELMO_WORKSTATION", home.filePath(QStringLiteral("workstation.json")).toLocal8Bit());
        netware::emulation::InstallEmulatedNetWare();
    }

private:
    QTemporaryDir home;
};

// main() of an editor benchmark: the offscreen platform unless another is given, a home of this run, and the
// application the windows need.
inline int RunEditorBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const EditorBenchHome home;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kelmo::bench
