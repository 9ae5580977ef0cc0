#pragma once
// "Wpisz parametry stacji": one station that the remote terminal may take over, by its IPX network number,
// the node address of its network card and a description. Its fields are "Network", "Node" and
// "Description". A description the file cannot hold (characters outside Windows-1250, a "=", more than
// MaxStationDescription characters) is named under the field ("DescriptionProblem") as it is typed, and OK
// refuses it with that message and keeps the dialog open. Line breaks pasted into the description become
// the spaces the field shows.

#include "config/TerminalSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelmo::config {

class TKWSStationDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKWSStationDlg(QWidget* parent = nullptr);

    // Shows the station (through gui::runDialog); on OK stores the entered values in it and answers true.
    // Cancel leaves it unchanged.
    bool Execute(TTerminalStation& station);

    void accept() override;

private:
    void load(const TTerminalStation& station);
    TTerminalStation entered() const;
    void updateOk();
    void padNode();
    void descriptionEdited();
    // What keeps the description out of the file, empty when nothing does.
    QString descriptionProblem() const;

    QLineEdit* network;
    QLineEdit* node;
    QLineEdit* description;
    QLabel* problem;
    QPushButton* okButton;
};

} // namespace kelmo::config
