#include "terminal/telark/TDownload_Dlg.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmo::terminal {

namespace {
constexpr int NameRole = Qt::UserRole;

QString SettingsKey() {
    return QStringLiteral("Download/FDstDir");
}
} // namespace

TDownload_Dlg::TDownload_Dlg(QWidget* parent)
    : QDialog(parent), FSrcDir(new QLineEdit(this)), Files(new QTreeWidget(this)), FDstDir(new QLineEdit(this)),
      FDstDirBrowse(new QToolButton(this)) {
    setWindowTitle(QStringLiteral("Odczyt z serwera...."));
    FSrcDir->setReadOnly(true);
    FSrcDir->setObjectName(QStringLiteral("FSrcDir"));
    Files->setObjectName(QStringLiteral("Files"));
    Files->setRootIsDecorated(false);
    Files->setSelectionBehavior(QAbstractItemView::SelectRows);
    Files->setHeaderLabels({QStringLiteral("Nazwa pliku"), QStringLiteral("Wielkość"), QStringLiteral("Utworzony..."),
                            QStringLiteral("Właściciel...")});
    for (const auto& [column, width] : {std::pair{0, 100}, {1, 70}, {2, 100}, {3, 90}})
        Files->setColumnWidth(column, width);
    Files->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Files->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    Files->setMinimumWidth(380);
    connect(Files, &QTreeWidget::itemDoubleClicked, this, &TDownload_Dlg::accept);
    FDstDir->setReadOnly(true); // filled only through the folder browser
    FDstDir->setObjectName(QStringLiteral("FDstDir"));
    FDstDirBrowse->setText(QStringLiteral("..."));
    connect(FDstDirBrowse, &QToolButton::clicked, this, &TDownload_Dlg::BrowseDestination);
    FDstDir->setText(QSettings(QStringLiteral("Kelmo"), QStringLiteral("Telark")).value(SettingsKey()).toString());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Katalog:"), this));
    layout->addWidget(FSrcDir);
    layout->addWidget(Files, 1);
    layout->addWidget(new QLabel(QStringLiteral("Katalog docelowy:"), this));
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
    FSrcDir->setText(gui::fromCp1250(listing.directory));
    Files->clear();
    for (const TListingRow& row : listing.rows) {
        auto* item = new QTreeWidgetItem(Files, {gui::fromCp1250(row.name), gui::fromCp1250(row.size),
                                                 gui::fromCp1250(row.created), gui::fromCp1250(row.owner)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, NameRole, QByteArray(row.name.data(), static_cast<qsizetype>(row.name.size())));
    }
}

std::string TDownload_Dlg::SelectedName() const {
    const QTreeWidgetItem* item = Files->currentItem();
    if (item == nullptr || !item->isSelected())
        return {};
    return item->data(0, NameRole).toByteArray().toStdString();
}

void TDownload_Dlg::BrowseDestination() {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Directory;
    request.title = QStringLiteral("Katalog docelowy:");
    request.directory = FDstDir->text().isEmpty() ? QStringLiteral(".") : FDstDir->text();
    if (const auto answer = gui::prompt().file(request); answer && !answer->file().isEmpty())
        FDstDir->setText(answer->file());
}

void TDownload_Dlg::accept() {
    QSettings(QStringLiteral("Kelmo"), QStringLiteral("Telark")).setValue(SettingsKey(), FDstDir->text());
    QDialog::accept();
}

} // namespace kelmo::terminal
