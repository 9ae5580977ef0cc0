#include "editor/tavolo/MenuTreeDelegate.h"
#include "editor/tavolo/MenuTreeIcons.h"

#include <QTreeView>

namespace kelmo::editor {

MenuTreeDelegate::MenuTreeDelegate(QTreeView* treeView, IconProvider iconProvider)
    : QStyledItemDelegate(treeView), view(treeView), icons(std::move(iconProvider)) {}

void MenuTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (icons) {
        option->icon = icons(index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(MenuNodeIconWidth, TreeImageSize);
    }
    if (view->isExpanded(index) && !option->state.testFlag(QStyle::State_Selected))
        option->font.setBold(true);
}

} // namespace kelmo::editor
