#pragma once
// "Katalog użytkowników...": the chooser of the directory source. Its radio buttons show which sources the
// probe found and which one is chosen; the choice is the chooser's own and becomes active when a menu is read
// (or at once, through the main window, when the user confirms a new one).

#include "editor/core/UserSourceChooser.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QRadioButton;

namespace kelmo::editor {

class TSetingsForm : public QDialog {
    Q_OBJECT
public:
    // Works on the window's chooser, which outlives the dialog.
    explicit TSetingsForm(UserSourceChooser& chooser, QWidget* parent = nullptr);

    // Shows the chooser's state: enabled buttons, the chosen one checked.
    void SyncFromChooser();
    // Selects source s by the chooser's scan and shows it.
    void SelectSource(int s);
    // Runs the dialog (through the effects seam); Cancel leaves the choice as it was before. Answers
    // whether the user confirmed.
    bool Run();

private:
    // A radio button was clicked: its tag (source + 1).
    void rbClick(int tag);

    // The radio buttons by source number (object names rbMenu, rbLocal, rbNT, rbNDS, rbBindery); each one's
    // tag (property "tag") is its source number plus 1.
    std::array<QRadioButton*, UserSourceCount> Buttons{};
    QGroupBox* SourceGroup;
    UserSourceChooser& chooser;
};

} // namespace kelmo::editor
