#include "terminal/telark/TMainForm.h"

#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/telark/TDlg_Upload.h"
#include "terminal/telark/TPasswordDlg.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace kelmo::terminal {

namespace {
// To a screen reader the station's screen is a terminal, not an anonymous pane.
QAccessibleInterface* AccessibleDisplay(const QString& className, QObject* object) {
    if (className == QLatin1String("kelmo::crt::TWCrt") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Terminal);
    return nullptr;
}
} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), TCP1(new TControlConnection(this)), Session(new TTerminalSession(*TCP1, *this, this)) {
    setWindowTitle(QStringLiteral("Kelmo Remote"));
    setObjectName(QStringLiteral("TMainForm"));
    static const bool displayNamed = [] {
        QAccessible::installFactory(&AccessibleDisplay);
        return true;
    }();
    Q_UNUSED(displayNamed)
    // A window of fixed size: a title with the system menu, the minimise and the close button; nothing to maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    TCP1->setObjectName(QStringLiteral("TCP1"));
    Session->setObjectName(QStringLiteral("Session"));
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildLayout();
    BuildStatusBar();
    BuildFontDialog();
    Dlg_Upload = new TDlg_Upload(this);
    Dlg_Download = new TDlg_Download(this);

    connect(TCP1, &TControlConnection::connected, this, &TMainForm::TCP1SessionConnected);
    connect(TCP1, &TControlConnection::closed, this, &TMainForm::TCP1SessionClosed);
    connect(TCP1, &TControlConnection::errorOccurred, this, &TMainForm::TCP1ErrorOccurred);
    connect(Session, &TTerminalSession::screenShown, this, &TMainForm::ShowScreen);
    connect(Session, &TTerminalSession::sessionEnded, this, &TMainForm::SessionEnded);
    connect(Session, &TTerminalSession::remoteControlsChanged, this, &TMainForm::SetRemoteControls);
    connect(Session, &TTerminalSession::screenConnectionRefused, this, [this](const QString& peer) {
        StatusPanels[0]->setText(QStringLiteral("Odrzucono połączenie ekranu z %1").arg(peer));
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TMainForm::ApplicationStateChanged);
    // The window sees keys before its controls, so that arrows, Tab and Enter reach the station.
    qApp->installEventFilter(this);

    for (QAction* action : {Btn_Disconnect, Btn_Send, Btn_receive, Mnu_Terminal})
        action->setEnabled(false);
    Mnu_Transmit->setEnabled(false);
    SetRemoteControls(false);
    LoadSettings();
    // What the window shows follows the restored settings.
    ShowCaptions(Opis1->isChecked());
    ToolBar1->setVisible(ShowToolbar->isChecked());
    HostsChange();
    FitWindow();
    Hosts->setFocus();
}

TMainForm::~TMainForm() {
    SaveSettings();
    qApp->removeEventFilter(this);
}

void TMainForm::SetHostText(const QString& host) {
    Hosts->setEditText(host);
}

QWidget* TMainForm::MainControl() const {
    if (!Pages->isVisible())
        return Hosts;
    return currentPage == PgTerminal ? static_cast<QWidget*>(WCrt1) : static_cast<QWidget*>(LStations);
}

void TMainForm::RefocusIfLost() {
    const QWidget* focused = focusWidget();
    if (isEnabled() && (focused == nullptr || !focused->isVisible() || !focused->isEnabled()))
        MainControl()->setFocus();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Disabling the window (as the splash does while the program starts) takes the focus from its controls; when it
    // is usable again, the keys go to its main control at once, without a click.
    if (event->type() == QEvent::EnabledChange)
        RefocusIfLost();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Also while an exchange waits: closing the connection breaks the wait off.
    if (TCP1->IsOpen() || TCP1->IsWaiting())
        Mnu_DisconnectClick();
    QMainWindow::closeEvent(event);
}

std::optional<std::string> TMainForm::AskPassword() {
    TPasswordDlg dialog(this);
    if (gui::runDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.TakePassword();
}

void TMainForm::ShowMessage(const QString& text, bool isError) {
    if (text == QStringLiteral("Połączenie ze zdalną stacją przerwane !")) {
        ReportLoss(text, false);
        return;
    }
    if (isError)
        gui::ask(gui::PromptKind::Error, text, gui::PromptButton::Cancel);
    else
        gui::ask(gui::PromptKind::Information, text, gui::PromptButton::Ok);
}

void TMainForm::ReportLoss(const QString& text, bool wholeConnection) {
    // The module going away closes both of its connections, and their closes arrive one after the other: the second
    // is part of the same event, and while one loss of the connection is on the screen another is not shown on top
    // of it. A station's loss is not told when the whole connection went with it; when the connection goes while a
    // station's loss is on the screen, the connection's loss is told after it.
    if (!wholeConnection && !TCP1->IsOpen())
        return;
    if (lossOnScreen != TLossShown::None) {
        if (wholeConnection && lossOnScreen == TLossShown::Station)
            connectionLossPending = true;
        return;
    }
    lossOnScreen = wholeConnection ? TLossShown::Connection : TLossShown::Station;
    gui::ask(gui::PromptKind::Information, text, gui::PromptButton::Ok);
    lossOnScreen = TLossShown::None;
    if (connectionLossPending) {
        connectionLossPending = false;
        ReportLoss(QStringLiteral("Połączenie przerwane..."), true);
    }
}

bool TMainForm::Confirm(const QString& text) {
    return gui::ask(gui::PromptKind::Confirmation, text, gui::PromptButton::Yes | gui::PromptButton::No) ==
           gui::PromptButton::Yes;
}

} // namespace kelmo::terminal
