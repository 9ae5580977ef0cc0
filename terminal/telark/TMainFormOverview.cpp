// The main window's way into the station overview: its menu item, tool button and station list button; the
// overview following the window's connection and session; and the normal session opened from a tile.
#include "terminal/telark/TMainForm.h"

#include "terminal/session/TControlConnection.h"
#include "terminal/telark/TOverviewForm.h"
#include "terminal/telark/ToolIcon.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

namespace kelmo::terminal {

namespace {
constexpr int StationEntryRole = Qt::UserRole;
} // namespace

void TMainForm::BuildOverviewEntries() {
    Mnu_Overview = new QAction(QStringLiteral("Podgląd stacji"), this);
    Mnu_Overview->setObjectName(QStringLiteral("Mnu_Overview"));
    Mnu_Overview->setToolTip(QStringLiteral("Ekrany wszystkich stacji naraz"));
    Mnu_Overview->setIconText(QStringLiteral("Podgląd"));
    Mnu_Overview->setIcon(ToolIcon(QStyle::SP_FileDialogListView));
    Mnu_Overview->setEnabled(false);
    connect(Mnu_Overview, &QAction::triggered, this, &TMainForm::Mnu_OverviewClick);

    // In the connection menu after "Terminal", on the tool bar in a group of its own.
    for (QObject* holder : Mnu_Terminal->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder)) {
            const QList<QAction*> items = menu->actions();
            menu->insertAction(items.value(items.indexOf(Mnu_Terminal) + 1), Mnu_Overview);
        }
    ToolBar1->addSeparator();
    ToolBar1->addAction(Mnu_Overview);

    // Under the station list, and in its popup menu.
    Btn_Overview = new QPushButton(QStringLiteral("Podgląd &wszystkich stacji"), PgServer);
    Btn_Overview->setObjectName(QStringLiteral("Btn_Overview"));
    Btn_Overview->setAccessibleName(QStringLiteral("Podgląd ekranów wszystkich stacji"));
    Btn_Overview->setEnabled(false);
    if (auto* serverLayout = qobject_cast<QBoxLayout*>(PgServer->layout()))
        serverLayout->addWidget(Btn_Overview, 0, Qt::AlignLeft);
    connect(Btn_Overview, &QPushButton::clicked, this, &TMainForm::Mnu_OverviewClick);
    LStations->setContextMenuPolicy(Qt::ActionsContextMenu);
    LStations->addAction(Mnu_Overview);

    // After the window's own handlers, so that the station list is there.
    connect(TCP1, &TControlConnection::connected, this, &TMainForm::OverviewConnectionChanged);
    connect(TCP1, &TControlConnection::closed, this, &TMainForm::OverviewConnectionChanged);
    connect(TCP1, &TControlConnection::errorOccurred, this, &TMainForm::OverviewConnectionChanged);
    // On one connection the overview cannot watch the station of the window's session: that session shows it.
    connect(Session, &TTerminalSession::screenShown, this, [this] {
        if (Overview)
            Overview->Scheduler().ShowOwnerScreen(Session->StationEntry(), Session->Screen());
    });
    connect(Session, &TTerminalSession::remoteControlsChanged, this, [this](bool on) {
        if (Overview && !on)
            Overview->Scheduler().OwnerSessionEnded(Session->StationEntry());
    });
}

void TMainForm::OverviewConnectionChanged() {
    const bool offered = TCP1->IsOpen() && LStations->count() > 0;
    Mnu_Overview->setEnabled(offered);
    Btn_Overview->setEnabled(offered);
    if (Overview == nullptr)
        return;
    if (!TCP1->IsOpen())
        Overview->Stop();
    else if (offered && Overview->isVisible())
        StartOverview(); // connected again while the overview stayed open: it watches this server's stations
}

void TMainForm::Mnu_OverviewClick() {
    if (!TCP1->IsOpen() || LStations->count() == 0)
        return;
    if (Overview == nullptr) {
        Overview = new TOverviewForm(this);
        connect(Overview, &TOverviewForm::openStation, this, &TMainForm::OpenStationFromOverview);
    }
    if (!Overview->isVisible() || Overview->Scheduler().Mode() == TOverviewMode::Idle)
        StartOverview();
    Overview->show();
    Overview->raise();
    Overview->activateWindow();
}

void TMainForm::StartOverview() {
    std::vector<std::string> entries;
    for (int row = 0; row < LStations->count(); ++row)
        entries.push_back(LStations->item(row)->data(StationEntryRole).toByteArray().toStdString());
    // The module this window is connected to, at the port it answered on.
    const QString peer = TransferHost();
    const QString host = (peer.contains(':') ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2"))
                             .arg(peer)
                             .arg(TCP1->Socket().peerPort());
    // The window needs its connection while its session runs, while it asks the module, and while a dialog of it
    // is open (the password typed for a session above all).
    Overview->Start(host, entries, TCP1, [this] {
        return Session->State() == TTerminalState::tsActive || TCP1->IsWaiting() ||
               QApplication::activeModalWidget() != nullptr;
    });
}

void TMainForm::OpenStationFromOverview(const QByteArray& entry) {
    Overview->Scheduler().ReleaseThen([this, entry] {
        int row = -1;
        for (int i = 0; i < LStations->count() && row < 0; ++i)
            if (LStations->item(i)->data(StationEntryRole).toByteArray() == entry)
                row = i;
        if (row < 0 || !TCP1->IsOpen())
            return;
        raise();
        activateWindow();
        if (currentPage == PgTerminal) {
            if (Session->State() == TTerminalState::tsActive && Session->StationEntry() == entry.toStdString())
                return;
            // The session on another station ends first, as when the operator goes back to the station list.
            if (!PagesChanging())
                return;
            ShowPage(PgServer);
        }
        LStations->setCurrentRow(row);
        LStationsDblClick();
    });
}

} // namespace kelmo::terminal
