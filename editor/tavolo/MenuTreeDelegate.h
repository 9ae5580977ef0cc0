#pragma once
// Paints the menu tree's nodes: the image follows the model at every paint (so a repaint is enough after
// a label or a right changed), and an expanded node that is not selected is bold.

#include <QStyledItemDelegate>
#include <functional>

class QTreeView;

namespace kelmo::editor {

class MenuTreeDelegate : public QStyledItemDelegate {
public:
    using IconProvider = std::function<QIcon(const QModelIndex& index)>;
    MenuTreeDelegate(QTreeView* view, IconProvider icons);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTreeView* view;
    IconProvider icons;
};

} // namespace kelmo::editor
