#include "editor/tavolo/MenuTreeNodes.h"

#include "gui/Cp1250Codec.h"
#include "menu/TMenuFile.h"

#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelmo::editor {

namespace {

// A node of the menu tree keeps only what it stands for: a large menu has a node for each of its tens of thousands
// of items. Its text is its object's title, converted when the view asks for it; a text set on the node that the
// title does not hold (the root's file name, a title being edited or given a hot key, until it is committed) is kept
// in the item's own data until the title holds it too. A start or exit item's node keeps its text always. The kind and
// state image fill the room the base leaves free at its end, so that a node is no larger than the base and the object's
// address.
class MenuNodeItem : public QTreeWidgetItem {
public:
    MenuNodeItem(MenuTreeNodes::NodeKind nodeKind, const void* nodeObject)
        : QTreeWidgetItem(UserType), kind(static_cast<std::uint8_t>(nodeKind)), object(nodeObject) {}

    MenuTreeNodes::NodeKind Kind() const { return static_cast<MenuTreeNodes::NodeKind>(kind); }

    QVariant data(int column, int role) const override {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return Text();
            case MenuTreeNodes::KindRole:
                return static_cast<int>(kind);
            case MenuTreeNodes::ObjectRole:
                return object ? QVariant::fromValue(reinterpret_cast<quintptr>(object)) : QVariant();
            case MenuTreeNodes::StateImageRole:
                return stateImage >= 0 ? QVariant(static_cast<int>(stateImage)) : QVariant();
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            // A text the title holds is the title's again: the node keeps no copy of it.
            const QString newText = value.toString();
            const bool ownText = QTreeWidgetItem::data(0, Qt::DisplayRole).isValid();
            if (object && newText == TitleText() && !Special()) {
                if (ownText)
                    QTreeWidgetItem::setData(0, Qt::DisplayRole, QVariant());
            } else if (newText != Text()) {
                QTreeWidgetItem::setData(0, Qt::DisplayRole, newText);
            }
        } else if (column == 0 && role == MenuTreeNodes::ObjectRole) {
            object = value.isValid() ? reinterpret_cast<const void*>(value.value<quintptr>()) : nullptr;
            emitDataChanged();
        } else if (column == 0 && role == MenuTreeNodes::StateImageRole) {
            stateImage = static_cast<std::int8_t>(value.isValid() ? value.toInt() : -1);
            emitDataChanged();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

    void SetStateImage(int image) { stateImage = static_cast<std::int8_t>(image); }
    // The node keeps the text it shows now as its own, whatever becomes of the title.
    void KeepText() { QTreeWidgetItem::setData(0, Qt::DisplayRole, TitleText()); }
    void Detach() { object = nullptr; }
    const void* Object() const { return object; }

private:
    QString Text() const {
        const QVariant own = QTreeWidgetItem::data(0, Qt::DisplayRole);
        return own.isValid() ? own.toString() : TitleText();
    }

    bool Special() const {
        return Kind() == MenuTreeNodes::ItemNode && object &&
               (static_cast<const menu::TDosMenuItem*>(object)->Command.Flags & menu::cfSpecial);
    }

    QString TitleText() const {
        if (!object)
            return {};
        if (Kind() == MenuTreeNodes::MenuNode)
            return gui::fromCp1250(static_cast<const menu::TDosMenu*>(object)->Title);
        if (Kind() == MenuTreeNodes::ItemNode)
            return gui::fromCp1250(static_cast<const menu::TDosMenuItem*>(object)->Title);
        return {};
    }

    std::uint8_t kind;
    std::int8_t stateImage = -1;
    const void* object;
};

const MenuNodeItem* NodeItem(const QTreeWidgetItem* node) {
    return node && node->type() == QTreeWidgetItem::UserType ? static_cast<const MenuNodeItem*>(node) : nullptr;
}

MenuNodeItem* NewNode(MenuTreeNodes::NodeKind kind, const void* object) {
    auto* node = new MenuNodeItem(kind, object);
    if (kind != MenuTreeNodes::RootNode)
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

void DetachSubtree(QTreeWidgetItem* node) {
    if (auto* item = const_cast<MenuNodeItem*>(NodeItem(node)))
        item->Detach();
    for (int i = 0; i < node->childCount(); ++i)
        DetachSubtree(node->child(i));
}

} // namespace

namespace {

QTreeWidgetItem* NewItemNode(menu::TDosMenuItem* item, int stateImage) {
    MenuNodeItem* node = NewNode(MenuTreeNodes::ItemNode, item);
    node->SetStateImage(stateImage);
    // A start or exit item keeps the text it was shown with ("<Przed wejściem>"): a save clears the title of one
    // without a command, and the tree goes on showing what it showed. Two nodes a menu.
    if (item->Command.Flags & menu::cfSpecial)
        node->KeepText();
    return node;
}

// Fills a node at a level below the root, with the menus open on the way to it. A parent takes its children
// at once and before they have children of their own: a menu of thousands of items costs one model signal,
// and nodes already in place are not walked again for every level added below them.
void FillMenuNode(QTreeWidgetItem* node, int level, std::vector<const menu::TDosMenu*>& openAbove,
                  menu::TDosMenu* dosMenu, menu::TMenuFile& file, const std::function<void()>& tooDeep) {
    node->setData(0, MenuTreeNodes::StateImageRole, 1);
    if (level > MenuTreeNodes::MaxMenuDepth) {
        tooDeep();
        return;
    }
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(dosMenu->Count()) + 2);
    const bool isButtonBar = dosMenu == file.ButtonBar.get();
    const bool isMainMenu = file.Count() > 0 && dosMenu == &file.Menu(0);
    if (!isButtonBar) {
        children << NewItemNode(dosMenu->StartItem.get(), -1);
        if (!isMainMenu)
            children << NewItemNode(dosMenu->ExitItem.get(), -1);
    }
    std::vector<std::pair<QTreeWidgetItem*, menu::TDosMenu*>> submenus;
    for (std::size_t i = 0; i < dosMenu->Count(); ++i) {
        menu::TDosMenuItem& item = dosMenu->Item(i);
        if (!(item.Command.Flags & menu::cfSubMenu)) {
            children << NewItemNode(&item, 3);
            continue;
        }
        item.SubMenu = file.FindMenu(item.Command.Text());
        QTreeWidgetItem* child = NewItemNode(&item, -1);
        children << child;
        if (item.SubMenu)
            submenus.emplace_back(child, item.SubMenu);
    }
    node->addChildren(children);

