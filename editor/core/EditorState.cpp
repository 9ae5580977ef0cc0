/*
 * Holds the one instance of each shared editor value and the reset that restores them.
 */
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"

namespace kelmo::editor {

int UserSource = SourceLocalBindery;
TStatusProc StatusProc;

void ShowStatus(std::string_view text) {
    if (StatusProc)
        StatusProc(text);
}

void ResetEditorState() {
    UserSource = SourceLocalBindery;
    StatusProc = nullptr;
    // The reset also puts back the built-in operation table and clears the plug-in binder and the
    // bindery rights.
    UserSourceOps = BuiltInOperations();
    BindUserSourcePlugin = nullptr;
    BinderyRights = {};
}

} // namespace kelmo::editor
