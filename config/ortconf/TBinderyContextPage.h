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

    // Fills the tree, reads the SET parameters and shows the context list; hides the controls on a bindery
    // server.
    void Load(netware::NWConnRef ref, bool nds);
    // Checks the containers of a context list; parts not in the tree are kept in the list.
    void ShowContextList(const std::string& text);
    // Sends the list to the server and the start-up file; failures are shown. True when nothing failed.
    bool ApplyBinderyContext();
    bool ApplyEnabled() const;

    netware::TNWObjectsTree* Tree() const { return tree; }
    QLineEdit* ContextEdit() const { return edit; }
    QPushButton* ApplyButton() const { return apply; }

private:
    void rebuildList();
    void expandEveryContainer();
    void remember();

    QLabel* explanation;
    netware::TNWObjectsTree* tree;
    std::vector<std::string> CheckedContainers() const;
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
