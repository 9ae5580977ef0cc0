// tavolo, the menu editor of the VELDAR shell.
#include "editor/tavolo/PolishLocale.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSplashForm.h"
#include "editor/tavolo/VersionInfo.h"

#include "base/CommandLine.h"
#include "gui/Prompt.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QTimer>

namespace {

constexpr const char* Help =
    "usage: tavolo [MENU-FILE [SOURCE]]\n"
    "The menu editor of the VELDAR shell: binary menu files (\"OTU v2.3\" and \"OTU v2.5\"), text menus\n"
    "with their rights files, and which users and groups hold the menus' right labels.\n"
    "  MENU-FILE  the menu to open (.MNU binary, .TXT text menu); without it the window opens empty\n"
    "             (Plik > Nowy or Plik > Wczytaj gives it a menu)\n"
    "  SOURCE     where users and groups come from: MNU (the menu file), BE (BIND.DAT), NT (this\n"
    "             machine's accounts), NDS or NW (the NetWare bindery)\n"
    "  --help     show this text     --version  show the version\n"
    "Settings are kept under Kelmo/Tavolo in the user's Qt settings.\n"
    "Environment:\n"
    "  KELMO_NETWORK      the emulated network's folder (default $XDG_DATA_HOME/kelmo/network)\n"
    "  KELMO_WORKSTATION  the workstation's state file (default $XDG_STATE_HOME/kelmo/workstation.json)\n";

} // namespace

int main(int argc, char** argv) {
    // Answers --help and --version and returns before the emulated network or any Qt object is set
    // up.
    if (const auto answered = kelmo::base::AnswerHelpOrVersion(argc, argv, "tavolo", Help))
        return *answered;
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    kelmo::editor::PreparePolishEnvironment();
    QApplication app(argc, argv);
    // These two names give QSettings its default place, the Kelmo/Tavolo that the help text names.
    // They are set before the settings dialog and main window are built.
    QApplication::setOrganizationName("Kelmo");
    QApplication::setApplicationName("Tavolo");
    // Boxes asked without a title carry the program's name; no display name, which X11 would append to
    // every window's title ("Znajdź — Kelmo Tavolo").
    kelmo::gui::setPromptTitle(QString::fromUtf8(kelmo::editor::ProductName));
    kelmo::editor::InstallPolishLocale(app);

    // The splash is shown and painted, and pending events are processed. This puts it on screen
    // while the settings and main window are still being built.
    auto* splash = new kelmo::editor::TSplashForm;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    // Declared before the main form, which is given it, so it is destroyed after the form.
    kelmo::editor::TSetingsDlg settings;
    kelmo::editor::TMainForm mainForm(settings, splash);
    kelmo::gui::setPromptParent(&mainForm);

    QStringList arguments = QApplication::arguments();
    // Drops the program's own name, leaving MENU-FILE and SOURCE as the help describes them.
    arguments.removeFirst();
    mainForm.show();
    // With a zero delay, FormShow runs once the event loop has started and the window is shown.
    // The arguments are captured by value because the lambda runs after this scope has moved on.
    QTimer::singleShot(0, &mainForm, [&mainForm, arguments] { mainForm.FormShow(arguments); });
    const int result = QApplication::exec();
    // Cleared before mainForm goes out of scope, so no later prompt is parented to a destroyed
    // window.
    kelmo::gui::setPromptParent(nullptr);
    return result;
}
