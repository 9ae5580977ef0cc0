// ortconf, the configuration program of the VELDAR shell's servers.
#include "config/ortconf/TMainForm.h"

#include "gui/Prompt.h"
#include "gui/Translations.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelmo"));
    QApplication::setApplicationName(QStringLiteral("Ortana"));
    QApplication::setApplicationDisplayName(QStringLiteral("Konfiguracja Kelmo Ortana"));
    kelmo::gui::installPolishTranslations(app);

    kelmo::config::TMainForm mainForm;
    kelmo::gui::setPromptParent(&mainForm);

    // The server: the first parameter, else the system-wide setting Server.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString server = arguments.value(0);
    if (server.isEmpty()) {
        const QSettings system(QSettings::SystemScope, QStringLiteral("Kelmo"), QStringLiteral("Ortana"));
        server = system.value(QStringLiteral("Server")).toString();
    }
    mainForm.show();
    if (!mainForm.Start(server))
        return 1;
    const int result = QApplication::exec();
    kelmo::gui::setPromptParent(nullptr);
    return result;
}
