// kelmo-install: the suite's installer wizard, and its uninstallation on the command line.
#include "base/CommandLine.h"
#include "gui/Prompt.h"
#include "gui/SuitePaths.h"
#include "gui/Translations.h"
#include "install/engine/NetWareDestination.h"
#include "install/kelmo-install/NetpickLibrary.h"
#include "install/kelmo-install/QtSettingsStore.h"
#include "install/kelmo-install/TMainForm.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace {

using namespace kelmo::install;

// The suite this installer belongs to: an installed prefix (bin/, lib/kelmo/, share/kelmo/) or the build tree.
SuiteSource SourceOf(const QString& prefix) {
    if (!prefix.isEmpty()) {
        const std::filesystem::path root = QDir(prefix).absolutePath().toStdString();
        return {root / "bin", root / "lib" / "kelmo", root / "lib" / "kelmo" / "plugins", root / "share" / "kelmo"};
    }
    return {kelmo::gui::programFolder().toStdString(), kelmo::gui::libraryFolder().toStdString(),
            kelmo::gui::pluginFolder().toStdString(), kelmo::gui::dataFolder().toStdString()};
}

QString DefaultDestination() {
    if (::geteuid() == 0)
        return QStringLiteral("/opt/kelmo");
    return QDir::homePath() + QStringLiteral("/.local/opt/kelmo");
}

int RunUninstall(const QString& manifestArgument) {
    QtSettingsStore settings;
    QString manifest = manifestArgument;
    if (manifest.isEmpty())
        manifest = QString::fromStdString(settings.read("Install", "Manifest").value_or(""));
    if (manifest.isEmpty()) {
        std::fprintf(stderr, "kelmo-install: no installation is recorded; name its manifest\n");
        return 2;
    }
    try {
        const UninstallResult result = Uninstall(manifest.toStdString(), settings, ResolveServerPath);
        for (const std::string& kept : result.kept)
            std::printf("kept: %s\n", kept.c_str());
        for (const std::string& failed : result.failed)
            std::fprintf(stderr, "kelmo-install: not removed: %s\n", failed.c_str());
        return result.failed.empty() ? 0 : 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelmo-install: %s\n", error.what());
        return 2;
    }
}

struct Options {
    QCommandLineOption uninstall{"uninstall",
                                 "Removes what an installation wrote (its manifest, or the last recorded one)."};
    QCommandLineOption from{"source", "Installs from an installed suite's prefix instead of this one.", "prefix"};
    QCommandLineOption to{"destination", "The destination folder offered first.", "folder"};
};

void Describe(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription("Installs the Kelmo suite on this computer and on a NetWare server.");
    parser.addHelpOption();
    parser.addOption(options.uninstall);
    parser.addOption(options.from);
    parser.addOption(options.to);
    parser.addPositionalArgument("manifest", "With --uninstall: the installation's manifest.", "[manifest]");
}

// Uninstalling and the help need no display.
bool RunsWithoutWindows(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--uninstall" || argument == "--help" || argument == "-h" || argument == "-?")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--version")
        return *kelmo::base::AnswerHelpOrVersion(argc, argv, "kelmo-install", "");
    const Options options;
    if (RunsWithoutWindows(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName("Kelmo");
        QCoreApplication::setApplicationName("Install");
        QCommandLineParser parser;
        Describe(parser, options);
        parser.process(app);
        return RunUninstall(parser.positionalArguments().value(0));
    }

    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kelmo");
    QApplication::setApplicationName("Install");
    QApplication::setApplicationDisplayName(QStringLiteral("Instalacja Kelmo Ortana"));
    QCommandLineParser parser;
    Describe(parser, options);
    parser.process(app);

    kelmo::gui::installPolishTranslations(app);
    const QString destination = parser.isSet(options.to) ? parser.value(options.to) : DefaultDestination();
    QtSettingsStore settings;
    TMainForm wizard(SuitePlan(SourceOf(parser.value(options.from)), destination.toStdString()), settings,
                     NetpickLibrary::DefaultPath());
    kelmo::gui::setPromptParent(&wizard);
    wizard.show();
    const int result = QApplication::exec();
    kelmo::gui::setPromptParent(nullptr);
    return result;
}
