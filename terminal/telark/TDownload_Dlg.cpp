/*
 * A dialog that lets the operator pick a file from a remote directory listing and a local folder
 * to save it in. Fill shows the listing's directory and rows converted from Windows-1250, while
 * the raw name bytes are kept on each row for SelectedName. It then widens the columns to fit
 * their contents. The destination folder is read from the settings when the dialog is built,
 * changes only through the folder browser, and is written back on accept, whether by OK or a
 * double-click. Destination reads an empty folder as ".", the current directory.
 */
#include "terminal/telark/TDownload_Dlg.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "terminal/telark/TelarkSettings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kelmo::terminal {

namespace {
// Data role on column 0 that holds the file name exactly as the listing sent it, apart from the
// displayed text.
constexpr int NameRole = Qt::UserRole;
// The narrowest widths of "Nazwa pliku", "Wielkość", "Utworzony..." and "Właściciel...".
constexpr std::array<int, 4> DesignedWidths = {100, 70, 100, 90};
} // namespace

TDownload_Dlg::TDownload_Dlg(QWidget* parent)
    : QDialog(parent), FSrcDir(new QLineEdit(this)), Files(new QTreeWidget(this)), FDstDir(new QLineEdit(this)),
      FDstDirBrowse(new QToolButton(this)) {
    setWindowTitle(QStringLiteral("Odczyt z serwera...."));
    setObjectName(QStringLiteral("TDownload_Dlg"));
    FDstDirBrowse->setObjectName(QStringLiteral("FDstDirBrowse"));
    FSrcDir->setReadOnly(true);
    FSrcDir->setObjectName(QStringLiteral("FSrcDir"));
    Files->setObjectName(QStringLiteral("Files"));
    Files->setRootIsDecorated(false);
    Files->setSelectionBehavior(QAbstractItemView::SelectRows);
    Files->setHeaderLabels({QStringLiteral("Nazwa pliku"), QStringLiteral("Wielkość"), QStringLiteral("Utworzony..."),
                            QStringLiteral("Właściciel...")});
    // Columns start at their designed widths, so an empty list is laid out sensibly before any
    // Fill.
    for (int column = 0; column < 4; ++column)
        Files->setColumnWidth(column, DesignedWidths[static_cast<std::size_t>(column)]);
    // Size and creation columns are right-aligned in the header here and in every row in Fill, so
    // that numbers line up.
    Files->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Files->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    Files->setMinimumWidth(380);
    // A double-click accepts the dialog just as OK does, including saving the folder.
    connect(Files, &QTreeWidget::itemDoubleClicked, this, &TDownload_Dlg::accept);
    FDstDir->setReadOnly(true); // filled only through the folder browser
    FDstDir->setObjectName(QStringLiteral("FDstDir"));
    FDstDirBrowse->setText(QStringLiteral("..."));
    connect(FDstDirBrowse, &QToolButton::clicked, this, &TDownload_Dlg::BrowseDestination);
    // Starts from the folder saved by the last accepted dialog.
    FDstDir->setText(TelarkSettings().Get(TelarkKey::DownloadFolder).toString());

    // Every field is named by its label, for a screen reader too.
    auto* sourceLabel = new QLabel(QStringLiteral("Katalog:"), this);
    sourceLabel->setBuddy(FSrcDir);
    auto* destinationLabel = new QLabel(QStringLiteral("Katalog docelowy:"), this);
    destinationLabel->setBuddy(FDstDir);
    Files->setAccessibleName(QStringLiteral("Pliki"));
    FDstDirBrowse->setAccessibleName(QStringLiteral("Wybierz katalog docelowy"));
    FDstDirBrowse->setToolTip(FDstDirBrowse->accessibleName());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceLabel);
    layout->addWidget(FSrcDir);
    layout->addWidget(Files, 1);
    layout->addWidget(destinationLabel);
    auto* destination = new QHBoxLayout;
    destination->addWidget(FDstDir, 1);
    destination->addWidget(FDstDirBrowse);
    layout->addLayout(destination);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TDownload_Dlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TDownload_Dlg::reject);
    layout->addWidget(buttons);
}

void TDownload_Dlg::Fill(const TDirectoryListing& listing) {
    // Every shown text is decoded from Windows-1250; the bytes themselves are kept only for the
    // name.
    FSrcDir->setText(gui::fromCp1250(listing.directory));
    Files->clear();
    for (const TListingRow& row : listing.rows) {
        auto* item = new QTreeWidgetItem(Files, {gui::fromCp1250(row.name), gui::fromCp1250(row.size),
                                                 gui::fromCp1250(row.created), gui::fromCp1250(row.owner)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // SelectedName returns these stored bytes, not the decoded text shown in the column.
        item->setData(0, NameRole, QByteArray(row.name.data(), static_cast<qsizetype>(row.name.size())));
    }
    FitColumns();
}

void TDownload_Dlg::FitColumns() {
    int width = 0;
    for (int column = 0; column < 4; ++column) {
        Files->resizeColumnToContents(column);
        // Contents may widen a column but never narrow it below its designed width. For example,
        // sizes that fit in 40 px keep 70, while a 180 px name takes 180.
        const int fitted = std::max(Files->columnWidth(column), DesignedWidths[static_cast<std::size_t>(column)]);
        Files->setColumnWidth(column, fitted);
        width += fitted;
    }
    // The list shows every column without scrolling sideways.
    Files->setMinimumWidth(width + 2 * Files->frameWidth() + Files->verticalScrollBar()->sizeHint().width());
    // Lets the dialog grow to the list's new minimum width.
    adjustSize();
}

QString TDownload_Dlg::Destination() const {
    return FDstDir->text().isEmpty() ? QStringLiteral(".") : FDstDir->text();
}

std::string TDownload_Dlg::SelectedName() const {
    const QTreeWidgetItem* item = Files->currentItem();
    // A current item that is no longer selected counts as no choice, so an empty name means
    // nothing was picked.
    if (item == nullptr || !item->isSelected())
        return {};
    return item->data(0, NameRole).toByteArray().toStdString();
}

void TDownload_Dlg::BrowseDestination() {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Directory;
    request.title = QStringLiteral("Katalog docelowy");
    request.directory = FDstDir->text().isEmpty() ? QStringLiteral(".") : FDstDir->text();
    // A cancelled browser or an empty answer leaves the folder as it was.
    if (const auto answer = gui::prompt().file(request); answer && !answer->file().isEmpty())
        FDstDir->setText(answer->file());
}

void TDownload_Dlg::accept() {
    // Saved only on accept, and even when empty; cancelling leaves the stored folder untouched.
    TelarkSettings().Set(TelarkKey::DownloadFolder, FDstDir->text());
    QDialog::accept();
}

} // namespace kelmo::terminal
