/*
 * Paints each row of the message list as if it had columns. It walks the sections of the separate
 * header view it is given and draws the matching piece of the row in each. The row's values come
 * from the MailRowRole data set on the item. sizeHint fixes the row width, so the list scrolls
 * sideways together with the header.
 */
#include "mailnotify/postvak/MailListDelegate.h"

#include "mailnotify/postvak/MailImages.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

namespace kelmo::mailnotify {

MailListDelegate::MailListDelegate(QHeaderView& headerView, QObject* parent)
    : QStyledItemDelegate(parent), header(headerView) {}

// Rows are MailRowExtent wide and at least 16 high; a font 20 pixels tall makes them 22.
QSize MailListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Fonts larger than the one the rows were laid out for would be clipped at 16 pixels.
    return {MailRowExtent, std::max(MailRowHeight, option.fontMetrics.height() + 2)};
}

void MailListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // save and restore keep the font, pen and clip changes from reaching the next item's painting.
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    const QBrush background = selected ? palette.highlight() : palette.base();
    const QColor textColor = (selected ? palette.highlightedText() : palette.text()).color();
    QFont font = option.font;
    font.setBold(index.data(UnreadRole).toBool());
    painter->setFont(font);

    // texts is indexed by section number; index 0 stays empty because section 0 holds pictures.
    const QStringList texts{QString(), index.data(SentRole).toString(), index.data(FromRole).toString(),
                            index.data(SubjectRole).toString()};
    int left = option.rect.left();
    // Sections are taken by logical index and laid out left to right from the row's left edge.
    for (int section = 0; section < header.count(); ++section) {
        const int width = header.sectionSize(section);
        const QRect cell(left, option.rect.top(), width, option.rect.height());
        left += width;
        painter->fillRect(cell, background);
        // Clipping keeps long text and pictures inside their cell; it is switched off before the
        // next cell.
        painter->setClipRect(cell);
        if (section == 0) {
            int x = cell.left() + 2;
            // The 16-pixel images are centred vertically: a 22-pixel row puts them 3 pixels down.
            const int y = cell.top() + (cell.height() - 16) / 2;
            if (index.data(AttachmentsRole).toBool())
                painter->drawPixmap(x, y, PaperClipImage());
            // The envelope always sits 17 pixels after the clip's place, whether or not the clip
            // was drawn.
            x += 17;
            painter->drawPixmap(x, y, EnvelopeImage());
        } else if (section < texts.size()) {
            painter->setPen(textColor);
            painter->drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              texts[section]);
        }
        painter->setClipping(false);
    }
    // Space right of the last section is filled so that the background covers the whole row.
    // rect.right() is inclusive, hence the +1.
    if (left < option.rect.right())
        painter->fillRect(QRect(left, option.rect.top(), option.rect.right() - left + 1, option.rect.height()),
                          background);
    painter->restore();
}

} // namespace kelmo::mailnotify
