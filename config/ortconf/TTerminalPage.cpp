/*
 * Edits the terminal module's settings file on the selected server: the download and upload
 * folders, the password and the list of stations. ReadTerminalSettings loads the file into the
 * controls and remembers the connection, which the folder browser needs. If the file cannot be
 * read, every editor is disabled and a note explains why. User edits set the modified flag, and
 * ModifiedChanged tells the window. WriteTerminalSettings writes the file only when something was
 * modified and the file could be read. It starts from the settings as read and replaces only the
 * values this page edits.
 */
#include "config/ortconf/TTerminalPage.h"

#include "config/ConfigError.h"
#include "config/ortconf/TKWSStationDlg.h"
#include "config/ortconf/TShellPages.h"
#include "config/server/ServerFiles.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "netware/widgets/TSelectServerDlg.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace kelmo::config {

namespace {

QToolButton* SmallButton(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(hint); // not its symbol
    return button;
}

QLineEdit* Edit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The explanatory page is placed inside this widget with no margins, so this widget looks like the
// other MakePage pages.
TTerminalPage::TTerminalPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TerminalPage"));
    QWidget* page = MakePage(this, QStringLiteral("Ustawienia modułu Morvane na serwerze: katalogi wymiany plików, "
                                                  "hasło dostępu i stacje, które można przejąć zdalnie."));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    note = new QLabel(page);
    note->setObjectName(QStringLiteral("TerminalNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: darkred"));
    note->hide();
    layout->addWidget(note);

    download = Edit(QStringLiteral("Download"), page);
    upload = Edit(QStringLiteral("Upload"), page);
    password = Edit(QStringLiteral("Password"), page);
    password->setEchoMode(QLineEdit::Password);
    const QString browseHint = QStringLiteral("Wskaż katalog na serwerze");
    downloadButton = SmallButton(QStringLiteral("DownloadDirBtn"), QStringLiteral("..."), browseHint, page);
    uploadButton = SmallButton(QStringLiteral("UploadDirBtn"), QStringLiteral("..."), browseHint, page);
    auto withButton = [](QLineEdit* edit, QToolButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        return row;
    };
    // A row of an edit and its button has no label of its own for a screen reader: each is named.
    download->setAccessibleName(QStringLiteral("Katalog pobierania (download)"));
    upload->setAccessibleName(QStringLiteral("Katalog wysyłania (upload)"));
    downloadButton->setAccessibleName(QStringLiteral("Wskaż katalog pobierania"));
    uploadButton->setAccessibleName(QStringLiteral("Wskaż katalog wysyłania"));
    auto* form = new QFormLayout;
    // The form's row labels are the edits' accessible names, so the visible and spoken names stay
    // the same.
    form->addRow(download->accessibleName(), withButton(download, downloadButton));
    form->addRow(upload->accessibleName(), withButton(upload, uploadButton));
    form->addRow(QStringLiteral("Hasło"), password);
    layout->addLayout(form);

    list = new QTreeWidget(page);
    list->setObjectName(QStringLiteral("Stations"));
    list->setAccessibleName(QStringLiteral("Stacje"));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Adres IPX"), QStringLiteral("Opis")});
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Adding and deleting stations work both from the list's context menu and from the + and -
    // buttons below it; both routes run the same handlers.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* add = new QAction(QStringLiteral("Dodaj"), list);
    add->setObjectName(QStringLiteral("Dodaj1"));
    auto* remove = new QAction(QStringLiteral("Skasuj"), list);
    remove->setObjectName(QStringLiteral("Skasuj1"));
    list->addActions({add, remove});
    auto* addButton = SmallButton(QStringLiteral("AddStationBtn"), QStringLiteral("+"),
                                  QStringLiteral("Dodaj nową stację do listy"), page);
    auto* removeButton = SmallButton(QStringLiteral("DeleteStationBtn"), QStringLiteral("-"),
                                     QStringLiteral("Usuń stację z listy"), page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    layout->addWidget(list);
    layout->addLayout(buttons);

    // These are the controls that showUnreadable switches on or off together.
    editors = {download, downloadButton, upload, uploadButton, password, list, addButton, removeButton};

    // Each folder with its button, then the password: the order the fields are read in.
    setTabOrder(download, downloadButton);
    setTabOrder(downloadButton, upload);
    setTabOrder(upload, uploadButton);
    setTabOrder(uploadButton, password);
    setTabOrder(password, list);
    setTabOrder(list, addButton);
    setTabOrder(addButton, removeButton);

    connect(add, &QAction::triggered, this, &TTerminalPage::addStation);
    connect(addButton, &QToolButton::clicked, this, &TTerminalPage::addStation);
    connect(remove, &QAction::triggered, this, &TTerminalPage::deleteStation);
    connect(removeButton, &QToolButton::clicked, this, &TTerminalPage::deleteStation);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &TTerminalPage::changeStation);
    for (QLineEdit* edit : {download, upload, password})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // Loading values from the file runs under the showing flag, so only the user's typing
            // marks the page as modified.
            if (!showing)
                setModified(true);
        });
    connect(downloadButton, &QToolButton::clicked, this, [this] { chooseDirectory(download); });
    connect(uploadButton, &QToolButton::clicked, this, [this] { chooseDirectory(upload); });
}

void TTerminalPage::chooseDirectory(QLineEdit* edit) {
    // The connection is 0 until ReadTerminalSettings has run, and the server's folder browser
    // cannot open without one.
    if (connection == 0)
        return;
    // The current folder is passed to the dialog as CP1250, and its answer replaces the edit's
    // text.
    edit->setText(gui::fromCp1250(netware::TSelectServerDlg::Execute(connection, gui::toCp1250(edit->text()), this)));
}

