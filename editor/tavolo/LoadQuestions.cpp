/*
 * Turns the menu reader's questions into message boxes through gui::ask and maps the pressed
 * button back to the reader's answer types. Message texts have their line breaks rewritten as "\n"
 * first.
 */
#include "editor/tavolo/LoadQuestions.h"

#include "base/Utf8Text.h"
#include "gui/Prompt.h"

namespace kelmo::editor {

QString MessageText(const std::string& utf8) {
    // "\r\n" is replaced first so that it makes one break, not two. For example, "a\r\nb\rc" gives
    // "a\nb\nc".
    return QString::fromStdString(utf8).replace("\r\n", "\n").replace('\r', '\n');
}

menu::SyntaxErrorAnswer AskSyntaxError(const menu::SyntaxErrorReport& report) {
    gui::PromptButton answer = gui::ask(gui::PromptKind::Error, MessageText(report.Message),
                                        gui::PromptButton::Cancel | gui::PromptButton::Ignore);
    // Any answer other than Ignore, such as closing the box, cancels the read.
    return answer == gui::PromptButton::Ignore ? menu::SyntaxErrorAnswer::Ignore : menu::SyntaxErrorAnswer::Cancel;
}

menu::InvalidIdAnswer AskInvalidId(const std::string& id) {
    // The id arrives as Windows 1250 bytes and is made UTF-8 before the question is worded.
    const std::string question = menu::InvalidIdQuestionText(base::Cp1250ToUtf8(id));
    gui::PromptButton answer = gui::ask(gui::PromptKind::Confirmation, MessageText(question),
                                        gui::PromptButton::Yes | gui::PromptButton::No | gui::PromptButton::Ignore);
    switch (answer) {
    case gui::PromptButton::No:
        return menu::InvalidIdAnswer::No;
    case gui::PromptButton::Ignore:
        return menu::InvalidIdAnswer::Ignore;
    // Any button other than No or Ignore counts as Yes.
    default:
        return menu::InvalidIdAnswer::Yes;
    }
}

} // namespace kelmo::editor
