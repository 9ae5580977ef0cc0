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
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace kelmo::install;

// The largest response file read.
constexpr std::size_t MaxResponseFileBytes = 64 * 1024;

// The command line's options, built once in main and used by both the windowless path and the
// wizard: Describe registers them, and the runners test them with isSet and value.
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

// Both RunWithoutWindows and RunWizard describe the parser this way before parsing, so both accept
// the same options. They differ only in what they refuse afterwards.
void Describe(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(
        "Installs the Kelmo suite on this computer and on a NetWare server, with a wizard or unattended, "
        "and removes it again.\n"
        "Environment: KELMO_NETWORK (the emulated network), KELMO_WORKSTATION (the workstation's state), "
        "XDG_DATA_HOME and XDG_CONFIG_HOME (desktop menu entries and settings).");
    parser.addHelpOption();
    parser.addVersionOption();
    // QCommandLineParser lists options in its help in the order they were added, so this list sets
    // the help's order.
    for (const QCommandLineOption* option :
         {&options.unattended, &options.uninstall, &options.responseFile, &options.setupType, &options.components,
          &options.destination, &options.server, &options.binderyContext, &options.menuFolder, &options.source,
          &options.scope})
        parser.addOption(*option);
    parser.addPositionalArgument("manifest", "With --uninstall: the installation's manifest.", "[manifest]");
}

// The options that only an unattended installation takes.
std::vector<const QCommandLineOption*> UnattendedOnlyOptions(const Options& options) {
    // CheckWizardArguments refuses these six. destination, source and scope are left out because
    // the wizard reads them too.
    return {&options.responseFile, &options.setupType,      &options.components,
            &options.server,       &options.binderyContext, &options.menuFolder};
}

// The help with the program's name in its usage line, not the path it was started by.
QString HelpText(const QCommandLineParser& parser) {
    // The usage line names the path the program was started by. A start as
    // /opt/kelmo/bin/kelmo-install gives "Usage: /opt/kelmo/bin/kelmo-install", which becomes
    // "Usage: kelmo-install". When that text is not found, the help stays as it is.
    QString help = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    help.replace(QStringLiteral("Usage: ") + started, QStringLiteral("Usage: kelmo-install"));
    return help;
}

// The suite this installer belongs to: an installed prefix or the build tree, which share one layout.
SuiteSource SourceOf(const QString& prefix) {
    // Without --source, the suite is the parent of the program folder. A program folder
    // /opt/kelmo/bin gives /opt/kelmo/bin/.., cleaned to /opt/kelmo. A relative --source is made
    // absolute against the working directory.
    const QString root = prefix.isEmpty() ? kelmo::gui::programFolder() + QStringLiteral("/..") : prefix;
    return {QDir::cleanPath(QDir(root).absolutePath()).toStdString()};
}

// Only the default. The wizard replaces it with --destination, and the unattended installation
// with its destination choice.
QString DefaultDestination(QSettings::Scope scope) {
    if (scope == QSettings::SystemScope)
        return QStringLiteral("/opt/kelmo");
    return QDir::homePath() + QStringLiteral("/.local/opt/kelmo");
}

DesktopFolders DesktopFoldersOf(InstallScope scope) {
    return scope == InstallScope::System ? DesktopFolders::ForEverybody() : DesktopFolders::ForUser();
}

// manifestSetting names the same InstallerKey::Manifest that RunUninstall reads when no manifest
// is named on the command line.
InstallPlan PlanFor(const QCommandLineParser& parser, const Options& options, QSettings::Scope scope) {
    InstallPlan plan =
        SuitePlan(SourceOf(parser.value(options.source)), DefaultDestination(scope).toStdString(), PlannedSettings());
    plan.manifestSetting = KeyOf(InstallerKey::Manifest);
    plan.scope = InstallScopeOf(scope);
    return plan;
}