void TTerminalPage::ReadTerminalSettings(netware::NWConnRef ref, const std::string& server) {
    connection = ref;
    // Clearing the controls under the showing flag keeps the clearing from marking the page
    // modified. The settings are reset first so that defaults are shown if the file is missing or
    // fails to read.
    showing = true;
    list->clear();
    download->clear();
    upload->clear();
    password->clear();
    settings = {};
    const std::string unc = TerminalSettingsUnc(server);
    QString failure;
    try {
        const std::string path = HostPathOf(unc);
        std::error_code noFile;
        // A missing file is not a failure: the defaults stay in place and the page can still be
        // edited. The error_code overload of symlink_status does not throw, so only reading the
        // file can throw here.
        if (std::filesystem::symlink_status(path, noFile).type() != std::filesystem::file_type::not_found)
            settings = ReadTerminalSettingsFile(path);
    } catch (const EFileUnreadable& error) {
        // EFileUnreadable is caught before std::exception so that its own cause text is shown
        // instead of what().
        failure = QString::fromUtf8(error.cause);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A non-empty failure text disables the editors and shows the note. An empty text re-enables
    // the editors and hides the note left from a server read earlier.
    showUnreadable(failure.isEmpty() ? QString()
                                     : QStringLiteral("Nie można odczytać pliku %1: %2.\nUstawień nie można zmienić: "
                                                      "zapis zastąpiłby całą zawartość pliku.")
                                           .arg(gui::fromCp1250(unc), failure));
    download->setText(gui::fromCp1250(settings.download));
    upload->setText(gui::fromCp1250(settings.upload));
    password->setText(gui::fromCp1250(settings.password));
    for (const TTerminalStation& station : settings.Stations())
        addRow(station);
    showing = false;
    // Called even when nothing changed, so the window hears that the settings just read are
    // unmodified.
    setModified(false);
}

void TTerminalPage::showUnreadable(const QString& why) {
    unreadable = !why.isEmpty();
    for (QWidget* editor : editors)
        editor->setEnabled(!unreadable);
    note->setText(why);
    note->setVisible(unreadable);
}

bool TTerminalPage::WriteTerminalSettings(const std::string& server) {
    // An unreadable file is never written, because saving would replace everything in the file
    // with values that were never read.
    if (!modified || unreadable)
        return true;
    // The copy carries over any part of the settings read from the file that this page does not
    // edit. The stations are replaced by the list in its current row order.
    TTerminalSettings written = settings;
    written.download = gui::toCp1250(download->text());
    written.upload = gui::toCp1250(upload->text());
    written.password = gui::toCp1250(password->text());
    written.SetStations(listedStations());
    try {
        WriteServerFile(TerminalSettingsUnc(server), FormatTerminalSettings(written));
    } catch (const std::exception& error) {
        gui::showError(QStringLiteral("Nie można zapisać pliku %1\r%2")
                           .arg(gui::fromCp1250(TerminalSettingsUnc(server)), QString::fromUtf8(error.what())));
        // On failure, settings and the modified flag are left as they were, so the changes stay
        // pending for another try.
        return false;
    }
    settings = written;
    setModified(false);
    return true;
}

void TTerminalPage::addStation() {
    if (unreadable)
        return;
    TTerminalStation station;
    if (!TKWSStationDlg(this).Execute(station))
        return;
    // The new row becomes the current item, so the next delete acts on it.
    list->setCurrentItem(addRow(station));
    setModified(true);
}

void TTerminalPage::deleteStation() {
    QTreeWidgetItem* item = list->currentItem();
    if (item == nullptr || unreadable)
        return;
    if (gui::ask(gui::PromptKind::Confirmation, QStringLiteral("Czy chcesz skasować stację z listy?"),
                 gui::PromptButton::Yes | gui::PromptButton::No) != gui::PromptButton::Yes)
        return;
    // Deleting a QTreeWidgetItem also removes it from the tree.
    delete item;
    setModified(true);
}

void TTerminalPage::changeStation(QTreeWidgetItem* item) {
    if (item == nullptr || unreadable)
        return;
    const QString address = item->text(0);
    // The address column is split at its first comma into network and node. For example,
    // "00000001,00A0C9000001" gives network "00000001" and node "00A0C9000001". With no comma, the
    // whole text becomes the network and the node stays empty.
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    TTerminalStation station;
    station.network = address.left(comma).toStdString();
    station.node = comma < 0 ? std::string() : address.mid(comma + 1).toStdString();
    station.description = gui::toCp1250(item->text(1));
    if (!TKWSStationDlg(this).Execute(station))
        return;
    showRow(item, station);
    setModified(true);
}

void TTerminalPage::setModified(bool on) {
    modified = on;
    // Emitted on every call, even when the flag already had this value.
    emit ModifiedChanged();
}

QTreeWidgetItem* TTerminalPage::addRow(const TTerminalStation& station) {
    auto* item = new QTreeWidgetItem(list);
    showRow(item, station);
    return item;
}

void TTerminalPage::showRow(QTreeWidgetItem* item, const TTerminalStation& station) {
    // The address text is built by Address(). changeStation and listedStations split it at the
    // first comma to get the network and node back.
    item->setText(0, QString::fromStdString(station.Address()));
    item->setText(1, gui::fromCp1250(station.description));
}

// The stations are returned in the list's row order, each row split at its first comma as in
// changeStation. This is the list that WriteTerminalSettings saves.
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
