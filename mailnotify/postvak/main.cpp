// postvak: announces new mail in the user's RECEIVED folder from the system tray; postvak --list prints
// the unread messages on the terminal.
#include "base/CommandLine.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "gui/Translations.h"
#include "mailnotify/ListCommand.h"
#include "mailnotify/postvak/SessionInstance.h"
#include "mailnotify/postvak/TMainForm.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <cstring>
#include <iostream>

namespace {

constexpr const char* Help =
    "postvak [/S:SERVER] [/T:SECONDS] [/M:PROGRAM] [/W:FILE | /W-] [/N-] [/C]\n"
    "  announces new mail of the user logged in on SERVER (default: the preferred server)\n"
    "  /T: seconds between checks (60)   /M: the mail program (melvaw)   /W: the sound file\n"
    "  /W- no sound   /N- no window for timed checks   /C end after a check without new mail\n"
    "postvak --list [/S:SERVER]\n"
    "  prints the unread messages, newest first (control characters escaped); exit code 0, also\n"
    "  when the mailbox cannot be reached (listed as empty, the cause on stderr), or 2 when the\n"
    "  server is not attached or not logged in (no other server is listed instead)\n"
    "Environment:\n"
    "  KELMO_NETWORK      the emulated network's folder (default $XDG_DATA_HOME/kelmo/network)\n"
    "  KELMO_WORKSTATION  the workstation's state file (default $XDG_STATE_HOME/kelmo/workstation.json)\n";

std::vector<std::string> Cp1250Parameters(const QStringList& arguments) {
    std::vector<std::string> parameters;
    for (const QString& argument : arguments)
        parameters.push_back(kelmo::gui::toCp1250(argument));
    return parameters;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerHelpOrVersion(argc, argv, "postvak", Help))
        return *answered;
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    std::vector<std::string> params(argv + 1, argv + argc);
    for (const auto& param : params) {
        if (param == "--list")
            return kelmo::mailnotify::RunListCommand(params, std::cout, std::cerr);
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelmo"));
    // No display name: X11 window managers would show it after the window's own caption. The application's
    // title "Poczta Elektroniczna" is the title of its message boxes.
    QApplication::setApplicationName(QStringLiteral("Postvak"));
    kelmo::gui::setPromptTitle(QStringLiteral("Poczta Elektroniczna"));
    QApplication::setQuitOnLastWindowClosed(false);
    kelmo::gui::installPolishTranslations(app);

    // One notifier per user session: a second start hands its options to the one that runs and ends.
    kelmo::mailnotify::SessionInstance instance(kelmo::mailnotify::SessionInstance::SessionSocketPath());
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!instance.Claim(arguments)) {
        std::cerr << "postvak: w tej sesji działa już powiadamianie o poczcie; przekazano mu opcje\n";
        return 0;
    }

    kelmo::mailnotify::TMainForm form;
    QObject::connect(&form, &kelmo::mailnotify::TMainForm::ProgramEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!form.FormCreate(Cp1250Parameters(arguments)))
        return 2;
    if (form.Ended())
        return 0;
    QObject::connect(&instance, &kelmo::mailnotify::SessionInstance::HandedOver, &form,
                     [&form](const QStringList& handed) { form.TakeOptions(Cp1250Parameters(handed)); });
    return QApplication::exec();
}
