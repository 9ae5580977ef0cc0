#pragma once
// How the nodes of the menu tree refer to the model: every node is made, found and removed here, so
// that tree and model stay in step (a node never outlives the object it names).

#include <Qt>
#include <functional>

class QString;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmo::menu {
class TDosMenu;
class TDosMenuItem;
class TMenuFile;
} // namespace kelmo::menu

namespace kelmo::editor {

class MenuTreeNodes {
public:
    // What a node stands for.
    enum NodeKind { RootNode = 0, MenuNode = 1, ItemNode = 2 };
    // Data roles of the nodes.
    static constexpr int ObjectRole = Qt::UserRole + 1;     // the model object, as a quintptr (0: none)
    static constexpr int KindRole = Qt::UserRole + 2;       // NodeKind
    static constexpr int StateImageRole = Qt::UserRole + 3; // 1 menu, 3 command, -1 none

    // Deeper than this many ancestors, menus are not added to the tree.
    static constexpr int MaxMenuDepth = 6;

    // Fills the nodes of a menu under a node: its start and exit items (the button bar has none, the main
    // menu no exit item), then its items, each submenu item resolving its menu and filled in turn. Below
    // MaxMenuDepth ancestors, and at a menu already open on the way from the root (shown as a leaf),
    // nothing more is added and tooDeep is called.
    static void AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu, menu::TMenuFile& file,
                             const std::function<void()>& tooDeep);

    static NodeKind Kind(const QTreeWidgetItem* node);
    static menu::TDosMenu* Menu(const QTreeWidgetItem* node);
    static menu::TDosMenuItem* Item(const QTreeWidgetItem* node);
    // The root is level 0.
    static int Level(const QTreeWidgetItem* node);
    // The menu whose list holds the node's item: the parent's menu, or the menu the parent's item opens.
    static menu::TDosMenu* HolderMenu(const QTreeWidgetItem* node);
    // Whether the node stands in the button bar's branch.
    static bool InMenu(const QTreeWidgetItem* node, const menu::TDosMenu* top);

    // A root outside any tree: filled before it joins the tree, a large menu's nodes are walked once, by the
    // tree taking them, instead of once for every level added.
    static QTreeWidgetItem* NewRoot(const QString& text);
    static QTreeWidgetItem* AddMenu(QTreeWidgetItem* parent, menu::TDosMenu* menu);
    // Adds a node for an item at the end, or before `before` when given.
    static QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, menu::TDosMenuItem* item, int stateImage,
                                    QTreeWidgetItem* before = nullptr);
    // Removes a node and its subtree; they lose their objects first.
    static void Remove(QTreeWidgetItem* node);
    // Empties the tree.
    static void Clear(QTreeWidget* tree);
    // Whether `node` is `ancestor` or lies below it.
    static bool IsWithin(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor);
};

} // namespace kelmo::editor
