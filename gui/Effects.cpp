#include "gui/Effects.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>

namespace kelmo::gui {

namespace {

std::unique_ptr<Effects>& current() {
    static std::unique_ptr<Effects> instance = std::make_unique<QtEffects>();
    return instance;
}

} // namespace

int QtEffects::runDialog(QDialog& dialog) {
    return dialog.exec();
}

bool QtEffects::startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void QtEffects::exitProcess(int code) {
    // Windows exist only with an application: its event loop ends with the code, and the program decides the
    // rest. Never the process outright: this seam is also in the libraries a host loads (netpick).
    QCoreApplication::exit(code);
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
