/*
 * Runs the command-line tool: RunTelarkCli gets the arguments without the program name, and its
 * result becomes the exit code.
 */
#include "terminal/cli/TelarkCli.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("telark-cli"));
    return kelmo::terminal::RunTelarkCli(QCoreApplication::arguments().mid(1));
}
