/*
 * Lets AnswerVersion end the run early with its code before the Qt application exists, then passes
 * the arguments without the program name to RunTelarkCli through base::RunTool.
 */
#include "base/CommandLine.h"
#include "tools/telark-cli/TelarkCli.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "telark-cli"))
        return *answered;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("telark-cli"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    return kelmo::base::RunTool("telark-cli", [&] { return kelmo::terminal::RunTelarkCli(arguments); });
}
