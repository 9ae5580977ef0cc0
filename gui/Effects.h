#pragma once
// The seam beside the prompt for the other effects a window has on the outside: running a modal dialog of
// its own, starting a program, ending the process. Programs use QtEffects (installed by default); tests
// install ScriptedEffects, which records each effect and answers dialogs from a queue, so that no test
// blocks on a modal dialog or starts a real program.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;

namespace kelmo::gui {

class Effects {
public:
    virtual ~Effects() = default;
    // Runs the dialog modally; answers its result (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog& dialog) = 0;
    // Starts a program detached, with its arguments (never through a shell); false when it did not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory) = 0;
    // Ends the program with the exit code (the application's event loop ends with it).
    virtual void exitProcess(int code) = 0;
};

// The real effects.
class QtEffects : public Effects {
public:
    int runDialog(QDialog& dialog) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) override;
    void exitProcess(int code) override;
};

// The effects in force; QtEffects unless a test installed others. Returns the previous ones.
Effects& effects();
std::unique_ptr<Effects> installEffects(std::unique_ptr<Effects> effects);

// The exit code asked for through QtEffects before the event loop ran (a failure while the first window is
// made), which main returns; none when no exit was asked for that early.
std::optional<int> earlyExitCode();

// Shorthands.
int runDialog(QDialog& dialog);
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory = {});
void exitProcess(int code);

} // namespace kelmo::gui
