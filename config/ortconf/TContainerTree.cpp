/*
 * Builds a checkable tree of the NDS organizations and organizational units found under [Root],
 * and stores each node's typeless full name in the item's data. Lookups and the checked list use
 * that full name, not the shown text, which is only the node's own name. Fill opens a directory
 * context, walks the tree recursively through listChildren, frees the context and expands every
 * node. CheckByName and CheckedNames then work only on the items Fill built.
 */
#include "config/ortconf/TContainerTree.h"

#include "gui/Cp1250Codec.h"
#include "menu/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"

#include <QTreeWidgetItemIterator>

namespace kelmo::config {

using namespace kelmo::netware;

namespace {

// The item data under this role holds the full name as Unicode. FullName turns it back into
// Windows-1250.
constexpr int NameRole = Qt::UserRole;
// A branch deeper than this makes listChildren answer false for it and add no children under it.
constexpr int MaxDepth = 32; // a tree deeper than this is not a real one

bool IsOrganizationOrUnit(const NDSObjectInfo& info) {
    return info.baseClass == "Organization" || info.baseClass == "Organizational Unit";
}

} // namespace

TContainerTree::TContainerTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setItemsExpandable(false);
    // Re-expanding at once keeps every container in sight, so a checked node is never hidden under
    // a closed parent.
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setExpanded(true); });
}

bool TContainerTree::Fill(NWConnRef ref) {
    clear();
    Client().setPreferredTree(GetTreeName(ref));
    NWDSContext context = 0;
    if (Client().createContext(context) != NW_OK)
        return false;
    // With typeless names the full names are built and compared in the "Sales.Acme" form.
    Client().setContextFlags(context, DCV_DEFAULT_FLAGS | DCV_TYPELESS_NAMES);
    const bool listed = listChildren(context, nullptr, "[Root]", 0);
    Client().freeContext(context);
    expandAll();
    return listed;
}

bool TContainerTree::listChildren(NWDSContext context, QTreeWidgetItem* parent, const std::string& object, int depth) {
    if (depth > MaxDepth)
        return false;
    // The value is handed to each listSubordinates call, which updates it. The loop stops once it
    // is back at NO_MORE_ITERATIONS, after the last batch.
    std::int32_t iteration = NO_MORE_ITERATIONS;
    std::vector<NDSObjectInfo> containers;
    // One batch per pass. After 10000 batches the containers gathered so far are used.
    for (int batch = 0; batch < 10000; ++batch) {
        std::vector<NDSObjectInfo> objects;
        if (Client().listSubordinates(context, object, true, iteration, objects) != NW_OK)
            return false;
        for (NDSObjectInfo& info : objects)
            if (IsOrganizationOrUnit(info))
                containers.push_back(std::move(info));
        if (iteration == NO_MORE_ITERATIONS)
            break;
    }
    for (const NDSObjectInfo& info : containers) {
        // Full names run from leaf to root: "Sales" listed under "Acme" gives "Sales.Acme".
        // Top-level names get no suffix, because [Root] is not part of a name.
        const std::string full = object == "[Root]" ? info.name : info.name + "." + object;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, gui::fromCp1250(info.name));
        item->setData(0, NameRole, gui::fromCp1250(full));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setToolTip(0, gui::fromCp1250(full));
        // The child's result is not checked. A branch that cannot be listed stays without
        // children, and the rest of the tree is still built.
        listChildren(context, item, full, depth + 1);
    }
    return true;
}

std::string TContainerTree::FullName(const QTreeWidgetItem* node) const {
    return node ? gui::toCp1250(node->data(0, NameRole).toString()) : std::string();
}

QTreeWidgetItem* TContainerTree::CheckByName(const std::string& name) {
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Names are compared ignoring case. Only the first match in tree order is checked, and
        // marks are never cleared here.
        if (menu::SameText(FullName(*it), name)) {
            (*it)->setCheckState(0, Qt::Checked);
            return *it;
        }
    }
    return nullptr;
}

std::vector<std::string> TContainerTree::CheckedNames() const {
    std::vector<std::string> names;
    // The iterator needs a non-const tree; it only reads the check states.
    for (QTreeWidgetItemIterator it(const_cast<TContainerTree*>(this)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            names.push_back(FullName(*it));
    return names;
}

} // namespace kelmo::config