int RunUninstall(const QCommandLineParser& parser, const Options& options, QSettings::Scope asked) {
    // A manifest named on the command line wins; otherwise the one recorded in the asked scope's
    // installer settings is used.
    QString manifest = parser.positionalArguments().value(0);
    if (manifest.isEmpty())
        manifest = InstallerSettings(asked).get(InstallerKey::Manifest).value_or(QString());
    // Thrown before the try below, so this usage error leaves through RunTool instead of becoming
    // ExitFailed.
    if (manifest.isEmpty())
        throw kelmo::base::UsageError("no installation is recorded; name its manifest");
    try {
        // The installation's own scope decides whose settings and desktop folders it changes.
        const RecordedInstallation installation = ReadInstallation(manifest.toStdString(), InstallScopeOf(asked));
        // The settings are opened in the scope the installation recorded, which can differ from
        // the scope asked on the command line.
        QtSettingsStore settings(SettingsScopeOf(installation.scope));
        const UninstallScope uninstallScope{DesktopFoldersOf(installation.scope), InstallerSettingsKeys()};
        const UninstallResult result = Uninstall(
            installation, PlanFor(parser, options, SettingsScopeOf(installation.scope)), settings, uninstallScope);
        // The desktop database is refreshed after every uninstallation that returns, before the
        // lists are printed.
        RefreshDesktopDatabase(uninstallScope.desktop);
        for (const std::string& removed : result.removed)
            std::printf("removed: %s\n", removed.c_str());
        for (const std::string& kept : result.kept)
            std::printf("kept: %s\n", kept.c_str());
        for (const std::string& failed : result.failed)
            std::fprintf(stderr, "kelmo-install: not removed: %s\n", failed.c_str());
        // Entries that were kept do not count as failures; only an entry that could not be removed
        // gives ExitFailed.
        return result.failed.empty() ? ExitInstalled : ExitFailed;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelmo-install: %s\n", error.what());
        return ExitFailed;
    }
}

// A response file that cannot be read, is larger than MaxResponseFileBytes or does not parse
// refuses the installation before anything else happens.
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
    // The names are the option names, so the response file and the command line use the same keys.
    // With "setup-type = full" in the file and --setup-type compact given, the overlay gives
    // compact.
    const std::pair<const QCommandLineOption*, const char*> named[] = {
        {&options.setupType, "setup-type"},           {&options.components, "components"},
        {&options.destination, "destination"},        {&options.server, "server"},
        {&options.binderyContext, "bindery-context"}, {&options.menuFolder, "menu-folder"}};
    for (const auto& [option, name] : named)
        if (parser.isSet(*option))
            given.set(name, parser.value(*option).toStdString());
    choices.overlay(given);
    // The settings store and the desktop folders come from the same scope, so a system
    // installation writes both for everybody.
    QtSettingsStore settings(scope);
    const DesktopFolders desktop = DesktopFoldersOf(InstallScopeOf(scope));
    const int code = RunUnattended(PlanFor(parser, options, scope), choices, settings, desktop, std::cerr);
    // Refreshed whatever the outcome, because even a failed installation may have touched the
    // desktop entries before it rolled back.
    RefreshDesktopDatabase(desktop);
    return code;
}

QSettings::Scope ScopeOf(const QCommandLineParser& parser, const Options& options) {
    // Without --scope, DefaultSettingsScope decides; the help names root's default as system. Any
    // other value, such as "all", is a usage error.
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
    // A parse failure, such as an unknown option or a missing value, becomes a usage error
    // carrying Qt's own message.
    if (!parser.parse(arguments))
        throw kelmo::base::UsageError(parser.errorText().toStdString());
}

// Everything but the wizard needs no display.
bool RunsWithoutWindows(int argc, char** argv) {
    // This raw argv is scanned before any application object exists, because the answer decides
    // between QCoreApplication and QApplication, which needs a display. Only whole arguments that
    // match exactly count.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--uninstall" || argument == "--unattended" || argument == "--help" || argument == "-h" ||
            argument == "--help-all" || argument == "-?" || argument == "--version" || argument == "-v")
            return true;
    }
    return false;
}

// Checks run in a fixed order: help, then version, then scope, then uninstall. So --help answers
// even next to a bad --scope, and a bad --scope stops an uninstallation.
int RunWithoutWindows(int argc, char** argv, const Options& options) {
    QCoreApplication app(argc, argv);
    return kelmo::base::RunTool("kelmo-install", [&] {
        QCommandLineParser parser;
        Describe(parser, options);
        Parse(parser, QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(HelpText(parser).toUtf8().constData(), stdout);
            return ExitInstalled;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("kelmo-install %s\n", std::string(kelmo::base::SuiteVersion()).c_str());
            return ExitInstalled;
        }
        const QSettings::Scope scope = ScopeOf(parser, options);
        if (parser.isSet(options.uninstall))
            return RunUninstall(parser, options, scope);
        // Past the uninstall branch, a positional argument can only be a misplaced manifest.
        if (!parser.positionalArguments().isEmpty())
            throw kelmo::base::UsageError("a manifest is named only with --uninstall");
        if (!parser.isSet(options.unattended))
            throw kelmo::base::UsageError("--unattended or --uninstall, or no option for the wizard");
        return RunUnattendedInstall(parser, options, scope);
    });
}

