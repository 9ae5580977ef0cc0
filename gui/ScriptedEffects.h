#pragma once
// Effects for tests: every dialog, started program and exit is recorded; dialogs are answered by the
// handlers queued for them (each may fill the dialog's controls before it answers), else rejected;
// programs "start" as answered by startAnswer.

#include "gui/Effects.h"

#include <QDialog>
#include <QPointer>
#include <deque>
#include <functional>
#include <vector>

namespace kelmo::gui {

class ScriptedEffects : public Effects {
public:
    struct StartedProgram {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    int runDialog(QDialog& dialog) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) override;
    void exitProcess(int code) override;

    // The next dialog is handed to this handler, which answers its result.
    void answerDialog(std::function<int(QDialog&)> handler) { dialogHandlers.push_back(std::move(handler)); }

    std::deque<std::function<int(QDialog&)>> dialogHandlers;
    std::vector<QString> dialogTitles; // window title and object name of each dialog run
    bool startAnswer = true;
    std::vector<StartedProgram> started;
    std::vector<int> exitCodes;
};

// Installs ScriptedEffects for the lifetime of the guard and restores the previous effects after.
class ScriptedEffectsGuard {
public:
    ScriptedEffectsGuard();
    ~ScriptedEffectsGuard();
    ScriptedEffectsGuard(const ScriptedEffectsGuard&) = delete;
    ScriptedEffectsGuard& operator=(const ScriptedEffectsGuard&) = delete;
    ScriptedEffects& operator*() { return *scripted; }
    ScriptedEffects* operator->() { return scripted; }

private:
    ScriptedEffects* scripted;
    std::unique_ptr<Effects> previous;
};

} // namespace kelmo::gui
