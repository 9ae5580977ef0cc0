/*
 * Keeps the label box's typed and pasted text a valid label. Key presses arrive by two routes, the
 * event filter on the line edit and the box's own keyPressEvent, and both ask FilteredKey.
 * FilteredKey applies FilterLabelKey to the text that would remain once the selection is replaced.
 * A changed character is re-sent as a new key event, and a refused one is swallowed. TextEdited
 * re-runs pasted or dropped text through FilterLabelText, and user changes and focus moves are
 * reported through signals.
 */
#include "editor/tavolo/LabelComboBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelmo::editor {

namespace {

bool IsAsciiUpper(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QChar FilterLabelKey(const QString& current, QChar c) {
    // Only ASCII a to z are upper-cased, so "ł" stays as it is and is then refused.
    if (c.unicode() >= 'a' && c.unicode() <= 'z')
        c = QChar(c.unicode() - 'a' + 'A');
    else if (c == QLatin1Char(' '))
        c = QLatin1Char('_');
    // Control characters such as Backspace (08h) pass, so editing keys keep working.
    if (c.unicode() < 0x20)
        return c;
    // The first character must be a letter or an underscore; later ones may also be digits. So "1"
    // is refused in an empty box, while "A1" is kept.
    const bool allowed = current.isEmpty() ? IsAsciiUpper(c) || c == QLatin1Char('_')
                                           : IsAsciiUpper(c) || IsDigit(c) || c == QLatin1Char('_');
    // Once the box holds MaxLabelLength characters, every further printable character is refused.
    if (!allowed || current.size() >= static_cast<qsizetype>(menu::MaxLabelLength))
        return {};
    return c;
}

QString FilterLabelText(const QString& text) {
    QString result;
    for (QChar c : text) {
        const QChar kept = FilterLabelKey(result, c);
        // Line breaks and other controls of pasted text are not part of a label.
        if (!kept.isNull() && kept.unicode() >= 0x20)
            result += kept;
    }
    return result;
}

TLabelComboBox::TLabelComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName("LabelComboBox");
    setEditable(true);
    // NoInsert keeps typed labels out of the list.
    setInsertPolicy(QComboBox::NoInsert);
    setToolTip(QString::fromUtf8("Nazwa uprawnienia określającego\ndostęp do pozycji menu"));
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TLabelComboBox::TextEdited);
    connect(this, &QComboBox::activated, this, [this](int index) { emit LabelEdited(itemText(index)); });
}

std::optional<QChar> TLabelComboBox::FilteredKey(const QKeyEvent& key) const {
    const QString typed = key.text();
    // Multi-character texts, control characters and Ctrl or Alt chords give nullopt, so shortcuts
    // such as Ctrl+V reach the box unchanged.
    if (typed.size() != 1 || typed.front().unicode() < 0x20 ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return std::nullopt;
    QString remaining = lineEdit()->text();
    if (lineEdit()->hasSelectedText())
        remaining.remove(lineEdit()->selectionStart(), lineEdit()->selectedText().size());
    return FilterLabelKey(remaining, typed.front());
}

bool TLabelComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineEdit() || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<QChar> kept = FilteredKey(*key);
    // An unchanged character lets the original event through. For example, "A" passes, while "a"
    // is re-sent as "A".
    if (!kept || *kept == key->text().front())
        return QComboBox::eventFilter(watched, event);
    if (!kept->isNull()) {
        QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), QString(*kept));
        // sendEvent re-enters this filter with the replaced event, which now finds its character
        // unchanged and passes through.
        QCoreApplication::sendEvent(lineEdit(), &replaced);
    }
    // Returning true stops the original event, whether it was replaced or refused.
    return true;
}

void TLabelComboBox::keyPressEvent(QKeyEvent* event) {
    // The box passes the keys it has the focus for straight to its editor, past the editor's filter: they
    // are filtered here.
    const std::optional<QChar> kept = FilteredKey(*event);
    if (!kept || *kept == event->text().front()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (!kept->isNull()) {
        QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(*kept));
        QComboBox::keyPressEvent(&replaced);
    }
    event->accept();
}

void TLabelComboBox::TextEdited(const QString& text) {
    // Pasted or dropped text passes the key filter as if it had been typed.
    const QString filtered = FilterLabelText(text);
    if (filtered != text) {
        // The cursor is placed after the filtered form of the text before it. For example, "a b|c"
        // becomes "A_BC" with the cursor at 3.
        const int cursor = static_cast<int>(FilterLabelText(text.left(lineEdit()->cursorPosition())).size());
        lineEdit()->setText(filtered);
        lineEdit()->setCursorPosition(cursor);
    }
    // Emitted even when nothing was changed, so every user edit is reported.
    emit LabelEdited(filtered);
}

void TLabelComboBox::SetLabels(const QStringList& labels) {
    const QString shown = currentText();
    QStringList sorted = labels;
    sorted.sort(Qt::CaseInsensitive);
    // clear and addItems change the current item; the blocker keeps those changes from being
    // signalled.
    const QSignalBlocker blocker(this);
    clear();
    addItems(sorted);
    // Restores the text shown before, even if it is not in the new list.
    setEditText(shown);
}

void TLabelComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    emit Entered();
}

void TLabelComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // A pop-up of the box itself takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        emit Left();
}

} // namespace kelmo::editor
