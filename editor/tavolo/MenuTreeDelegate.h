#pragma once
// Paints the menu tree's nodes: the image follows the model at every paint (so a repaint is enough after
// a label or a right changed), and an expanded node that is not selected is bold. Its in-place editor
// takes no more than a title can hold, and can be ended from outside with what it shows.

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QTreeView;

namespace kelmo::editor {

class MenuTreeDelegate : public QStyledItemDelegate {
public:
    using IconProvider = std::function<QIcon(const QModelIndex& index)>;
    // Titles hold at most this many characters in a menu file.
    static constexpr int MaxTitleLength = 255;

    MenuTreeDelegate(QTreeView* view, IconProvider icons);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Ends an open in-place edit, keeping what its editor shows; answers whether one was open.
    bool CommitOpenEditor();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTreeView* view;
    IconProvider icons;
    mutable QPointer<QWidget> openEditor;
};

} // namespace kelmo::editor
