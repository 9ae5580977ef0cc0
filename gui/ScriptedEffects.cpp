/*
 * Test double for Effects: each call is recorded in a public member and answered from the test's
 * queue or flag. ScriptedEffectsGuard installs one and puts the previous effects back when
 * destroyed.
 */
#include "gui/ScriptedEffects.h"

namespace kelmo::gui {

int ScriptedEffects::runDialog(QDialog& dialog) {
    // The object name is recorded when set, else the window title.
    dialogTitles.push_back(dialog.objectName().isEmpty() ? dialog.windowTitle() : dialog.objectName());
    if (dialogHandlers.empty())
        return QDialog::Rejected;
    auto handler = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    const int result = handler(dialog);
    // The answer is also stored as the dialog's result, so code that reads result() sees it.
    dialog.setResult(result);
    return result;
}

bool ScriptedEffects::startProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory) {
    started.push_back({program, arguments, workingDirectory});
    return startAnswer;
}

void ScriptedEffects::exitProcess(int code) {
    exitCodes.push_back(code);
}

ScriptedEffectsGuard::ScriptedEffectsGuard() {
    auto effects = std::make_unique<ScriptedEffects>();
    scripted = effects.get();
    previous = installEffects(std::move(effects));
}

ScriptedEffectsGuard::~ScriptedEffectsGuard() {
    installEffects(std::move(previous));
}

} // namespace kelmo::gui
