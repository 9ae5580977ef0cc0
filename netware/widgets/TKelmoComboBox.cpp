/*
 * Adds inline completion and a typed-text history to a combo box. setEditable hooks the line edit:
 * key presses reach noteKey through eventFilter or keyPressEvent, and each user edit runs
 * completeTypedText, which consumes the deleting flag that the last key set.
 */
#include "netware/widgets/TKelmoComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace kelmo::netware {

TKelmoComboBox::TKelmoComboBox(QWidget* parent) : QComboBox(parent) {}

void TKelmoComboBox::setEditable(bool editable) {
    QComboBox::setEditable(editable);
    if (QLineEdit* edit = lineEdit()) {
        // Completion is ours; Qt's own would complete a second time.
        setCompleter(nullptr);
        // Only AddToHistory adds items: Enter must not slip the typed text into the list.
        setInsertPolicy(QComboBox::NoInsert);
        // Keys sent straight to the line edit bypass keyPressEvent; the filter lets noteKey see
        // them too.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, &TKelmoComboBox::completeTypedText, Qt::UniqueConnection);
    }
}

void TKelmoComboBox::noteKey(int key) {
    // Every key overwrites the flag, so only the last key before an edit decides whether it
    // completes.
    deleting = key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

void TKelmoComboBox::keyPressEvent(QKeyEvent* event) {
    noteKey(event->key());
    QComboBox::keyPressEvent(event);
}

bool TKelmoComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        noteKey(static_cast<QKeyEvent*>(event)->key());
    return QComboBox::eventFilter(watched, event);
}

void TKelmoComboBox::completeTypedText(const QString& text) {
    const bool wasDeleting = deleting;
    deleting = false;
    if (!complete || wasDeleting || text.isEmpty() || text.size() < minLengthComplete)
        return;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.startsWith(text, Qt::CaseInsensitive))
            continue;
        if (OnComplete && !OnComplete(text, item))
            return;
        QLineEdit* edit = lineEdit();
        // The typed characters keep their case and only the item's rest is added: typing "ne"
        // against "NetWare" gives "netWare" with "tWare" selected, so the next key typed replaces
        // it.
        edit->setText(text + item.mid(text.size()));
        edit->setSelection(static_cast<int>(text.size()), static_cast<int>(item.size() - text.size()));
        return;
    }
}

void TKelmoComboBox::AddToHistory() {
    const QString text = currentText();
    // Exact, case-sensitive match: "abc" and "ABC" are both kept; HistoryLen 0 turns the history
    // off.
    if (historyLen == 0 || text.isEmpty() || findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    insertItem(0, text);
    if (count() > historyLen)
        removeItem(count() - 1);
    if (isEditable())
        setEditText(text);
}

void TKelmoComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit OnCloseUp();
}

} // namespace kelmo::netware
