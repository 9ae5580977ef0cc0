// telark: the remote terminal.
#include "gui/Translations.h"
#include "terminal/app/TMainForm.h"

#include <QApplication>
#include <QComboBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmo Remote"));
    kelmo::gui::installPolishTranslations(app);
    kelmo::terminal::TMainForm window;
    // A server address given on the command line is put in the address box, ready to connect.
    if (argc > 1)
        window.Hosts->setEditText(QString::fromLocal8Bit(argv[1]));
    window.show();
    return app.exec();
}
