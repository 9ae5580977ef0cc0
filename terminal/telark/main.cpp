// telark: the remote terminal.
#include "base/CommandLine.h"
#include "gui/Translations.h"
#include "terminal/telark/TAboutBox.h"
#include "terminal/telark/TMainForm.h"
#include "terminal/telark/TSplash.h"
#include "terminal/telark/TelarkCommandLine.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Printed to stdout by main for a Help request, before any QApplication exists, so it works
// without a display.
constexpr const char* Help =
    "usage: telark [HOST[:PORT]] [Qt options such as -platform NAME or -style NAME]\n"
    "The remote terminal: lists the DOS stations the server module offers, shows a station's screen live,\n"
    "sends keys, resets a station, locks its keyboard and transfers files.\n"
    "  HOST[:PORT]  the server module to connect to (port 2000 unless given); put in the address box\n"
    "  --help       show this text     --version  show the version\n"
    "Settings (address history, font, window size, transfer folders) are kept under Kelmo/Telark in the\n"
    "user's Qt settings.\n";

} // namespace

int main(int argc, char** argv) {
    // main reads this only after RunTool reported ExitSuccess, so a failed parse never leaves it
    // half used.
    kelmo::terminal::TTelarkCommandLine line;
    // The command line is read before anything needs a display: a usage error is one line and exit code 2.
    const int checked = kelmo::base::RunTool("telark", [&] {
        // argv[0] is skipped. std::min keeps the range empty, not out of bounds, when argc is
        // zero.
        line = kelmo::terminal::ParseTelarkCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
        return kelmo::base::ExitSuccess;
    });
    if (checked != kelmo::base::ExitSuccess)
        return checked;
    if (line.request == kelmo::terminal::TTelarkCommandLine::TRequest::Help) {
        std::fputs(Help, stdout);
        return kelmo::base::ExitSuccess;
    }
    if (line.request == kelmo::terminal::TTelarkCommandLine::TRequest::Version) {
        const std::string_view version = kelmo::base::SuiteVersion();
        // %.*s prints exactly size() bytes, since a string_view need not end in a null byte.
        std::printf("telark %.*s\n", static_cast<int>(version.size()), version.data());
        return kelmo::base::ExitSuccess;
    }
    // Qt reads its own options, such as -platform or -style, from the unchanged argc and argv.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmo Remote"));
    QApplication::setApplicationVersion(kelmo::terminal::BuildVersion());
    kelmo::gui::installPolishTranslations(app);
    kelmo::terminal::TMainForm window;
    // A server address given on the command line is put in the address box, ready to connect.
    if (line.host)
        window.SetHostText(QString::fromLocal8Bit(line.host->c_str()));
    window.show();
    // The splash is created after window.show() and main keeps no owning pointer to it. Start is
    // called before the event loop begins, so whatever it schedules runs under app.exec().
    auto* splash = new kelmo::terminal::TSplash(window);
    splash->Start();
    return app.exec();
}
