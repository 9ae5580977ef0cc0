#pragma once
#include "Prompt.h"

namespace kelmo::gui {

// The real dialogs: QMessageBox with Polish buttons, non-native QFileDialog with extras.
class QtPrompt : public Prompt {
public:
    PromptButton message(const MessageRequest& request) override;
    std::optional<FileAnswer> file(const FileRequest& request) override;
};

} // namespace kelmo::gui
