#include "gui/Effects.h"

#include "gui/TitleWidth.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QThread>

namespace kelmo::gui {

namespace {

std::unique_ptr<Effects>& current() {
    static std::unique_ptr<Effects> instance = std::make_unique<QtEffects>();
    return instance;
}

std::optional<int>& earlyExit() {
    static std::optional<int> code;
    return code;
}

} // namespace

int QtEffects::runDialog(QDialog& dialog) {
    WidenToTitle(dialog);
    return dialog.exec();
}

bool QtEffects::startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void QtEffects::exitProcess(int code) {
    // Never the process outright: this seam is also in the libraries a host loads (netpick), which report
    // while their host decides. Windows exist only with an application.
    if (QCoreApplication::instance() != nullptr && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(code);
        return;
    }
    // No event loop runs yet (a failure while the first window is made), and QCoreApplication::exit would be
    // forgotten when it starts: main returns the code (earlyExitCode), and a loop that starts all the same
    // ends with it at once.
    if (!earlyExit())
        earlyExit() = code;
    if (QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

std::optional<int> earlyExitCode() {
    return earlyExit();
}

Effects& effects() {
    return *current();
}

std::unique_ptr<Effects> installEffects(std::unique_ptr<Effects> effects) {
    std::unique_ptr<Effects> previous = std::move(current());
    current() = effects ? std::move(effects) : std::make_unique<QtEffects>();
    return previous;
}

int runDialog(QDialog& dialog) {
    return effects().runDialog(dialog);
}

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
    return effects().startProgram(program, arguments, workingDirectory);
}

void exitProcess(int code) {
    effects().exitProcess(code);
}

} // namespace kelmo::gui
