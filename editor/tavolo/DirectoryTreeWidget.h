#pragma once
// The directory source operations' view of the window's directory tree (AllObjectsView).

#include "editor/core/DirectoryTree.h"

#include <QTreeWidgetItem>

class QTreeWidget;

namespace kelmo::editor {

// A node of a directory tree: users and groups sort as a Polish reader expects, without regard to case
// ("admin", "EWA", "Jan", "Łukasz", "ZOFIA").
class DirectoryItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
    // The order itself: negative, 0 or positive.
    static int Compare(const QString& a, const QString& b);
};

class DirectoryTreeWidget : public DirectoryTree {
public:
    explicit DirectoryTreeWidget(QTreeWidget& widget) : tree(widget) {}

    void Clear() override;
    DirectoryNode* AddNode(DirectoryNode* parent, const std::string& text, int image) override;
    std::vector<DirectoryNode*> Children(DirectoryNode* parent) const override;
    std::string Text(const DirectoryNode* node) const override;
    int Image(const DirectoryNode* node) const override;
    std::string ObjectName(const DirectoryNode* node) const override;
    void SetObjectName(DirectoryNode* node, const std::string& name) override;
    DirectoryNode* Parent(const DirectoryNode* node) const override;
    void RemoveNode(DirectoryNode* node) override;
    void SortChildren(DirectoryNode* parent) override;
    void Expand(DirectoryNode* node) override;
    int NodeCount() const override;
    void BeginUpdate() override;
    void EndUpdate() override;

    static QTreeWidgetItem* Item(DirectoryNode* node);
    static const QTreeWidgetItem* Item(const DirectoryNode* node);
    static DirectoryNode* Node(QTreeWidgetItem* item);
    // Where a node keeps its image index.
    static constexpr int ImageRole = 0x0100 + 1;
    // Where a node keeps the object name a plug-in gave it (Windows 1250 bytes).
    static constexpr int ObjectNameRole = 0x0100 + 4;

private:
    QTreeWidget& tree;
    int updateDepth = 0;
};

} // namespace kelmo::editor
