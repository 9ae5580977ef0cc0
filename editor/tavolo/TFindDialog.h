#pragma once
// "Znajdź": the text to look for in the menu's titles, commands, right labels and working directories, and
// whether case and the Polish letters' diacritics are ignored.

#include "editor/core/MenuSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelmo::editor {

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    // Starts with the previous question.
    explicit TFindDialog(const SearchQuery& previous, QWidget* parent = nullptr);

    // The question as the controls show it (Windows 1250 text).
    SearchQuery Query() const;

private:
    void UpdateButtons();

    QLineEdit* FindText;
    QCheckBox* IgnoreCase;
    QCheckBox* IgnoreDiacritics;
    QPushButton* FindBtn;
};

} // namespace kelmo::editor
