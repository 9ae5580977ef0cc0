#include "config/ortconf/TTerminalPage.h"

#include "config/ortconf/TKWSStationDlg.h"
#include "config/ortconf/TShellPages.h"
#include "config/server/ServerFiles.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmo::config {

namespace {

QToolButton* SmallButton(const QString& text, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

TTerminalPage::TTerminalPage(QWidget* parent) : QWidget(parent) {
    QWidget* page = MakePage(this, QStringLiteral("Ustawienia modułu Morvane na serwerze: katalogi wymiany plików, "
                                                  "hasło dostępu i stacje, które można przejąć zdalnie."));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());

    download = new QLineEdit(page);
    upload = new QLineEdit(page);
    password = new QLineEdit(page);
    password->setEchoMode(QLineEdit::Password);
    downloadButton = SmallButton(QStringLiteral("..."), QStringLiteral("Wskaż katalog na serwerze"), page);
    uploadButton = SmallButton(QStringLiteral("..."), QStringLiteral("Wskaż katalog na serwerze"), page);
    auto withButton = [](QLineEdit* edit, QToolButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        button->hide();
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Katalog pobierania (download)"), withButton(download, downloadButton));
    form->addRow(QStringLiteral("Katalog wysyłania (upload)"), withButton(upload, uploadButton));
    form->addRow(QStringLiteral("Hasło"), password);
    layout->addLayout(form);

    list = new QTreeWidget(page);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Adres IPX"), QStringLiteral("Opis")});
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* add = new QAction(QStringLiteral("Dodaj"), list);
    auto* remove = new QAction(QStringLiteral("Skasuj"), list);
    list->addActions({add, remove});
    auto* addButton = SmallButton(QStringLiteral("+"), QStringLiteral("Dodaj nową stację do listy"), page);
    auto* removeButton = SmallButton(QStringLiteral("-"), QStringLiteral("Usuń stację z listy"), page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    layout->addWidget(list);
    layout->addLayout(buttons);

    EditStation = [this](TTerminalStation& station) { return TKWSStationDlg(this).Execute(station); };
    connect(add, &QAction::triggered, this, &TTerminalPage::AddStation);
    connect(addButton, &QToolButton::clicked, this, &TTerminalPage::AddStation);
    connect(remove, &QAction::triggered, this, &TTerminalPage::DeleteStation);
    connect(removeButton, &QToolButton::clicked, this, &TTerminalPage::DeleteStation);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &TTerminalPage::ChangeStation);
    for (QLineEdit* edit : {download, upload, password})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!showing)
                setModified(true);
        });
    auto choose = [this](QLineEdit* edit) {
        if (ChooseDirectory)
            edit->setText(ChooseDirectory(edit->text()));
    };
    connect(downloadButton, &QToolButton::clicked, this, [choose, this] { choose(download); });
    connect(uploadButton, &QToolButton::clicked, this, [choose, this] { choose(upload); });
}

void TTerminalPage::SetChooseDirectory(std::function<QString(const QString&)> choose) {
    ChooseDirectory = std::move(choose);
    downloadButton->setVisible(static_cast<bool>(ChooseDirectory));
    uploadButton->setVisible(static_cast<bool>(ChooseDirectory));
}

void TTerminalPage::ReadTerminalSettings(const std::string& server) {
    showing = true;
    list->clear();
    download->clear();
    upload->clear();
    password->clear();
    settings = {};
    try {
        settings = ReadTerminalSettingsFile(HostPathOf(TerminalSettingsUnc(server)));
    } catch (const std::exception&) {
        // A missing or unreadable file shows an empty page.
    }
    download->setText(gui::fromCp1250(settings.download));
    upload->setText(gui::fromCp1250(settings.upload));
    password->setText(gui::fromCp1250(settings.password));
    for (const TTerminalStation& station : settings.Stations())
        addRow(station);
    showing = false;
    setModified(false);
}

bool TTerminalPage::WriteTerminalSettings(const std::string& server) {
    if (!modified)
        return true;
    TTerminalSettings written = settings;
    written.download = gui::toCp1250(download->text());
    written.upload = gui::toCp1250(upload->text());
    written.password = gui::toCp1250(password->text());
    written.SetStations(listedStations());
    try {
        WriteTerminalSettingsFile(HostPathOf(TerminalSettingsUnc(server)), written);
    } catch (const std::exception& error) {
        gui::showError(QStringLiteral("Nie można zapisać pliku %1\r%2")
                           .arg(gui::fromCp1250(TerminalSettingsUnc(server)), QString::fromUtf8(error.what())));
        return false;
    }
    settings = written;
    setModified(false);
    return true;
}

void TTerminalPage::AddStation() {
    TTerminalStation station;
    if (!EditStation || !EditStation(station))
        return;
    list->setCurrentItem(addRow(station));
    setModified(true);
}

void TTerminalPage::DeleteStation() {
    QTreeWidgetItem* item = list->currentItem();
    if (item == nullptr)
        return;
    if (gui::ask(gui::PromptKind::Confirmation, QStringLiteral("Czy chcesz skasować stację z listy?"),
                 gui::PromptButton::Yes | gui::PromptButton::No) != gui::PromptButton::Yes)
        return;
    delete item;
    setModified(true);
}

void TTerminalPage::ChangeStation(QTreeWidgetItem* item) {
    if (item == nullptr || !EditStation)
        return;
    const QString address = item->text(0);
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    TTerminalStation station;
    station.network = address.left(comma).toStdString();
    station.node = comma < 0 ? std::string() : address.mid(comma + 1).toStdString();
    station.description = gui::toCp1250(item->text(1));
    if (!EditStation(station))
        return;
    showRow(item, station);
    setModified(true);
}

void TTerminalPage::setModified(bool on) {
    modified = on;
    emit ModifiedChanged();
}

QTreeWidgetItem* TTerminalPage::addRow(const TTerminalStation& station) {
    auto* item = new QTreeWidgetItem(list);
    showRow(item, station);
    return item;
}

void TTerminalPage::showRow(QTreeWidgetItem* item, const TTerminalStation& station) {
    item->setText(0, QString::fromStdString(station.Address()));
    item->setText(1, gui::fromCp1250(station.description));
}

std::vector<TTerminalStation> TTerminalPage::listedStations() const {
    std::vector<TTerminalStation> stations;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        const QString address = item->text(0);
        const qsizetype comma = address.indexOf(QLatin1Char(','));
        stations.push_back(
            {address.left(comma).toStdString(), address.mid(comma + 1).toStdString(), gui::toCp1250(item->text(1))});
    }
    return stations;
}

} // namespace kelmo::config
