/*
 * A dialog with one radio button per user source and a server list for the bindery source, layered
 * over a UserSourceChooser that holds the choice and knows which sources are enabled. A radio
 * click writes the choice into the chooser at once, and SyncFromChooser copies the chooser's state
 * back onto the buttons. Run fills the server list, syncs and shows the dialog. On OK it stores
 * the shown server; on Cancel it restores the choice held before. Each button's tag is one more
 * than its source index, and rbClick subtracts it again.
 */
#include "editor/tavolo/TSetingsForm.h"

#include "editor/tavolo/TavoloSettings.h"
#include "gui/Effects.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kelmo::editor {

namespace {

// A button's caption, object name and tooltip; a null hint leaves the button without a tooltip.
struct ButtonText {
    const char* caption;
    const char* name;
    const char* hint;
};

// In the order of the sources.
constexpr ButtonText buttonTexts[UserSourceCount] = {
    {"Plik menu", "rbMenu", "Lista użytkowników \"off-line\""},
    {"Lokalna baza (bind.dat)", "rbLocal", nullptr},
    {"Windows NT", "rbNT", "Baza serwera domeny"},
    {"IntraNetWare (NDS)", "rbNDS", "Novell NetWare w trybie NDS"},
    {"NetWare Bindery", "rbBindery", nullptr},
};

} // namespace

TSetingsForm::TSetingsForm(UserSourceChooser& sourceChooser, QWidget* parent)
    : QDialog(parent), chooser(sourceChooser) {
    setObjectName("SetingsForm");
    setWindowTitle(QString::fromUtf8("Katalog użytkowników..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SourceGroup = new QGroupBox(QString::fromUtf8(" Odczytaj dane o użytkownikach z: "));
    SourceGroup->setObjectName("SourceGroup");
    auto* groupLayout = new QVBoxLayout(SourceGroup);
    for (int source = 0; source < UserSourceCount; ++source) {
        const ButtonText& text = buttonTexts[source];
        auto* button = new QRadioButton(QString::fromUtf8(text.caption));
        button->setObjectName(text.name);
        // The tag is one more than the index, so rbNT at index 2 gets tag 3.
        button->setProperty("tag", source + 1);
        if (text.hint)
            button->setToolTip(QString::fromUtf8(text.hint));
        // Passes the same one-based tag that rbClick turns back into an index.
        connect(button, &QRadioButton::clicked, this, [this, source] { rbClick(source + 1); });
        groupLayout->addWidget(button);
        Buttons[static_cast<std::size_t>(source)] = button;
    }
    BinderyServer = new QComboBox;
    BinderyServer->setObjectName("BinderyServer");
    BinderyServer->setToolTip(QString::fromUtf8("Serwer, którego bindery pokazuje katalog \"NetWare Bindery\""));
    auto* serverLabel = new QLabel("&Serwer:");
    serverLabel->setBuddy(BinderyServer);
    auto* serverRow = new QHBoxLayout;
    serverRow->addSpacing(20);
    serverRow->addWidget(serverLabel);
    serverRow->addWidget(BinderyServer, 1);
    groupLayout->addLayout(serverRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SourceGroup);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // As wide as its title, which a window manager would cut short otherwise (the frame's buttons come beside it).
    SourceGroup->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 3 * fontMetrics().height() * 2);
    // The server list is still empty here, so the combo starts disabled until Run fills it.
    SyncFromChooser();
}

void TSetingsForm::SyncFromChooser() {
    for (int source = 0; source < UserSourceCount; ++source) {
        QRadioButton* button = Buttons[static_cast<std::size_t>(source)];
        button->setEnabled(chooser.IsEnabled(source));
        button->setChecked(chooser.Choice() == source);
    }
    // The combo is enabled only when the bindery source is enabled and at least one server is
    // listed.
    BinderyServer->setEnabled(chooser.IsEnabled(SourceBindery) && BinderyServer->count() > 0);
}

QString TSetingsForm::ChosenBinderyServer() {
    return TavoloSettings::Get(TavoloKey::BinderyServer).toString();
}

void TSetingsForm::FillBinderyServers() {
    BinderyServer->clear();
    std::vector<netware::ConnectionInfo> servers;
    std::string preferred;
    // If either call throws, the list is emptied, so a failed scan offers no servers rather than
    // part of a list.
    try {
        netware::ScanAttachedServers(servers);
        netware::Client().preferredServer(preferred);
    } catch (const std::exception&) {
        // Without a network there is no server to offer.
        servers.clear();
    }
    for (const netware::ConnectionInfo& server : servers)
        BinderyServer->addItem(QString::fromStdString(server.serverName));
    // The chosen server, else the one the source shows without a choice: the preferred server.
    int index = BinderyServer->findText(ChosenBinderyServer(), Qt::MatchFixedString);
    if (index < 0)
        index = BinderyServer->findText(QString::fromStdString(preferred), Qt::MatchFixedString);
    // When neither name is found, the first server is picked.
    BinderyServer->setCurrentIndex(std::max(0, index));
}

void TSetingsForm::SelectSource(int s) {
    chooser.Select(s);
    SyncFromChooser();
}

void TSetingsForm::rbClick(int tag) {
    // Changes only the chooser; the clicked button already shows the choice.
    chooser.SetChoice(tag - 1);
}

bool TSetingsForm::Run() {
    // Kept so that Cancel can put back the choice the dialog started with.
    const int before = chooser.Choice();
    FillBinderyServers();
    SyncFromChooser();
    if (gui::runDialog(*this) == QDialog::Accepted) {
        // With an empty list the earlier stored server is kept, not overwritten with an empty
        // name.
        if (BinderyServer->count() > 0)
            TavoloSettings::Set(TavoloKey::BinderyServer, BinderyServer->currentText());
        return true;
    }
    // The radio clicks changed the chooser during the dialog, so Cancel restores the earlier
    // choice and shows it on the buttons again.
    chooser.SetChoice(before);
    SyncFromChooser();
    return false;
}

} // namespace kelmo::editor
