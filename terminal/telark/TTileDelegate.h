#pragma once
// Draws one tile of the station overview: the station's thumbnail (dimmed when it is not current), its name and a
// line that says how it is doing, in red when the station failed.

#include <QStyledItemDelegate>

namespace kelmo::terminal {

class TOverviewModel;

class TTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TTileDelegate(const TOverviewModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TOverviewModel& model;
};

} // namespace kelmo::terminal
