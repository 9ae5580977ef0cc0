// The main window's connection to the server module and its station list.
#include "terminal/telark/TMainForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/telark/TDlg_Upload.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

namespace kelmo::terminal {

namespace {
constexpr int MaxHistoryBeforeInsert = 10;
constexpr int StationEntryRole = Qt::UserRole;
} // namespace

bool TMainForm::Busy() const {
    return TCP1->IsWaiting();
}

void TMainForm::HostsChange() {
    // While connecting or connected the disconnect command is the one offered.
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty() && !Btn_Disconnect->isEnabled());
}

void TMainForm::Mnu_ConnectClick() {
    const QString host = Hosts->currentText().trimmed();
    if (host.isEmpty() || Busy())
        return;
    Btn_Connect->setEnabled(false);
    Btn_Disconnect->setEnabled(true);
    HostPanel->hide();
    StatusPanels[0]->setText(QStringLiteral("Oczekiwanie na połączenie z"));
    StatusPanels[1]->setText(host);
    TCP1->ConnectToHost(host);
}

QString TMainForm::TransferHost() const {
    QHostAddress peer = TCP1->PeerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

void TMainForm::TCP1SessionConnected() {
    Pages->show();
    Btn_Disconnect->setEnabled(true);
    Btn_Send->setEnabled(true);
    Btn_receive->setEnabled(true);
    Mnu_Transmit->setEnabled(true);
    const QString host = Hosts->currentText().trimmed();
    if (Hosts->count() > MaxHistoryBeforeInsert)
        Hosts->removeItem(Hosts->count() - 1);
    if (Hosts->findText(host, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        Hosts->insertItem(0, host);
        Hosts->setEditText(host);
    }
    StatusPanels[0]->setText(QStringLiteral("Przyłączony: %1").arg(TransferHost()));
    StatusPanels[1]->clear();
    ShowTerminalTab(false);
    Mnu_Terminal->setEnabled(false);
    RefreshStations();
    RefocusIfLost(); // the address box went with its panel
}

void TMainForm::RefreshStations() {
    // Nothing of an earlier server shows while this one is asked.
    LInfo->clear();
    LStations->clear();
    const auto overview = TCP1->RefreshStations();
    // Broken off or failed while the list came: the window has been reset meanwhile.
    if (!TCP1->IsOpen())
        return;
    LInfo->setText(gui::fromCp1250(overview.info));
    LStations->clear();
    for (const std::string& entry : overview.stations) {
        auto* item = new QListWidgetItem(gui::fromCp1250(entry), LStations);
        item->setData(StationEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
    }
}

void TMainForm::Mnu_DisconnectClick() {
    if (Session->State() == TTerminalState::tsActive)
        Session->EndSession();
    if (Dlg_Upload->IsBusy())
        Dlg_Upload->reject();
    ResetToClosed();
    // Also breaks off an exchange that is waiting for the module.
    TCP1->Close();
}

void TMainForm::ResetToClosed() {
    Session->ConnectionClosed();
    SetRemoteControls(false);
    ShowPage(PgServer);
    Pages->hide();
    Mnu_Terminal->setEnabled(false);
    StatusPanels[0]->setText(QStringLiteral("Rozłączony..."));
    StatusPanels[1]->clear();
    HostPanel->show();
    Btn_Disconnect->setEnabled(false);
    Btn_Send->setEnabled(false);
    Btn_receive->setEnabled(false);
    Mnu_Transmit->setEnabled(false);
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty());
    RefocusIfLost();
}

void TMainForm::TCP1SessionClosed(bool byPeer) {
    // The screen connection goes first and quietly: the module's going away is one event with one message.
    ResetToClosed();
    if (byPeer)
        ReportLoss(QStringLiteral("Połączenie przerwane..."), true);
}

void TMainForm::TCP1ErrorOccurred(int code, const QString& message) {
    // An error on an open connection leaves nothing usable behind it, so the window closes down as
    // on a closed connection (without the closed message) before reporting.
    if (Pages->isVisible())
        ResetToClosed();
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty());
    Btn_Disconnect->setEnabled(false);
    // Whether the connection failed to open or broke: there is none now.
    StatusPanels[0]->setText(QStringLiteral("Rozłączony..."));
    StatusPanels[1]->clear();
    HostPanel->show();
    // A loss that comes with the error is part of it.
    const TLossShown wasShown = lossOnScreen;
    lossOnScreen = TLossShown::Connection;
    gui::ask(gui::PromptKind::Error, code == -1 ? message : QStringLiteral("Błąd komunikacji (%1)").arg(code),
             gui::PromptButton::Ok);
    lossOnScreen = wasShown;
}

} // namespace kelmo::terminal
