#pragma once
// "Wpisz parametry stacji": one station that the remote terminal may take over, by its IPX network number,
// the node address of its network card and a description.

#include "config/TerminalSettings.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kelmo::config {

class TKWSStationDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKWSStationDlg(QWidget* parent = nullptr);

    // Shows the station; on OK stores the entered values in it and answers true. Cancel leaves it unchanged.
    bool Execute(TTerminalStation& station);

    // The steps of Execute, for driving the dialog without a modal loop.
    void Load(const TTerminalStation& station);
    TTerminalStation Entered() const;

    QLineEdit* NetworkEdit() const { return network; }
    QLineEdit* NodeEdit() const { return node; }
    QLineEdit* DescriptionEdit() const { return description; }
    QPushButton* OkButton() const { return okButton; }

private:
    void updateOk();
    void padNode();

    QLineEdit* network;
    QLineEdit* node;
    QLineEdit* description;
    QPushButton* okButton;
};

} // namespace kelmo::config
