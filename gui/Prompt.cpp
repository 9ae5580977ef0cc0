/*
 * Keeps the process-wide prompt, prompt parent and default title in function-local statics, and
 * routes the shorthand boxes through whichever Prompt is installed. A test's ScriptedPrompt
 * therefore sees every box the program asks.
 */
#include "Prompt.h"
#include "QtPrompt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace kelmo::gui {

namespace {
std::unique_ptr<Prompt>& current() {
    static std::unique_ptr<Prompt> instance = std::make_unique<QtPrompt>();
    return instance;
}
QPointer<QWidget>& parentWidget() {
    // A QPointer, so a parent widget destroyed after being set reads back as null rather than
    // dangling.
    static QPointer<QWidget> parent;
    return parent;
}
QString& defaultTitle() {
    static QString title;
    return title;
}
} // namespace

Prompt& prompt() {
    return *current();
}

std::unique_ptr<Prompt> installPrompt(std::unique_ptr<Prompt> prompt) {
    std::unique_ptr<Prompt> previous = std::move(current());
    // Installing null puts a fresh QtPrompt in place, so prompt() never dereferences an empty
    // pointer.
    current() = prompt ? std::move(prompt) : std::make_unique<QtPrompt>();
    return previous;
}

void setPromptParent(QWidget* parent) {
    parentWidget() = parent;
}
QWidget* promptParent() {
    return parentWidget();
}

void setPromptTitle(const QString& title) {
    defaultTitle() = title;
}

QString promptTitle() {
    // An empty stored title, including one never set, falls back to the application name.
    return defaultTitle().isEmpty() ? QCoreApplication::applicationName() : defaultTitle();
}

PromptButton ask(PromptKind kind, const QString& text, PromptButtons buttons, PromptButton defaultButton,
                 const QString& title) {
    return prompt().message(MessageRequest{kind, title, text, buttons, defaultButton});
}

void inform(const QString& text, const QString& title) {
    ask(PromptKind::Information, text, PromptButton::Ok, {}, title);
}
void warn(const QString& text, const QString& title) {
    ask(PromptKind::Warning, text, PromptButton::Ok, {}, title);
}
void showError(const QString& text, const QString& title) {
    ask(PromptKind::Error, text, PromptButton::Ok, {}, title);
}

} // namespace kelmo::gui
