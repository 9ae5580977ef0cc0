#pragma once
// The view of the menu tree. Its column sizes itself to the titles shown, so that long titles scroll sideways;
// opening a node lays the view out and measures the rows shown again. Many nodes are therefore opened at once,
// for the price of one layout.

#include <QTreeWidget>
#include <vector>

namespace kelmo::editor {

class MenuTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit MenuTreeWidget(QWidget* parent = nullptr);

    // Opens the nodes given; the view is laid out once, after the last one.
    void ExpandNodes(const std::vector<QTreeWidgetItem*>& nodes);
    // "Rozwiń ...": opens every node that has children. A leaf is never marked open (it would be drawn as an
    // open node and counted as one).
    void ExpandEveryNode();
    // The nodes that are open, in the tree's order.
    std::vector<QTreeWidgetItem*> ExpandedNodes() const;
};

} // namespace kelmo::editor
