/*
 * Answers prompts for tests from the queues filled by answer and answerFile, recording each
 * request first. ScriptedPromptGuard swaps one in and restores the previous prompt afterwards.
 */
#include "ScriptedPrompt.h"

namespace kelmo::gui {

PromptButton ScriptedPrompt::message(const MessageRequest& request) {
    messages.push_back(request);
    // onMessage runs after recording and before a queued answer is taken.
    if (onMessage)
        onMessage(request);
    if (!messageAnswers.empty()) {
        PromptButton answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    if (request.defaultButton != PromptButton::None)
        return request.defaultButton;
    // Example: a Yes/No box with no default gives No; Yes/No/Cancel gives Cancel; a box with only
    // Yes gives None.
    for (PromptButton b : {PromptButton::Ok, PromptButton::Cancel, PromptButton::No})
        if (request.buttons.testFlag(b))
            return b;
    return PromptButton::None;
}

std::optional<FileAnswer> ScriptedPrompt::file(const FileRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty())
        return std::nullopt;
    // A queued nullopt answers as a cancelled dialog, the same as an empty queue.
    std::optional<FileAnswer> answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

ScriptedPromptGuard::ScriptedPromptGuard() {
    auto owned = std::make_unique<ScriptedPrompt>();
    scripted = owned.get();
    previous = installPrompt(std::move(owned));
}

ScriptedPromptGuard::~ScriptedPromptGuard() {
    installPrompt(std::move(previous));
}

} // namespace kelmo::gui
