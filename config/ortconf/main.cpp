// ortconf, the configuration program of the VELDAR shell's servers.
#include "config/ortconf/TMainForm.h"

#include "base/CommandLine.h"
#include "config/ortconf/OrtconfSettings.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "gui/SystemSettings.h"
#include "gui/Translations.h"
#include "netware/emulation/Backend.h"

#include <QApplication>

namespace {

constexpr const char* Help =
    "usage: ortconf [SERVER]\n"
    "The configuration program of the VELDAR shell's servers: VELDAR.CFG and VELDAR.HEA in SYS:LOGIN, the\n"
    "terminal server's telsrv.cfg in SYS:ETC, the bindery context and the users of the mail system.\n"
    "  SERVER     the server to configure (default: the one the installation chose, else the first\n"
    "             attached server)\n"
    "  --help     show this text     --version  show the version\n"
    "Environment:\n"
    "  KELMO_NETWORK      the emulated network's folder (default $XDG_DATA_HOME/kelmo/network)\n"
    "  KELMO_WORKSTATION  the workstation's state file (default $XDG_STATE_HOME/kelmo/workstation.json)\n";

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerHelpOrVersion(argc, argv, "ortconf", Help))
        return *answered;
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(kelmo::gui::SuiteOrganization));
    // No display name: X11 window managers would show it after every window's own title. Boxes asked without
    // a title carry the program's.
    QApplication::setApplicationName(kelmo::config::OrtconfSettings::Application());
    kelmo::gui::setPromptTitle(QStringLiteral("Konfiguracja Kelmo Ortana"));
    kelmo::gui::installPolishTranslations(app);

    kelmo::config::TMainForm mainForm;
    kelmo::gui::setPromptParent(&mainForm);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    mainForm.show();
    if (!mainForm.Start(kelmo::config::TMainForm::ServerToShow(arguments)))
        return kelmo::gui::earlyExitCode().value_or(kelmo::config::TMainForm::NoServerExitCode);
    const int result = QApplication::exec();
    kelmo::gui::setPromptParent(nullptr);
    return result;
}
