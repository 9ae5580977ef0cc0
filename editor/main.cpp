// tavolo, the menu editor of the VELDAR shell.
#include "editor/TMainForm.h"
#include "editor/TSetingsDlg.h"
#include "editor/TSplashForm.h"
#include "editor/VersionInfo.h"

#include "gui/Prompt.h"
#include "gui/Translations.h"
#include "netware/emulation/Backend.h"

#include <QApplication>
#include <QTimer>

// Builds the application, shows the splash, constructs the settings dialog and the main form, and
// runs the event loop until the last window closes.
int main(int argc, char** argv) {
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kelmo");
    QApplication::setApplicationName("Tavolo");
    QApplication::setApplicationDisplayName(kelmo::editor::ProductName);
    kelmo::gui::installPolishTranslations(app);

    // The splash is created on the heap and handed to the main form. The repaint and processEvents
    // calls draw it before the settings dialog and the main form are built.
    auto* splash = new kelmo::editor::TSplashForm;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    kelmo::editor::TSetingsDlg settings;
    kelmo::editor::TMainForm mainForm(settings, splash);
    kelmo::gui::setPromptParent(&mainForm);

    QStringList arguments = QApplication::arguments();
    // Drops the program's own path, so "tavolo MENU.MNU" passes only ["MENU.MNU"] to FormShow.
    arguments.removeFirst();
    mainForm.show();
    // A zero-delay timer runs FormShow once the event loop has started and the form is shown. The
    // arguments are captured by value.
    QTimer::singleShot(0, &mainForm, [&mainForm, arguments] { mainForm.FormShow(arguments); });
    const int result = QApplication::exec();
    // Cleared before mainForm goes out of scope, so no prompt is parented to a destroyed window.
    kelmo::gui::setPromptParent(nullptr);
    return result;
}
