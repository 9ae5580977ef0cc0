/*
 * A modeless dialog with a comment line over a bar that runs from 0 to 100. SetProgress clamps the
 * percentage and ignores calls that change nothing. While the window is visible it pumps the event
 * loop, without user input, so the window repaints during a long read or write; it does so at most
 * once per interval unless the text changed. Before ShowFor the window is hidden, and SetProgress
 * only stores the values. MenuProgress wraps SetProgress in a callback that converts UTF-8 text
 * and does nothing once the form is gone.
 */
#include "editor/tavolo/TProgressForm.h"

#include "menu/MenuOptions.h"

#include <QCoreApplication>
#include <QPointer>

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kelmo::editor {

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("ProgressForm");
    comment = new QLabel(this);
    comment->setObjectName("Comment");
    comment->setMinimumWidth(320);
    bar = new QProgressBar(this);
    bar->setObjectName("ProgressBar");
    bar->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(comment);
    layout->addWidget(bar);
    setModal(false);
}

void TProgressForm::SetComment(const QString& text) {
    comment->setText(text);
}

QString TProgressForm::Comment() const {
    return comment->text();
}

void TProgressForm::SetProgress(int percent, const std::optional<QString>& text) {
    // Clamped first, so 130 shows as 100 and -5 as 0, and the equality test compares the value the
    // bar would hold.
    percent = std::clamp(percent, 0, 100);
    const bool newText = text && *text != comment->text();
    // Only a new percentage or text is shown, painted by the event loop rather than at once.
    if (percent == bar->value() && !newText)
        return;
    bar->setValue(percent);
    if (newText)
        comment->setText(*text);
    // The eye needs no more than a few pictures a second; each one costs the reader or writer its time.
    if (isVisible() && (newText || !painted.isValid() || painted.elapsed() >= MinPaintIntervalMs)) {
        // User input is excluded, so no click or key is handled while the reader or writer is
        // part-way through its work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        painted.start();
    }
}

int TProgressForm::Position() const {
    return bar->value();
}

void TProgressForm::ShowFor(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    SetComment(text);
    SetProgress(0, std::nullopt);
    show();
    // Lets the window appear before the caller starts the blocking work that follows.
    QCoreApplication::processEvents();
}

menu::TProgressProc TProgressForm::MenuProgress() {
    // The QPointer turns null when the form is deleted, so a callback kept longer than the window
    // returns without touching it.
    QPointer<TProgressForm> target(this);
    return [target](int percent, std::optional<std::string_view> text) {
        if (!target)
            return;
        std::optional<QString> shown;
        if (text)
            shown = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
        target->SetProgress(percent, shown);
    };
}

} // namespace kelmo::editor
