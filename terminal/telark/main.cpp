// telark: the remote terminal.
#include "base/CommandLine.h"
#include "gui/Translations.h"
#include "terminal/telark/TAboutBox.h"
#include "terminal/telark/TMainForm.h"
#include "terminal/telark/TSplash.h"

#include <QApplication>

namespace {

constexpr const char* Help =
    "usage: telark [HOST[:PORT]]\n"
    "The remote terminal: lists the DOS stations the server module offers, shows a station's screen live,\n"
    "sends keys, resets a station, locks its keyboard and transfers files; its station overview shows every\n"
    "station's screen at once.\n"
    "  HOST[:PORT]  the server module to connect to (port 2000 unless given); put in the address box\n"
    "  --help       show this text     --version  show the version\n"
    "Settings (address history, font, window size, transfer folders, the station overview's window and\n"
    "thumbnail size) are kept under Kelmo/Telark in the user's Qt settings.\n";

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerHelpOrVersion(argc, argv, "telark", Help))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmo Remote"));
    QApplication::setApplicationVersion(kelmo::terminal::BuildVersion());
    kelmo::gui::installPolishTranslations(app);
    kelmo::terminal::TMainForm window;
    // A server address given on the command line is put in the address box, ready to connect.
    if (argc > 1)
        window.SetHostText(QString::fromLocal8Bit(argv[1]));
    window.show();
    auto* splash = new kelmo::terminal::TSplash(window);
    splash->Start();
    return app.exec();
}
