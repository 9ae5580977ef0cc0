// kelmo-install: the suite's installer wizard, its unattended installation and its uninstallation.
#include "base/CommandLine.h"
#include "base/FileBytes.h"
#include "gui/Prompt.h"
#include "gui/SuitePaths.h"
#include "gui/Translations.h"
#include "install/engine/SuitePlan.h"
#include "install/engine/Unattended.h"
#include "install/engine/Uninstaller.h"
#include "install/kelmo-install/DesktopDatabase.h"
#include "install/kelmo-install/InstallerSettings.h"
#include "install/kelmo-install/NetpickLibrary.h"
#include "install/kelmo-install/QtSettingsStore.h"
#include "install/kelmo-install/TMainForm.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace kelmo::install;

// The largest response file read.
constexpr std::size_t MaxResponseFileBytes = 64 * 1024;

struct Options {
    QCommandLineOption unattended{"unattended", "Installs without windows, with the choices below or from a "
                                                "response file; progress on standard error. Exit code 0: "
                                                "installed, 1: refused by the choices or the server, 2: failed "
                                                "and rolled back."};
    QCommandLineOption uninstall{"uninstall", "Removes what an installation wrote, as far as it is unchanged "
                                              "(its manifest, or the last one recorded). Exit code 0, or 2 when "
                                              "something could not be removed."};
    QCommandLineOption responseFile{"response-file",
                                    "The choices as \"name = value\" lines (the names of the "
                                    "options below); options given as well take precedence.",
                                    "file"};
    QCommandLineOption setupType{"setup-type", "typical (default), compact, full or custom.", "type"};
    QCommandLineOption components{"components",
                                  "The components of a custom setup, separated by commas: "
                                  "programs, tools, libraries, plugins, data, server.",
                                  "list"};
    QCommandLineOption destination{"destination",
                                   "The destination folder (the wizard offers it first). Default "
                                   "~/.local/opt/kelmo, /opt/kelmo for the system scope.",
                                   "folder"};
    QCommandLineOption server{"server",
                              "The NetWare server that receives the sample menus and the settings "
                              "(the workstation must be logged in to it).",
                              "name"};
    QCommandLineOption binderyContext{"bindery-context",
                                      "The bindery context set on an NDS server, e.g. "
                                      "\"Sales.Acme;Acme;\".",
                                      "contexts"};
    QCommandLineOption menuFolder{"menu-folder", "The desktop menu folder of the programs; empty: none.", "name"};
    QCommandLineOption source{"source", "Installs from an installed suite's prefix instead of this one.", "prefix"};
    QCommandLineOption scope{"scope",
                             "user: this user's settings (default); system: the settings of everybody "
                             "(default for root).",
                             "user|system"};
};

void Describe(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(
        "Installs the Kelmo suite on this computer and on a NetWare server, with a wizard or unattended, "
        "and removes it again.\n"
        "Environment: KELMO_NETWORK (the emulated network), KELMO_WORKSTATION (the workstation's state), "
        "XDG_DATA_HOME and XDG_CONFIG_HOME (desktop menu entries and settings).");
    parser.addHelpOption();
    parser.addVersionOption();
    for (const QCommandLineOption* option :
         {&options.unattended, &options.uninstall, &options.responseFile, &options.setupType, &options.components,
          &options.destination, &options.server, &options.binderyContext, &options.menuFolder, &options.source,
          &options.scope})
        parser.addOption(*option);
    parser.addPositionalArgument("manifest", "With --uninstall: the installation's manifest.", "[manifest]");
}

// The suite this installer belongs to: an installed prefix or the build tree, which share one layout.
SuiteSource SourceOf(const QString& prefix) {
    const QString root = prefix.isEmpty() ? kelmo::gui::programFolder() + QStringLiteral("/..") : prefix;
    return {QDir::cleanPath(QDir(root).absolutePath()).toStdString()};
}

QString DefaultDestination(QSettings::Scope scope) {
    if (scope == QSettings::SystemScope)
        return QStringLiteral("/opt/kelmo");
    return QDir::homePath() + QStringLiteral("/.local/opt/kelmo");
}

InstallPlan PlanFor(const QCommandLineParser& parser, const Options& options, QSettings::Scope scope) {
    InstallPlan plan =
        SuitePlan(SourceOf(parser.value(options.source)), DefaultDestination(scope).toStdString(), PlannedSettings());
    plan.manifestSetting = KeyOf(InstallerKey::Manifest);
    return plan;
}

int RunUninstall(const QString& manifestArgument, QSettings::Scope scope) {
    QString manifest = manifestArgument;
    if (manifest.isEmpty())
        manifest = InstallerSettings(scope).get(InstallerKey::Manifest).value_or(QString());
    if (manifest.isEmpty())
        throw kelmo::base::UsageError("no installation is recorded; name its manifest");
    QtSettingsStore settings(scope);
    const UninstallScope uninstallScope = UninstallScope::FromEnvironment(InstallerSettingsKeys());
    try {
        const UninstallResult result = Uninstall(manifest.toStdString(), settings, uninstallScope);
        RefreshDesktopDatabase(uninstallScope.desktop.applications);
        for (const std::string& removed : result.removed)
            std::printf("removed: %s\n", removed.c_str());
        for (const std::string& kept : result.kept)
            std::printf("kept: %s\n", kept.c_str());
        for (const std::string& failed : result.failed)
            std::fprintf(stderr, "kelmo-install: not removed: %s\n", failed.c_str());
        return result.failed.empty() ? ExitInstalled : ExitFailed;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelmo-install: %s\n", error.what());
        return ExitFailed;
    }
}

