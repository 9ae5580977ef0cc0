/*
 * Implements the DirectoryTree interface over a QTreeWidget, handing out each QTreeWidgetItem as
 * an opaque DirectoryNode pointer and casting it back on every call. Texts cross the boundary as
 * Windows 1250 bytes and are converted to and from QString there. The image index and the object
 * name sit in data roles of column 0. BeginUpdate and EndUpdate nest, and repainting is switched
 * off only by the outermost pair. DirectoryItem supplies the case-insensitive Polish sort order.
 */
#include "editor/tavolo/DirectoryTreeWidget.h"

#include "gui/Cp1250Codec.h"

#include <QCollator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kelmo::editor {

int DirectoryItem::Compare(const QString& a, const QString& b) {
    // Built once, on the first comparison, and reused by every later one.
    static const QCollator collator = [] {
        QCollator made{QLocale(QLocale::Polish, QLocale::Poland)};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    const int order = collator.compare(a, b);
    // Names that differ only in case keep one order all the same.
    return order != 0 ? order : QString::compare(a, b);
}

bool DirectoryItem::operator<(const QTreeWidgetItem& other) const {
    // With no tree, or no sort column (-1), column 0 is compared.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return Compare(text(column < 0 ? 0 : column), other.text(column < 0 ? 0 : column)) < 0;
}

QTreeWidgetItem* DirectoryTreeWidget::Item(DirectoryNode* node) {
    // A DirectoryNode pointer is only the item's own address, so every node passed to these
    // methods must have come from Node.
    return reinterpret_cast<QTreeWidgetItem*>(node);
}

const QTreeWidgetItem* DirectoryTreeWidget::Item(const DirectoryNode* node) {
    return reinterpret_cast<const QTreeWidgetItem*>(node);
}

// A null item gives a null node, so Parent of a top-level node is null.
DirectoryNode* DirectoryTreeWidget::Node(QTreeWidgetItem* item) {
    return reinterpret_cast<DirectoryNode*>(item);
}

void DirectoryTreeWidget::Clear() {
    tree.clear();
}

DirectoryNode* DirectoryTreeWidget::AddNode(DirectoryNode* parent, const std::string& text, int image) {
    // Made whole before it joins the tree: the view hears of the node once, not of every field set.
    auto* item = new DirectoryItem;
    item->setText(0, gui::fromCp1250(text));
    item->setData(0, ImageRole, image);
    // A null parent makes the node a top-level item.
    if (parent)
        Item(parent)->addChild(item);
    else
        tree.addTopLevelItem(item);
    return Node(item);
}

std::vector<DirectoryNode*> DirectoryTreeWidget::Children(DirectoryNode* parent) const {
    std::vector<DirectoryNode*> children;
    if (parent) {
        QTreeWidgetItem* item = Item(parent);
        for (int i = 0; i < item->childCount(); ++i)
            children.push_back(Node(item->child(i)));
    } else {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            children.push_back(Node(tree.topLevelItem(i)));
    }
    return children;
}

std::string DirectoryTreeWidget::Text(const DirectoryNode* node) const {
    return gui::toCp1250(Item(node)->text(0));
}

int DirectoryTreeWidget::Image(const DirectoryNode* node) const {
    return Item(node)->data(0, ImageRole).toInt();
}

std::string DirectoryTreeWidget::ObjectName(const DirectoryNode* node) const {
    // The bytes are stored and returned unchanged, with no code page conversion, unlike Text.
    return Item(node)->data(0, ObjectNameRole).toByteArray().toStdString();
}

void DirectoryTreeWidget::SetObjectName(DirectoryNode* node, const std::string& name) {
    Item(node)->setData(0, ObjectNameRole, QByteArray::fromStdString(name));
}

DirectoryNode* DirectoryTreeWidget::Parent(const DirectoryNode* node) const {
    return Node(Item(node)->parent());
}

void DirectoryTreeWidget::RemoveNode(DirectoryNode* node) {
    // Deleting a QTreeWidgetItem also detaches it from its parent or the tree and deletes its
    // children.
    delete Item(node);
}

void DirectoryTreeWidget::SortChildren(DirectoryNode* parent) {
    // Sorting calls the virtual operator< of each item, which for items made by AddNode is
    // DirectoryItem's.
    if (parent)
        Item(parent)->sortChildren(0, Qt::AscendingOrder);
    else
        tree.sortItems(0, Qt::AscendingOrder);
}

void DirectoryTreeWidget::Expand(DirectoryNode* node) {
    Item(node)->setExpanded(true);
}

int DirectoryTreeWidget::NodeCount() const {
    int count = 0;
    // Counts items at every depth by walking the whole tree.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++count;
    return count;
}

void DirectoryTreeWidget::BeginUpdate() {
    // Only the outermost call disables updates. For example, two nested calls leave the depth at
    // 2, and EndUpdate must run twice before repainting resumes.
    if (updateDepth++ == 0)
        tree.setUpdatesEnabled(false);
}

void DirectoryTreeWidget::EndUpdate() {
    // An unmatched EndUpdate at depth 0 changes nothing.
    if (updateDepth > 0 && --updateDepth == 0)
        tree.setUpdatesEnabled(true);
}

} // namespace kelmo::editor