    openAbove.push_back(dosMenu);
    for (const auto& [child, submenu] : submenus) {
        // A menu already open on the way from the root is shown as a leaf: items that open their own menu
        // would otherwise multiply the tree at every level below.
        if (std::find(openAbove.begin(), openAbove.end(), submenu) != openAbove.end()) {
            child->setData(0, MenuTreeNodes::StateImageRole, 1);
            tooDeep();
        } else {
            FillMenuNode(child, level + 1, openAbove, submenu, file, tooDeep);
        }
    }
    openAbove.pop_back();
}

} // namespace

void MenuTreeNodes::AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu, menu::TMenuFile& file,
                                 const std::function<void()>& tooDeep) {
    if (!dosMenu)
        return;
    // The menus open on the way from the root to the node.
    std::vector<const menu::TDosMenu*> openAbove;
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent()) {
        const menu::TDosMenuItem* item = Item(up);
        if (const menu::TDosMenu* shown = Menu(up))
            openAbove.insert(openAbove.begin(), shown);
        else if (item && item->SubMenu)
            openAbove.insert(openAbove.begin(), item->SubMenu);
    }
    FillMenuNode(node, Level(node), openAbove, dosMenu, file, tooDeep);
}

MenuTreeNodes::NodeKind MenuTreeNodes::Kind(const QTreeWidgetItem* node) {
    const MenuNodeItem* item = NodeItem(node);
    return item ? item->Kind() : RootNode;
}

menu::TDosMenu* MenuTreeNodes::Menu(const QTreeWidgetItem* node) {
    const MenuNodeItem* item = NodeItem(node);
    if (!item || item->Kind() != MenuNode)
        return nullptr;
    return static_cast<menu::TDosMenu*>(const_cast<void*>(item->Object()));
}

menu::TDosMenuItem* MenuTreeNodes::Item(const QTreeWidgetItem* node) {
    const MenuNodeItem* item = NodeItem(node);
    if (!item || item->Kind() != ItemNode)
        return nullptr;
    return static_cast<menu::TDosMenuItem*>(const_cast<void*>(item->Object()));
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

QTreeWidgetItem* MenuTreeNodes::NewRoot(const QString& text) {
    MenuNodeItem* root = NewNode(RootNode, nullptr);
    root->setText(0, text);
    return root;
}

QTreeWidgetItem* MenuTreeNodes::AddMenu(QTreeWidgetItem* parent, menu::TDosMenu* menu) {
    MenuNodeItem* node = NewNode(MenuNode, menu);
    parent->addChild(node);
    return node;
}

QTreeWidgetItem* MenuTreeNodes::AddItem(QTreeWidgetItem* parent, menu::TDosMenuItem* item, int stateImage,
                                        QTreeWidgetItem* before) {
    QTreeWidgetItem* node = NewItemNode(item, stateImage);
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
    // The nodes go with their references; nothing reads a node while the tree deletes it.
    tree->clear();
}

bool MenuTreeNodes::IsWithin(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
    for (const QTreeWidgetItem* up = node; up; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

} // namespace kelmo::editor
