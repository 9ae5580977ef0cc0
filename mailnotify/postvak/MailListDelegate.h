#pragma once
// Draws a row of the new-message list split by the header's sections: the paper clip (when the message
// has attachments) and the envelope, then the date, the sender and the subject; unread messages in bold.

#include <QStyledItemDelegate>

class QHeaderView;

namespace kelmo::mailnotify {

// What each row of the list carries besides its summary line.
enum MailRowRole {
    SentRole = Qt::UserRole + 1,
    FromRole,
    SubjectRole,
    UnreadRole,
    AttachmentsRole,
};

inline constexpr int MailRowHeight = 16;
inline constexpr int MailRowExtent = 400; // the list scrolls sideways below this width

class MailListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MailListDelegate(QHeaderView& header, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QHeaderView& header;
};

} // namespace kelmo::mailnotify
