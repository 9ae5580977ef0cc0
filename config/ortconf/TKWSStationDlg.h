#pragma once
// "Wpisz parametry stacji": one station that the remote terminal may take over, by its IPX network number,
// the node address of its network card and a description. Its fields are "Network", "Node" and
// "Description"; OK refuses a description the file cannot hold, with a message, and keeps the dialog open.

#include "config/TerminalSettings.h"

#include <QDialog>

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

    QLineEdit* network;
    QLineEdit* node;
    QLineEdit* description;
    QPushButton* okButton;
};

} // namespace kelmo::config
