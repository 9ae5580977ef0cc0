#include "editor/tavolo/MenuTreeWidget.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

namespace kelmo::editor {

MenuTreeWidget::MenuTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    // Long titles scroll sideways instead of being cut short at the splitter.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

void MenuTreeWidget::ExpandNodes(const std::vector<QTreeWidgetItem*>& nodes) {
    if (nodes.empty())
        return;
    // While a layout is pending, the view only notes each node as open; the one layout at the end shows them
    // all. Opened one by one, each node would lay out and measure every row shown so far.
    scheduleDelayedItemsLayout();
    for (QTreeWidgetItem* node : nodes)
        node->setExpanded(true);
    executeDelayedItemsLayout();
}

void MenuTreeWidget::ExpandEveryNode() {
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->childCount() > 0 && !(*it)->isExpanded())
            nodes.push_back(*it);
    ExpandNodes(nodes);
}

std::vector<QTreeWidgetItem*> MenuTreeWidget::ExpandedNodes() const {
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(const_cast<MenuTreeWidget*>(this)); *it; ++it)
        if ((*it)->childCount() > 0 && (*it)->isExpanded())
            nodes.push_back(*it);
    return nodes;
}

} // namespace kelmo::editor
