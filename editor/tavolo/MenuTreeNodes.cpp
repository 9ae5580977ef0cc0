#include "editor/tavolo/MenuTreeNodes.h"

#include "gui/Cp1250Codec.h"
#include "menu/TMenuFile.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kelmo::editor {

namespace {

void SetObject(QTreeWidgetItem* node, MenuTreeNodes::NodeKind kind, const void* object) {
    node->setData(0, MenuTreeNodes::KindRole, kind);
    node->setData(0, MenuTreeNodes::ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

void DetachSubtree(QTreeWidgetItem* node) {
    node->setData(0, MenuTreeNodes::ObjectRole, QVariant());
    for (int i = 0; i < node->childCount(); ++i)
        DetachSubtree(node->child(i));
}

} // namespace

void MenuTreeNodes::AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu, menu::TMenuFile& file,
                                 const std::function<void()>& tooDeep) {
    if (!dosMenu)
        return;
    node->setData(0, StateImageRole, 1);
    if (Level(node) > MaxMenuDepth) {
        tooDeep();
        return;
    }
    const bool isButtonBar = dosMenu == file.ButtonBar.get();
    const bool isMainMenu = file.Count() > 0 && dosMenu == &file.Menu(0);
    if (!isButtonBar) {
        AddItem(node, dosMenu->StartItem.get(), -1);
        if (!isMainMenu)
            AddItem(node, dosMenu->ExitItem.get(), -1);
    }
    for (std::size_t i = 0; i < dosMenu->Count(); ++i) {
        menu::TDosMenuItem& item = dosMenu->Item(i);
        if (!(item.Command.Flags & menu::cfSubMenu)) {
            AddItem(node, &item, 3);
            continue;
        }
        item.SubMenu = file.FindMenu(item.Command.Text());
        QTreeWidgetItem* child = AddItem(node, &item, -1);
        // A menu already open on the way from the root is shown as a leaf: items that open their own menu
        // would otherwise multiply the tree at every level below.
        if (item.SubMenu && IsOpenAbove(node, item.SubMenu)) {
            child->setData(0, StateImageRole, 1);
            tooDeep();
        } else {
            AddMenuNodes(child, item.SubMenu, file, tooDeep);
        }
    }
}

bool MenuTreeNodes::IsOpenAbove(const QTreeWidgetItem* node, const menu::TDosMenu* dosMenu) {
    for (const QTreeWidgetItem* up = node; up; up = up->parent()) {
        const menu::TDosMenuItem* item = Item(up);
        if (Menu(up) == dosMenu || (item && item->SubMenu == dosMenu))
            return true;
    }
    return false;
}

MenuTreeNodes::NodeKind MenuTreeNodes::Kind(const QTreeWidgetItem* node) {
    return node ? static_cast<NodeKind>(node->data(0, KindRole).toInt()) : RootNode;
}

menu::TDosMenu* MenuTreeNodes::Menu(const QTreeWidgetItem* node) {
    if (!node || Kind(node) != MenuNode)
        return nullptr;
    return reinterpret_cast<menu::TDosMenu*>(node->data(0, ObjectRole).value<quintptr>());
}

menu::TDosMenuItem* MenuTreeNodes::Item(const QTreeWidgetItem* node) {
    if (!node || Kind(node) != ItemNode)
        return nullptr;
    return reinterpret_cast<menu::TDosMenuItem*>(node->data(0, ObjectRole).value<quintptr>());
}

int MenuTreeNodes::Level(const QTreeWidgetItem* node) {
    int level = 0;
    for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent())
        ++level;
    return level;
}

menu::TDosMenu* MenuTreeNodes::HolderMenu(const QTreeWidgetItem* node) {
    const QTreeWidgetItem* parent = node ? node->parent() : nullptr;
    if (!parent)
        return nullptr;
    if (menu::TDosMenu* menu = Menu(parent))
        return menu;
    const menu::TDosMenuItem* item = Item(parent);
    return item ? item->SubMenu : nullptr;
}

bool MenuTreeNodes::InMenu(const QTreeWidgetItem* node, const menu::TDosMenu* top) {
    for (const QTreeWidgetItem* up = node; up; up = up->parent())
        if (Kind(up) == MenuNode)
            return top && Menu(up) == top;
    return false;
}

QTreeWidgetItem* MenuTreeNodes::AddRoot(QTreeWidget* tree, const QString& text) {
    auto* root = new QTreeWidgetItem(tree);
    root->setText(0, text);
    SetObject(root, RootNode, nullptr);
    root->setData(0, ObjectRole, QVariant());
    return root;
}

QTreeWidgetItem* MenuTreeNodes::AddMenu(QTreeWidgetItem* parent, menu::TDosMenu* menu) {
    auto* node = new QTreeWidgetItem(parent);
    node->setText(0, gui::fromCp1250(menu->Title));
    SetObject(node, MenuNode, menu);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

QTreeWidgetItem* MenuTreeNodes::AddItem(QTreeWidgetItem* parent, menu::TDosMenuItem* item, int stateImage,
                                        QTreeWidgetItem* before) {
    auto* node = new QTreeWidgetItem;
    node->setText(0, gui::fromCp1250(item->Title));
    SetObject(node, ItemNode, item);
    if (stateImage >= 0)
        node->setData(0, StateImageRole, stateImage);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    const int index = before ? parent->indexOfChild(before) : -1;
    if (index >= 0)
        parent->insertChild(index, node);
    else
        parent->addChild(node);
    return node;
}

void MenuTreeNodes::Remove(QTreeWidgetItem* node) {
    DetachSubtree(node);
    delete node;
}

void MenuTreeNodes::Clear(QTreeWidget* tree) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setData(0, ObjectRole, QVariant());
    tree->clear();
}

bool MenuTreeNodes::IsWithin(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
    for (const QTreeWidgetItem* up = node; up; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

} // namespace kelmo::editor