// The wizard's command line: --destination, --source and --scope; anything else belongs to --unattended or
// is not understood.
void CheckWizardArguments(const QCommandLineParser& parser, const Options& options) {
    // The wizard refuses what it would otherwise ignore: a positional manifest or an
    // unattended-only choice. For example, --server given to the wizard is a usage error, not a
    // silent no-op.
    if (!parser.positionalArguments().isEmpty())
        throw kelmo::base::UsageError("the wizard takes no argument \"" +
                                      parser.positionalArguments().constFirst().toStdString() +
                                      "\" (a manifest is named only with --uninstall)");
    for (const QCommandLineOption* option : UnattendedOnlyOptions(options))
        if (parser.isSet(*option))
            throw kelmo::base::UsageError("--" + option->names().constFirst().toStdString() +
                                          " is a choice of --unattended; the wizard asks for it");
}

// Whether the wizard has a screen: a display to connect to or a platform named for it. Without one Qt would
// end the program with an abort; it says what to do instead.
bool HasDisplay() {
    // Any non-empty one of these variables counts; an empty one, such as DISPLAY="", counts as
    // unset. Whether the display can really be opened is left to the message handler.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    return false;
}

constexpr const char* NoDisplay =
    "kelmo-install: no display for the wizard; kelmo-install --unattended installs without windows "
    "(kelmo-install --help)\n";

// A display that is named but cannot be opened ends Qt's start with a fatal message: one line instead. What Qt
// says on the way there is held back, and printed only when the start succeeds.
QStringList& HeldBackMessages() {
    // A function-local static, so the list exists when the handler runs during QApplication's
    // construction.
    static QStringList messages;
    return messages;
}

// A fatal message prints the single NoDisplay line and calls _Exit with ExitUsage, so Qt's abort
// never runs. Any other message is only collected.
void SayNoDisplayOnPlatformFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(NoDisplay, stderr);
        std::_Exit(kelmo::base::ExitUsage);
    }
    HeldBackMessages().append(message);
}

// The arguments are copied from argv because no application object exists yet. Parsing and checks
// run inside RunTool, so a usage error returns its code before the display is even looked at.
int RunWizard(int argc, char** argv, const Options& options) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    Describe(parser, options);
    const int usage = kelmo::base::RunTool("kelmo-install", [&] {
        Parse(parser, arguments);
        CheckWizardArguments(parser, options);
        return ExitInstalled;
    });
    if (usage != ExitInstalled)
        return usage;
    if (!HasDisplay()) {
        std::fputs(NoDisplay, stderr);
        return kelmo::base::ExitUsage;
    }
    // The handler is active only while QApplication starts. Afterwards the default handler is
    // restored and the held messages are printed, since the start succeeded.
    qInstallMessageHandler(SayNoDisplayOnPlatformFailure);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    for (const QString& message : HeldBackMessages())
        std::fputs((message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    // Boxes asked without a title carry the wizard's; no display name, which X11 would append to every title.
    kelmo::gui::setPromptTitle(QStringLiteral("Instalacja Kelmo Ortana"));
    return kelmo::base::RunTool("kelmo-install", [&] {
        kelmo::gui::installPolishTranslations(app);
        const QSettings::Scope scope = ScopeOf(parser, options);
        InstallPlan plan = PlanFor(parser, options, scope);
        // --destination replaces the default from PlanFor, so the wizard offers it first.
        if (parser.isSet(options.destination))
            plan.destination = parser.value(options.destination).toStdString();
        QtSettingsStore settings(scope);
        TMainForm wizard(std::move(plan), settings, DesktopFoldersOf(InstallScopeOf(scope)),
                         NetpickLibrary::DefaultPath());
        // Prompts are parented to the wizard only while its event loop runs, and cleared before
        // the wizard is destroyed at the end of this lambda.
        kelmo::gui::setPromptParent(&wizard);
        wizard.show();
        const int result = QApplication::exec();
        kelmo::gui::setPromptParent(nullptr);
        return result;
    });
}

} // namespace

// The organization and application names are set before anything reads settings or prints the
// version. The emulated NetWare is installed before any path can reach the network. When
// AnswerVersion returns a code, main returns it without building an application object.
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
