#pragma once
// The one seam through which every message box and file dialog of the suite is asked.
// Programs install QtPrompt; tests install ScriptedPrompt, which answers from a queue
// and records what was asked, so that no test ever blocks on a modal dialog.

#include <QFileDialog>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kelmo::gui {

enum class PromptKind { Information, Warning, Error, Question, Confirmation };

enum class PromptButton : unsigned {
    None = 0,
    Ok = 1 << 0,
    Cancel = 1 << 1,
    Yes = 1 << 2,
    No = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    YesToAll = 1 << 7,
    NoToAll = 1 << 8,
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)

struct MessageRequest {
    PromptKind kind = PromptKind::Information;
    QString title; // empty: the application's title
    QString text;
    PromptButtons buttons = PromptButton::Ok;
    PromptButton defaultButton = PromptButton::None;
};

enum class FileDialogMode { Open, OpenMany, Save, Directory };

// A file dialog, with optional extra controls. `extras` carries the initial values of those
// controls in and their chosen values out, so that scripted answers can set them too.
struct FileRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString directory;
    QString fileName;
    QStringList filters; // "Menu (*.mnu)", ...
    int filterIndex = 0;
    QString defaultSuffix;
    QVariantMap extras;
    // Adds extra widgets to the (non-native) dialog; the returned function reads them back into extras.
    std::function<std::function<void(QVariantMap&)>(QFileDialog&)> customize;
    // Called when the user picks another filter (the dialog may adjust its extras).
    std::function<void(QFileDialog&, int filterIndex)> filterChanged;
};

struct FileAnswer {
    QStringList files;
    int filterIndex = 0;
    QVariantMap extras;
    QString file() const { return files.value(0); }
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual PromptButton message(const MessageRequest& request) = 0;
    virtual std::optional<FileAnswer> file(const FileRequest& request) = 0;
};

// The prompt in force; QtPrompt unless a test installed another. Returns the previous one.
Prompt& prompt();
std::unique_ptr<Prompt> installPrompt(std::unique_ptr<Prompt> prompt);
void setPromptParent(QWidget* parent);
QWidget* promptParent();
// The title of a box asked without one: the program's title. (Not Qt's application display name, which X11
// window managers would add to every window title.)
void setPromptTitle(const QString& title);
QString promptTitle();

// Shorthands for the common boxes.
PromptButton ask(PromptKind kind, const QString& text, PromptButtons buttons,
                 PromptButton defaultButton = PromptButton::None, const QString& title = {});
void inform(const QString& text, const QString& title = {});
void warn(const QString& text, const QString& title = {});
void showError(const QString& text, const QString& title = {});

} // namespace kelmo::gui

Q_DECLARE_OPERATORS_FOR_FLAGS(kelmo::gui::PromptButtons)
