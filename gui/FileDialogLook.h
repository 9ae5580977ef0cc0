#pragma once
// How the suite's file dialogs show files: sizes in Polish ("486 bajtów", "1 bajt", "22 bajty") and the detail
// view's columns wide enough for what they hold, whatever width an earlier dialog left them.

#include <QString>
#include <QStyledItemDelegate>
#include <QtGlobal>

class QFileDialog;

namespace kelmo::gui {

// A file's size as the dialogs show it: bytes with the Polish plural below one KiB, the locale's short form above.
QString fileSizeText(qint64 bytes);

// The painter of a dialog's size column. The dialog's own model words a size in bytes with one form whatever the
// number ("486 bajty"); this one words it again. (A proxy model in front of the dialog's model could do it too,
// but the dialog then takes typed names for other files.)
class FileSizeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // What the column shows for a row of the dialog's model.
    QString shownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives a non-native dialog these sizes (in its detail view) and fitting columns; call before it is shown.
void fitFileDialog(QFileDialog& dialog);

} // namespace kelmo::gui
