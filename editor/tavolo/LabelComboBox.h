#pragma once
// The right label box above the property pages: an editable, sorted drop-down list whose typed and pasted
// text is kept a valid label (up to 12 characters A to Z, 0 to 9 and "_", not beginning with a digit).
// Labels set from files are shown as they are; only what the user types or pastes is filtered.

#include "menu/TDosMenuItem.h"

#include <QComboBox>
#include <QString>
#include <optional>

class QKeyEvent;

namespace kelmo::editor {

// The character that typing c into a box holding current puts there, or a null QChar when it is refused:
// ASCII letters are upper-cased and a blank becomes "_"; characters up to 20h pass unchanged.
QChar FilterLabelKey(const QString& current, QChar c);
// Text as if typed character by character into an empty box (pasted text, a dropped selection).
QString FilterLabelText(const QString& text);

class TLabelComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TLabelComboBox(QWidget* parent = nullptr);

    // Replaces the list with labels (kept sorted).
    void SetLabels(const QStringList& labels);

private:
    void TextEdited(const QString& text);
    // The character a typed key puts into the box: nullopt for keys that are no typed character, a null
    // QChar for a refused one.
    std::optional<QChar> FilteredKey(const QKeyEvent& key) const;

signals:
    // The user changed the text: typed, pasted or chose an entry. Not raised when the program sets it.
    void LabelEdited(const QString& text);
    // The box got or lost the keyboard focus.
    void Entered();
    void Left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace kelmo::editor