int RunUnattendedInstall(const QCommandLineParser& parser, const Options& options, QSettings::Scope scope) {
    UnattendedChoices choices;
    try {
        if (parser.isSet(options.responseFile))
            choices = ParseResponseFile(
                kelmo::base::ReadFileBytes(parser.value(options.responseFile).toStdString(), MaxResponseFileBytes));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelmo-install: refused: %s\n", error.what());
        return ExitRefused;
    }
    UnattendedChoices given;
    const std::pair<const QCommandLineOption*, const char*> named[] = {
        {&options.setupType, "setup-type"},           {&options.components, "components"},
        {&options.destination, "destination"},        {&options.server, "server"},
        {&options.binderyContext, "bindery-context"}, {&options.menuFolder, "menu-folder"}};
    for (const auto& [option, name] : named)
        if (parser.isSet(*option))
            given.set(name, parser.value(*option).toStdString());
    choices.overlay(given);
    QtSettingsStore settings(scope);
    const DesktopFolders desktop = DesktopFolders::FromEnvironment();
    const int code = RunUnattended(PlanFor(parser, options, scope), choices, settings, desktop, std::cerr);
    RefreshDesktopDatabase(desktop.applications);
    return code;
}

QSettings::Scope ScopeOf(const QCommandLineParser& parser, const Options& options) {
    if (!parser.isSet(options.scope))
        return DefaultSettingsScope();
    const QString scope = parser.value(options.scope);
    if (scope == QStringLiteral("user"))
        return QSettings::UserScope;
    if (scope == QStringLiteral("system"))
        return QSettings::SystemScope;
    throw kelmo::base::UsageError("--scope is user or system, not " + scope.toStdString());
}

// The command line, read once a Q(Core)Application exists; a usage error throws.
void Parse(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments))
        throw kelmo::base::UsageError(parser.errorText().toStdString());
}

// Everything but the wizard needs no display.
bool RunsWithoutWindows(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--uninstall" || argument == "--unattended" || argument == "--help" || argument == "-h" ||
            argument == "--help-all" || argument == "-?" || argument == "--version" || argument == "-v")
            return true;
    }
    return false;
}

int RunWithoutWindows(int argc, char** argv, const Options& options) {
    QCoreApplication app(argc, argv);
    return kelmo::base::RunTool("kelmo-install", [&] {
        QCommandLineParser parser;
        Describe(parser, options);
        Parse(parser, QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(parser.helpText().toUtf8().constData(), stdout);
            return ExitInstalled;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("kelmo-install %s\n", std::string(kelmo::base::SuiteVersion()).c_str());
            return ExitInstalled;
        }
        const QSettings::Scope scope = ScopeOf(parser, options);
        if (parser.isSet(options.uninstall))
            return RunUninstall(parser.positionalArguments().value(0), scope);
        if (!parser.positionalArguments().isEmpty())
            throw kelmo::base::UsageError("a manifest is named only with --uninstall");
        if (!parser.isSet(options.unattended))
            throw kelmo::base::UsageError("--unattended or --uninstall, or no option for the wizard");
        return RunUnattendedInstall(parser, options, scope);
    });
}

int RunWizard(int argc, char** argv, const Options& options) {
    QApplication app(argc, argv);
    // Boxes asked without a title carry the wizard's; no display name, which X11 would append to every title.
    kelmo::gui::setPromptTitle(QStringLiteral("Instalacja Kelmo Ortana"));
    return kelmo::base::RunTool("kelmo-install", [&] {
        QCommandLineParser parser;
        Describe(parser, options);
        Parse(parser, QCoreApplication::arguments());
        kelmo::gui::installPolishTranslations(app);
        const QSettings::Scope scope = ScopeOf(parser, options);
        InstallPlan plan = PlanFor(parser, options, scope);
        if (parser.isSet(options.destination))
            plan.destination = parser.value(options.destination).toStdString();
        QtSettingsStore settings(scope);
        TMainForm wizard(std::move(plan), settings, NetpickLibrary::DefaultPath());
        kelmo::gui::setPromptParent(&wizard);
        wizard.show();
        const int result = QApplication::exec();
        kelmo::gui::setPromptParent(nullptr);
        return result;
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName("Kelmo");
    QCoreApplication::setApplicationName("Install");
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kelmo::base::SuiteVersion()));
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    const Options options;
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "kelmo-install"))
        return *answered;
    if (RunsWithoutWindows(argc, argv))
        return RunWithoutWindows(argc, argv, options);
    return RunWizard(argc, argv, options);
}
