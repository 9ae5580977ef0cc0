#pragma once
// The organizations and organizational units of a server's NDS tree with check boxes, fully expanded, named
// by their typeless full names ("Sales.Acme").

#include "netware/NetWareTypes.h"

#include <QTreeWidget>
#include <string>
#include <vector>

namespace kelmo::config {

class TContainerTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TContainerTree(QWidget* parent = nullptr);

    // Lists the containers of the server's tree; false (and an empty tree) when the tree cannot be listed.
    bool Fill(netware::NWConnRef ref);
    std::string FullName(const QTreeWidgetItem* node) const;
    // Checks the node of a name (case ignored); nullptr when there is none.
    QTreeWidgetItem* CheckByName(const std::string& name);
    // The full names of the checked nodes, in tree order.
    std::vector<std::string> CheckedNames() const;

private:
    bool listChildren(netware::NWDSContext context, QTreeWidgetItem* parent, const std::string& object, int depth);
};

} // namespace kelmo::config
