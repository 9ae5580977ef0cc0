/*
 * Paints each overview tile from the model's roles. The thumbnail is drawn at its fixed size one
 * margin in from the top-left, with a bold station name and a status line below it, and the
 * visiting frame and the focus rectangle are drawn on top. sizeHint and paint both derive the
 * layout from model.ThumbnailSize and the option's font height, so the painted content fills the
 * hinted cell.
 */
#include "terminal/telark/TTileDelegate.h"

#include "terminal/overview/TStationTile.h"
#include "terminal/telark/TOverviewModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace kelmo::terminal {

namespace {
// The gap around the picture and between the picture and the text.
constexpr int Margin = 6;
// Pen width of the frame around the visited station's picture.
constexpr int Frame = 3;
constexpr qreal DimmedOpacity = 0.4;

// The conditions whose status line is painted in red.
bool Failed(TTileCondition condition) {
    return condition == TTileCondition::NeedsPassword || condition == TTileCondition::Refused ||
           condition == TTileCondition::Lost || condition == TTileCondition::Stopped;
}
} // namespace

TTileDelegate::TTileDelegate(const TOverviewModel& tiles, QObject* parent)
    : QStyledItemDelegate(parent), model(tiles) {}

QSize TTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QSize picture = model.ThumbnailSize();
    const int lines = 2 * option.fontMetrics.height();
    // Width is the picture plus a margin on each side. Height adds two text lines and three
    // margins: above the picture, between picture and text, and below. For example a 320x200
    // thumbnail with a 15-pixel font gives 332x248, the same for every tile because the index is
    // not used.
    return QSize(picture.width() + 2 * Margin, picture.height() + lines + 3 * Margin);
}

void TTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QRect cell = option.rect;
    const QPalette& palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QSize pictureSize = model.ThumbnailSize();
    const QRect picture(cell.left() + Margin, cell.top() + Margin, pictureSize.width(), pictureSize.height());
    // The background around the picture only: a tile is repainted whenever its station's screen changes.
    const QColor background = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    // Four strips: a top band, left and right of the picture, and everything below it including
    // the text area. Both branches below cover the picture rectangle itself.
    painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), Margin), background);
    painter->fillRect(QRect(cell.left(), picture.top(), Margin, picture.height()), background);
    painter->fillRect(QRect(picture.right() + 1, picture.top(), cell.right() - picture.right(), picture.height()),
                      background);
    painter->fillRect(QRect(cell.left(), picture.bottom() + 1, cell.width(), cell.bottom() - picture.bottom()),
                      background);

    const auto condition = static_cast<TTileCondition>(index.data(TOverviewModel::ConditionRole).toInt());
    const QImage image = index.data(TOverviewModel::ThumbnailRole).value<QImage>();
    // Only live and captured screens are drawn at full strength.
    if (condition == TTileCondition::Live || condition == TTileCondition::Captured) {
        painter->drawImage(picture.topLeft(), image);
    } else {
        // A screen that no longer follows its station shows faded.
        painter->fillRect(picture, Qt::black);
        // The black beneath the partly transparent image darkens it. Opacity goes back to 1.0 so
        // the frame and text are drawn opaque.
        painter->setOpacity(DimmedOpacity);
        painter->drawImage(picture.topLeft(), image);
        painter->setOpacity(1.0);
    }
    if (index.data(TOverviewModel::VisitingRole).toBool()) {
        painter->setPen(QPen(palette.color(QPalette::Highlight), Frame));
        // The rectangle is inset so the 3-pixel pen stays inside the picture.
        painter->drawRect(picture.adjusted(1, 1, -2, -2));
    }

    const QColor text = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    const int lineHeight = option.fontMetrics.height();
    // The first text line starts one margin below the picture, and the second is one line height
    // lower.
    QRect line(picture.left(), picture.bottom() + Margin, picture.width(), lineHeight);
    QFont nameFont = option.font;
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(text);
    painter->drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, line.width()));
    line.translate(0, lineHeight);
    painter->setFont(option.font);
    // A failed status is red only when the tile is not selected; a selected tile keeps the
    // highlighted-text colour so the text stays readable on the highlight.
    painter->setPen(Failed(condition) && !selected ? QColor(0xC0, 0x10, 0x10) : text);
    painter->drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        option.fontMetrics.elidedText(index.data(TOverviewModel::StatusRole).toString(), Qt::ElideRight, line.width()));

    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies the base option's state, palette and rect into the focus option before its rect
        // and background are overridden.
        focus.QStyleOption::operator=(option);
        focus.rect = cell.adjusted(1, 1, -1, -1);
        focus.backgroundColor = background;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    // Undoes the font, pen and opacity changes before the view paints the next item.
    painter->restore();
}

} // namespace kelmo::terminal
