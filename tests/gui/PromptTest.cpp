#include "gui/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace kelmo::gui;

TEST(ScriptedPrompt, AnswersFromQueueThenFallsBackToDefaultAndRecords) {
    ScriptedPromptGuard scripted;
    scripted->answer(PromptButton::No);
    EXPECT_EQ(ask(PromptKind::Question, "Zapisać?", PromptButton::Yes | PromptButton::No | PromptButton::Cancel),
              PromptButton::No);
    EXPECT_EQ(ask(PromptKind::Question, "Jeszcze raz?", PromptButton::Yes | PromptButton::No, PromptButton::Yes),
              PromptButton::Yes);
    EXPECT_EQ(ask(PromptKind::Question, "Bez domyślnego", PromptButton::Yes | PromptButton::Cancel),
              PromptButton::Cancel);
    ASSERT_EQ(scripted->messages.size(), 3u);
    EXPECT_EQ(scripted->messages[0].text, "Zapisać?");
}

TEST(ScriptedPrompt, FileDialogCancelledUnlessScriptedAndGuardRestoresPrevious) {
    Prompt* before = &prompt();
    {
        ScriptedPromptGuard scripted;
        EXPECT_FALSE(prompt().file(FileRequest{}).has_value());
        scripted->answerFile(FileAnswer{{"/tmp/a.mnu"}, 1, {{"rights", true}}});
        auto answer = prompt().file(FileRequest{});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->file(), "/tmp/a.mnu");
        EXPECT_EQ(answer->extras.value("rights").toBool(), true);
    }
    EXPECT_EQ(&prompt(), before);
}
