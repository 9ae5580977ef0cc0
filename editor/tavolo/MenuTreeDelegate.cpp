/*
 * Sets how the menu tree draws and edits its nodes. createEditor caps the line edit at
 * MaxTitleLength and remembers the editor, so CommitOpenEditor can end the edit from outside.
 * initStyleOption asks the icon provider for each node's image on every paint.
 */
#include "editor/tavolo/MenuTreeDelegate.h"
#include "editor/tavolo/MenuTreeIcons.h"

#include <QLineEdit>
#include <QTreeView>

namespace kelmo::editor {

MenuTreeDelegate::MenuTreeDelegate(QTreeView* treeView, IconProvider iconProvider)
    : QStyledItemDelegate(treeView), view(treeView), icons(std::move(iconProvider)) {}

QWidget* MenuTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(MaxTitleLength);
    openEditor = editor;
    return editor;
}

bool MenuTreeDelegate::CommitOpenEditor() {
    QWidget* editor = openEditor.data();
    if (!editor)
        return false;
    // The pointer is cleared before the signals go out, so a later call while this editor closes
    // reports none open.
    openEditor.clear();
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void MenuTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (icons) {
        option->icon = icons(index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        // The width is two 16-pixel images plus a 2-pixel gap (34), so the state image and the
        // image both fit.
        option->decorationSize = QSize(MenuNodeIconWidth, TreeImageSize);
    }
    // A leaf counts as open for the view once every node was opened; it is no open node to the user.
    if (view->isExpanded(index) && index.model()->hasChildren(index) && !option->state.testFlag(QStyle::State_Selected))
        option->font.setBold(true);
}

} // namespace kelmo::editor
