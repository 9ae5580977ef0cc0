/*
 * Rewords and sizes the file list of a non-native file dialog. fitFileDialog enlarges the dialog,
 * sets a FileSizeDelegate on the detail view's size column and sets how each column resizes. The
 * delegate then asks fileSizeText for the text of each file row.
 */
#include "gui/FileDialogLook.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace kelmo::gui {

namespace {

constexpr qint64 KiB = 1024;
constexpr int SizeColumn = 1;
constexpr QSize InitialSize(760, 460);

} // namespace

QString fileSizeText(qint64 bytes) {
    // Negative sizes and anything from 1024 up take the locale's short form; only 0 to 1023 get
    // the Polish forms.
    if (bytes >= KiB || bytes < 0)
        return QLocale().formattedDataSize(bytes);
    const qint64 tens = bytes % 100;
    const qint64 ones = bytes % 10;
    // Example: 22 has ones 2 and tens 22, so "bajty"; 112 has tens 12, so "bajtów"; 1 is "bajt"; 0
    // and 5 fall to "bajtów".
    const char* unit = bytes == 1 ? "bajt" : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "bajty" : "bajtów";
    return QString::number(bytes) + " " + QString::fromUtf8(unit);
}

QString FileSizeDelegate::shownText(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void FileSizeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
    // Directory rows keep the base text, and so does a row from any model that is not a
    // QFileSystemModel.
    if (files && !files->isDir(index))
        option->text = fileSizeText(files->size(index));
}

void fitFileDialog(QFileDialog& dialog) {
    dialog.resize(dialog.size().expandedTo(InitialSize));
    // The name takes what is left; size, type and date are never cut (a width kept by an earlier dialog included).
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->setItemDelegateForColumn(SizeColumn, new FileSizeDelegate(details));
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

} // namespace kelmo::gui
