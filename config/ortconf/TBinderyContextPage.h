#pragma once
// "Bindery Context": the NDS containers the server exposes through bindery emulation, checked in the
// container tree and applied to the running server and to SYS:SYSTEM\AUTOEXEC.NCF.

#include "netware/SetCommands.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace kelmo::netware {
class TNWObjectsTree;
}

namespace kelmo::config {

class TBinderyContextPage : public QWidget {
    Q_OBJECT
public:
    explicit TBinderyContextPage(QWidget* parent = nullptr);

    // Fills the tree, reads the SET parameters and shows the context list; on a bindery server hides the
    // controls and says why the page has nothing to set.
    void Load(netware::NWConnRef ref, bool nds);
    // Sends the list to the server and the start-up file; failures are shown. True when nothing failed.
    bool ApplyBinderyContext();
    // "&Zastosuj" is enabled: the list differs from what the server held when loaded or last applied.
    bool ApplyEnabled() const;

private:
    // Checks the containers of a context list; parts not in the tree are kept in the list.
    void showContextList(const std::string& text);
    void rebuildList();
    void expandEveryContainer();
    void remember();
    std::vector<std::string> CheckedContainers() const;

    QLabel* explanation;
    QLabel* notNds;
    netware::TNWObjectsTree* tree;
    QLineEdit* edit;
    QPushButton* apply;
    netware::NWConnRef connection = 0;
    bool isNds = false;
    bool found = false;
    bool showing = false;
    QString remembered;
    std::vector<std::string> notInTree;
    netware::TSetCmdList parameters;
};

} // namespace kelmo::config
