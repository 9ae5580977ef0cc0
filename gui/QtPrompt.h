#pragma once
#include "Prompt.h"

namespace kelmo::gui {

// The real dialogs: QMessageBox with Polish buttons, non-native QFileDialog with extras.
class QtPrompt : public Prompt {
public:
    PromptButton message(const MessageRequest& request) override;
    std::optional<FileAnswer> file(const FileRequest& request) override;
};

// The position of the file type chosen in a dialog, among the filters it was given (0 when none matches).
int chosenNameFilter(const QFileDialog& dialog);
// Chooses a file type by its position among the dialog's filters, however the dialog shows them.
void selectNameFilterAt(QFileDialog& dialog, int index);

} // namespace kelmo::gui
