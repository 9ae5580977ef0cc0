#include "editor/tavolo/BatchTextEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace kelmo::editor {

BatchTextEdit::BatchTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool BatchTextEdit::Accepts(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::optional<char32_t> refused =
        FirstUnencodable(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), codePage);
    if (!refused)
        return true;
    QApplication::beep();
    const char32_t character = *refused;
    emit Refused(QString::fromUcs4(&character, 1));
    return false;
}

void BatchTextEdit::keyPressEvent(QKeyEvent* event) {
    // Keys that type nothing (or a control character, which every page holds) are the editor's own.
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() && !Accepts(typed)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BatchTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
        // The composition is dropped with what it would have put in.
        QInputMethodEvent dropped(QString(), {});
        QPlainTextEdit::inputMethodEvent(&dropped);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void BatchTextEdit::insertFromMimeData(const QMimeData* source) {
    // A pasted text goes in whole or not at all.
    if (source->hasText() && !Accepts(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace kelmo::editor
