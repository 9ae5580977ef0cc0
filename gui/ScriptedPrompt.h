#pragma once
#include "Prompt.h"

#include <deque>
#include <vector>

namespace kelmo::gui {

// A prompt for tests: answers from queues and records every question.
// An unscripted message is answered with its default button (else the first of Ok, Cancel, No),
// an unscripted file dialog is cancelled.
class ScriptedPrompt : public Prompt {
public:
    PromptButton message(const MessageRequest& request) override;
    std::optional<FileAnswer> file(const FileRequest& request) override;

    void answer(PromptButton button) { messageAnswers.push_back(button); }
    void answerFile(std::optional<FileAnswer> answer) { fileAnswers.push_back(std::move(answer)); }

    std::deque<PromptButton> messageAnswers;
    std::deque<std::optional<FileAnswer>> fileAnswers;
    std::vector<MessageRequest> messages;
    std::vector<FileRequest> fileRequests;
    // Called as each message is asked, before it is answered (to look at the screen at that moment).
    std::function<void(const MessageRequest&)> onMessage;
};

// Installs a ScriptedPrompt for the lifetime of the guard and restores the previous prompt after.
class ScriptedPromptGuard {
public:
    ScriptedPromptGuard();
    ~ScriptedPromptGuard();
    ScriptedPromptGuard(const ScriptedPromptGuard&) = delete;
    ScriptedPromptGuard& operator=(const ScriptedPromptGuard&) = delete;
    ScriptedPrompt& operator*() { return *scripted; }
    ScriptedPrompt* operator->() { return scripted; }

private:
    ScriptedPrompt* scripted;
    std::unique_ptr<Prompt> previous;
};

} // namespace kelmo::gui
