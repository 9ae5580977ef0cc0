#pragma once
// "Katalog użytkowników...": the chooser of the directory source. Its radio buttons show which sources the
// probe found and which one is chosen; the choice is the chooser's own and becomes active when a menu is read
// (or at once, through the main window, when the user confirms a new one). Below the bindery source, the list of
// the servers the workstation is logged in to chooses whose bindery it shows (kept between runs).

#include "editor/core/UserSourceChooser.h"

#include <QDialog>
#include <array>

class QComboBox;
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
    // The server chosen for the bindery source (empty: none chosen, the home server).
    static QString ChosenBinderyServer();

private:
    // A radio button was clicked: its tag (source + 1).
    void rbClick(int tag);

    // The radio buttons by source number (object names rbMenu, rbLocal, rbNT, rbNDS, rbBindery); each one's
    // tag (property "tag") is its source number plus 1.
    std::array<QRadioButton*, UserSourceCount> Buttons{};
    QGroupBox* SourceGroup;
    QComboBox* BinderyServer;
    // Lists the servers the workstation is logged in to, the chosen one selected.
    void FillBinderyServers();
    UserSourceChooser& chooser;
};

} // namespace kelmo::editor
