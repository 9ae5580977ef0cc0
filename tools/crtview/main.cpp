// crtview [--screen editor|listing|colours] [--cursor COLUMN,ROW] [FILE]
// Shows one of the sample screens, or the screen a recorded screen stream ends with, in the terminal display.

#include "base/CommandLine.h"
#include "base/FileBytes.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/EMalformedScreenPacket.h"
#include "terminal/screenpack/ScreenStream.h"
#include "terminal/screenpack/encoder/SampleScreens.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <span>
#include <string>
#include <system_error>

using namespace kelmo;

namespace {
// What telark-cli records at most, and screendump reads.
constexpr std::size_t MaxRecordingBytes = std::size_t{512} * 1024 * 1024;
// The defaults named here are the values the loop below starts from, colour test screen and caret
// at 10,20, so the two must change together.
constexpr const char* Help =
    "Usage: crtview [--screen editor|listing|colours] [--cursor COLUMN,ROW] [FILE]\n"
    "Shows a sample screen, or the screen a recorded screen stream ends with, in the terminal display.\n"
    "  --screen NAME        one of the sample screens (default colours)\n"
    "  --cursor COLUMN,ROW  where the caret stands, counted from 0 (default 10,20)\n"
    "  FILE                 a recording, as telark-cli record saves it (a regular file of at most 512 MiB)\n"
    "  --help               show this text     --version  show the version\n";
} // namespace

int main(int argc, char** argv) {
    // Answered before the display is opened, so that it works without one.
    if (const auto answered = kelmo::base::AnswerHelpOrVersion(argc, argv, "crtview", Help))
        return *answered;
    // QApplication takes Qt's own options such as -platform out of the arguments, and arguments()
    // is read after construction, so those never reach the loop.
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    // This drops the program name.
    args.removeFirst();

    screenpack::TScreenImage image = screenpack::ColourTestScreen();
    int column = 10;
    int row = 20;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString arg = args[i];
        // An option standing last has no value, so it falls to the final branch and is taken as a
        // FILE name.
        if (arg == QLatin1String("--screen") && i + 1 < args.size()) {
            const QString which = args[++i];
            // Any name other than editor or listing, a misspelt one included, gives the colour
            // test screen.
            image = which == QLatin1String("editor")    ? screenpack::EditorScreen()
                    : which == QLatin1String("listing") ? screenpack::DirectoryListingScreen()
                                                        : screenpack::ColourTestScreen();
        } else if (arg == QLatin1String("--cursor") && i + 1 < args.size()) {
            // value gives an empty string for a missing part and toInt gives 0 for anything not a
            // number, so "--cursor 5" puts the caret at column 5, row 0.
            const QStringList parts = args[++i].split(QLatin1Char(','));
            column = parts.value(0).toInt();
            row = parts.value(1).toInt();
        } else {
            // Each FILE replaces the image and caret set so far, so with "--screen editor rec" or
            // several files the last one shown wins.
            std::string bytes;
            try {
                bytes = kelmo::base::ReadFileBytes(arg.toStdString(), MaxRecordingBytes);
            } catch (const std::system_error& e) {
                std::fprintf(stderr, "crtview: cannot read %s: %s\n", qPrintable(arg), e.code().message().c_str());
                // A failure to read or to replay ends with status 1 before any window is opened.
                return 1;
            }
            try {
                const auto replay = screenpack::ReplayScreenStream(
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
                image = replay.Image;
                column = replay.CursorColumn;
                row = replay.CursorRow;
            } catch (const screenpack::EMalformedScreenPacket& e) {
                std::fprintf(stderr, "crtview: %s: %s\n", qPrintable(arg), e.what());
                return 1;
            }
        }
    }

    crt::TWCrt crt;
    crt.setWindowTitle(QStringLiteral("crtview"));
    // The grid is set to 80 by 25 before WriteBlock so that the block written from 1,1 fits it.
    crt.SetRows(25);
    crt.SetColumns(80);
    // span::first requires image.Cells to hold at least kScreenCells cells; only that many are
    // written.
    crt.WriteBlock(1, 1, 80, 25, std::span<const std::uint16_t>(image.Cells).first(screenpack::kScreenCells));
    crt.move(0, 0);
    crt.show();
    crt.setFocus();
    crt.GotoXY(column, row);
    crt.ShowCursor();
    // exec returns when the window is closed, and its result becomes the exit status.
    return QApplication::exec();
}
