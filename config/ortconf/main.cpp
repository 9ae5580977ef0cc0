// ortconf, the configuration program of the VELDAR shell's servers.
#include "config/ortconf/TMainForm.h"

#include "gui/Prompt.h"
#include "gui/Translations.h"
#include "netware/emulation/Backend.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelmo"));
    QApplication::setApplicationName(QStringLiteral("Ortana"));
    QApplication::setApplicationDisplayName(QStringLiteral("Konfiguracja Kelmo Ortana"));
    kelmo::gui::installPolishTranslations(app);

    kelmo::config::TMainForm mainForm;
    kelmo::gui::setPromptParent(&mainForm);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    mainForm.show();
    if (!mainForm.Start(kelmo::config::TMainForm::ServerToShow(arguments)))
        return 1;
    const int result = QApplication::exec();
    kelmo::gui::setPromptParent(nullptr);
    return result;
}
