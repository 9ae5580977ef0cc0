// telark: the remote terminal.
#include "gui/Translations.h"
#include "terminal/app/TAboutBox.h"
#include "terminal/app/TMainForm.h"
#include "terminal/app/TSplash.h"

#include <QApplication>
#include <QComboBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmo Remote"));
    QApplication::setApplicationVersion(kelmo::terminal::BuildVersion());
    kelmo::gui::installPolishTranslations(app);
    kelmo::terminal::TMainForm window;
    // A server address given on the command line is put in the address box, ready to connect.
    if (argc > 1)
        window.Hosts->setEditText(QString::fromLocal8Bit(argv[1]));
    window.show();
    auto* splash = new kelmo::terminal::TSplash(window);
    splash->Start();
    return app.exec();
}
