/*
 * Main window of the remote terminal: the user enters a server address, TCP1 connects, the
 * stations the server offers are listed, and the Terminal tab shows and drives a session with one
 * station through Session. TCP1's signals move the window between a closed state (address panel
 * shown, tabs hidden) and a connected state. Session's signals draw screens, report a refused
 * screen connection and return to the server page. Every page change goes through PagesChanging,
 * which starts the session when leaving the server page and ends it when leaving the terminal
 * page, so currentPage holds the page that logic accepted rather than the tab widget's raw index.
 * While a session is active on the terminal page, an application-wide event filter sends keys to
 * the station.
 */
#include "terminal/app/TMainForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "terminal/QtKeyMap.h"
#include "terminal/app/TInfoDlg.h"
#include "terminal/app/TPasswordDlg.h"
#include "terminal/crt/TWCrt.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelmo::terminal {

namespace {
// When the address history holds more than this many entries, the last one is dropped on each
// successful connection, even if the address is already listed. With 11 entries, one is removed
// and a new address is inserted at the top, so the list stays at 11 or fewer.
constexpr int MaxHistoryBeforeInsert = 10;
// Role under which each station item keeps the entry's raw code-page-1250 bytes, so the session
// receives the server's exact text rather than the decoded display string.
constexpr int StationEntryRole = Qt::UserRole;
} // namespace

// execDialog runs modal dialogs and by default just calls exec. Session is built on TCP1 and is
// given this window.
TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), execDialog([](QDialog& dialog) { return dialog.exec(); }), Session(TCP1, *this) {
    setWindowTitle(QStringLiteral("Kelmo Remote"));
    BuildActions();
    BuildLayout();
    connect(&TCP1, &TControlConnection::connected, this, &TMainForm::TCP1SessionConnected);
    connect(&TCP1, &TControlConnection::closed, this, &TMainForm::TCP1SessionClosed);
    connect(&TCP1, &TControlConnection::errorOccurred, this, &TMainForm::TCP1ErrorOccurred);
    connect(&Session, &TTerminalSession::screenShown, this, &TMainForm::ShowScreen);
    connect(&Session, &TTerminalSession::sessionEnded, this, &TMainForm::SessionEnded);
    connect(&Session, &TTerminalSession::remoteControlsChanged, this, &TMainForm::SetRemoteControls);
    connect(&Session, &TTerminalSession::screenConnectionRefused, this, [this](const QString& peer) {
        StatusPanels[0]->setText(QStringLiteral("Odrzucono połączenie ekranu z %1").arg(peer));
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TMainForm::ApplicationStateChanged);
    // The window sees keys before its controls, so that arrows, Tab and Enter reach the station.
    qApp->installEventFilter(this);
    // Nothing that needs a connection is usable until TCP1 reports it is connected.
    for (QAction* action : {Btn_Disconnect, Btn_Send, Btn_receive, Mnu_Terminal})
        action->setEnabled(false);
    Mnu_Transmit->setEnabled(false);
    // This also turns off the remote-computer commands and resets the keyboard choice to unlocked.
    SetRemoteControls(false);
    // Decides from the address box, which may already be empty, whether connecting is offered.
    HostsChange();
    // The starting size follows the 80x25 display built in BuildLayout, so BuildLayout must run
    // first.
    FitWindow();
}

TMainForm::~TMainForm() {
    // qApp outlives the window, so the filter is removed here; otherwise the application would
    // keep calling eventFilter on a destroyed object.
    qApp->removeEventFilter(this);
}

void TMainForm::BuildActions() {
    Btn_Connect = new QAction(QStringLiteral("Połącz"), this);
    Btn_Connect->setToolTip(QStringLiteral("Połączenie z serwerem NetWare"));
    Btn_Disconnect = new QAction(QStringLiteral("Stop"), this);
    Btn_Disconnect->setToolTip(QStringLiteral("Rozłączenie..."));
    Btn_Send = new QAction(QStringLiteral("Wyślij"), this);
    Btn_Send->setToolTip(QStringLiteral("Wyślij plik do serwera"));
    Btn_receive = new QAction(QStringLiteral("Odczytaj"), this);
    Btn_receive->setToolTip(QStringLiteral("Odczytaj plik z serwera"));
    Btn_Reset = new QAction(QStringLiteral("Restart"), this);
    Btn_Reset->setToolTip(QStringLiteral("Restart zdalnego komuptera"));
    Mnu_Terminal = new QAction(QStringLiteral("Terminal"), this);
    Informacja1 = new QAction(QStringLiteral("Informacja"), this);
    Zablokowana = new QAction(QStringLiteral("Zablokowana"), this);
    Zablokowana->setToolTip(QStringLiteral("Blokada klawiatury zdalnego komputera"));
    Odblokowana = new QAction(QStringLiteral("Odblokowana"), this);
    Odblokowana->setToolTip(QStringLiteral("Odblokowanie klawiatury zdalnegu komputura"));
    // The group makes the two keyboard states exclusive. Unlocked is the starting state, the same
    // one SetRemoteControls restores.
    auto* keyboardGroup = new QActionGroup(this);
    for (QAction* item : {Zablokowana, Odblokowana}) {
        item->setCheckable(true);
        keyboardGroup->addAction(item);
    }
    Odblokowana->setChecked(true);

    connect(Btn_Connect, &QAction::triggered, this, &TMainForm::Mnu_ConnectClick);
    connect(Btn_Disconnect, &QAction::triggered, this, &TMainForm::Mnu_DisconnectClick);
    connect(Btn_Reset, &QAction::triggered, this, &TMainForm::BtnResetClick);
    connect(Mnu_Terminal, &QAction::triggered, this, &TMainForm::Mnu_TerminalClick);
    connect(Informacja1, &QAction::triggered, this, &TMainForm::Informacja1Click);
    connect(Zablokowana, &QAction::triggered, this, &TMainForm::BtnLockClick);
    connect(Odblokowana, &QAction::triggered, this, &TMainForm::BtnUnlockClick);

    QMenu* connection = menuBar()->addMenu(QStringLiteral("&Połączenie"));
    connection->addAction(Btn_Connect);
    connection->addAction(Btn_Disconnect);
    connection->addAction(Mnu_Terminal);
    connection->addSeparator();
    Mnu_Transmit = connection->addMenu(QStringLiteral("Transmituj plik"));
    Mnu_Transmit->addAction(Btn_receive);
    Mnu_Transmit->addAction(Btn_Send);
    connection->addSeparator();
    // Closing goes through closeEvent, which disconnects first when a connection is open.
    QAction* exit = connection->addAction(QStringLiteral("&Koniec"));
    exit->setToolTip(QStringLiteral("Zakończ program"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    Mnu_Remote = menuBar()->addMenu(QStringLiteral("Zdalny komputer"));
    Mnu_Remote->addAction(Btn_Reset);
    QMenu* keyboard = Mnu_Remote->addMenu(QStringLiteral("Klawiatura"));
    keyboard->addActions({Zablokowana, Odblokowana});
    Mnu_Remote->addAction(Informacja1);

    QToolBar* toolBar = addToolBar(QStringLiteral("ToolBar1"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->addAction(Btn_Connect);
    toolBar->addAction(Btn_Disconnect);
    toolBar->addSeparator();
    toolBar->addAction(Btn_Reset);
    // The toolbar button pops up the same keyboard submenu, so the menu and the toolbar share one
    // pair of checkable actions.
    Btn_Keyboard = new QToolButton(toolBar);
    Btn_Keyboard->setText(QStringLiteral("Klawiatura"));
    Btn_Keyboard->setToolTip(
        QStringLiteral("Blokowanie i odblokowywanie\r\nklawiatury zdalnego komputera").replace("\r\n", "\n"));
    Btn_Keyboard->setPopupMode(QToolButton::InstantPopup);
    Btn_Keyboard->setMenu(keyboard);
    toolBar->addWidget(Btn_Keyboard);
}

void TMainForm::BuildLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    HostPanel = new QWidget(central);
    auto* hostLayout = new QHBoxLayout(HostPanel);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(new QLabel(QStringLiteral("Serwer NetWare"), HostPanel));
    Hosts = new QComboBox(HostPanel);
    Hosts->setObjectName(QStringLiteral("Hosts"));
    Hosts->setEditable(true);
    // Typed addresses are not added on Enter. The history grows only in TCP1SessionConnected, once
    // a connection has succeeded.
    Hosts->setInsertPolicy(QComboBox::NoInsert);
    Hosts->setMinimumWidth(240);
    Hosts->setToolTip(QStringLiteral("Adres ip serwera netware z którym się łączymy"));
    hostLayout->addWidget(Hosts, 1);
    connect(Hosts, &QComboBox::editTextChanged, this, &TMainForm::HostsChange);
    // Enter connects only when the connect action is enabled, that is, when an address is typed
    // and no connection is pending or open.
    connect(Hosts->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (Btn_Connect->isEnabled())
            Mnu_ConnectClick();
    });
    layout->addWidget(HostPanel, 0, Qt::AlignTop);

    Pages = new QTabWidget(central);
    PgServer = new QWidget(Pages);
    auto* serverLayout = new QVBoxLayout(PgServer);
    LInfo = new QLabel(PgServer);
    LInfo->setWordWrap(true);
    serverLayout->addWidget(LInfo);
    serverLayout->addWidget(new QLabel(QStringLiteral("Stacje możliwe do przejęcia:"), PgServer));
    LStations = new QListWidget(PgServer);
    LStations->setToolTip(QStringLiteral("Lista stacji które można zdalnie kontrolować"));
    serverLayout->addWidget(LStations, 1);
    connect(LStations, &QListWidget::itemClicked, this, &TMainForm::LStationsClick);
    connect(LStations, &QListWidget::itemActivated, this, &TMainForm::LStationsDblClick);
    Pages->addTab(PgServer, QStringLiteral("Serwer"));
    Pages->setTabToolTip(0, QStringLiteral("Informacje z serwera NetWare"));

    PgTerminal = new QWidget(Pages);
    auto* terminalLayout = new QVBoxLayout(PgTerminal);
    terminalLayout->setContentsMargins(0, 0, 0, 0);
    WCrt1 = new crt::TWCrt(PgTerminal);
    WCrt1->setObjectName(QStringLiteral("WCrt1"));
    WCrt1->SetColumns(80);
    WCrt1->SetRows(25);
    WCrt1->SetBackColor(crt::TWCrt::TextPalette()[3]);
    WCrt1->SetCursor(false);
    WCrt1->Clear();
    terminalLayout->addWidget(WCrt1, 0, Qt::AlignLeft | Qt::AlignTop);
    Pages->addTab(PgTerminal, QStringLiteral("Terminal"));
    // currentPage is tracked separately from the tab widget; see PagesCurrentChanged.
    currentPage = PgServer;
    connect(Pages, &QTabWidget::currentChanged, this, &TMainForm::PagesCurrentChanged);
    layout->addWidget(Pages, 1);
    // The tabs stay hidden until a connection is made.
    Pages->hide();
    setCentralWidget(central);

    // Panel 0 shows status messages, panel 1 the host or the station's code page, and panel 2
    // takes the remaining width.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(std::array{150, 80, 50}[static_cast<std::size_t>(i)]);
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
}

// Width is the display hint plus 40, but never less than 480, so a 400-wide display gives 480.
// Height stacks the display, address panel, status bar and menu bar, plus 120 pixels more.
void TMainForm::FitWindow() {
    const QSize display = WCrt1->sizeHint();
    resize(std::max(display.width() + 40, 480), display.height() + HostPanel->sizeHint().height() +
                                                    statusBar()->sizeHint().height() + menuBar()->sizeHint().height() +
                                                    120);
}

// Runs on every edit of the address box and once from the constructor.
void TMainForm::HostsChange() {
    // While connecting or connected the disconnect command is the one offered.
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty() && !Btn_Disconnect->isEnabled());
}

void TMainForm::Mnu_ConnectClick() {
    const QString host = Hosts->currentText().trimmed();
    if (host.isEmpty())
        return;
    // Connect is disabled before the attempt starts, so a second click or Enter cannot begin
    // another attempt.
    Btn_Connect->setEnabled(false);
    Btn_Disconnect->setEnabled(true);
    HostPanel->hide();
    StatusPanels[0]->setText(QStringLiteral("Oczekiwanie na połączenie z"));
    StatusPanels[1]->setText(host);
    TCP1.ConnectToHost(host);
}

// The address enters the history only here, after the connection succeeded.
void TMainForm::TCP1SessionConnected() {
    Pages->show();
    Btn_Disconnect->setEnabled(true);
    Btn_Send->setEnabled(true);
    Btn_receive->setEnabled(true);
    Mnu_Transmit->setEnabled(true);
    const QString host = Hosts->currentText().trimmed();
    if (Hosts->count() > MaxHistoryBeforeInsert)
        Hosts->removeItem(Hosts->count() - 1);
    // The match is exact and case-sensitive, so a differently cased address becomes a new entry.
    // setEditText keeps the typed address in the box after the insert.
    if (Hosts->findText(host, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        Hosts->insertItem(0, host);
        Hosts->setEditText(host);
    }
    QHostAddress peer = TCP1.PeerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    StatusPanels[0]->setText(
        QStringLiteral("Przyłączony: %1").arg(isV4 ? QHostAddress(v4).toString() : peer.toString()));
    StatusPanels[1]->clear();
    // The Terminal tab stays hidden until a station is clicked.
    ShowTerminalTab(false);
    Mnu_Terminal->setEnabled(false);
    RefreshStations();
}

// Asks the server for its info text and station list. Both are decoded from code page 1250 for
// display, and the list is cleared first, so each call replaces the previous one.
void TMainForm::RefreshStations() {
    const auto overview = TCP1.RefreshStations();
    LInfo->setText(gui::fromCp1250(overview.info));
    LStations->clear();
    for (const std::string& entry : overview.stations) {
        auto* item = new QListWidgetItem(gui::fromCp1250(entry), LStations);
        item->setData(StationEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
    }
}

// An active session is ended first, so the station is told before the connection goes away.
void TMainForm::Mnu_DisconnectClick() {
    if (Session.State() == TTerminalState::tsActive)
        Session.EndSession();
    ResetToClosed();
    TCP1.Close();
}

// Puts the window back in its closed state. It uses ShowPage, so PagesCurrentChanged does not run
// the session logic on the way back to the server page.
void TMainForm::ResetToClosed() {
    Session.ConnectionClosed();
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
}

void TMainForm::TCP1SessionClosed(bool byPeer) {
    // The message appears only when the other side closed the connection, not after the user's own
    // disconnect.
    if (byPeer)
        ShowMessage(QStringLiteral("Połączenie przerwane..."), false);
    ResetToClosed();
}

void TMainForm::TCP1ErrorOccurred(int code, const QString& message) {
    // An error on an open connection leaves nothing usable behind it, so the window closes down as
    // on a closed connection (without the closed message) before reporting.
    if (Pages->isVisible())
        ResetToClosed();
    // Code -1 carries a ready message that is shown as is; any other code is reported with a
    // generic text and the number.
    gui::ask(gui::PromptKind::Error, code == -1 ? message : QStringLiteral("Błąd komunikacji (%1)").arg(code),
             gui::PromptButton::Ok);
    // These steps also cover a failed connect attempt, where the tabs were never shown and
    // ResetToClosed was skipped.
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty());
    Btn_Disconnect->setEnabled(false);
    StatusPanels[1]->clear();
    HostPanel->show();
}

void TMainForm::ShowTerminalTab(bool visible) {
    Pages->setTabVisible(Pages->indexOf(PgTerminal), visible);
}

// Selecting a station reveals the Terminal tab. The Terminal command is offered only when no
// session is active.
void TMainForm::LStationsClick() {
    ShowTerminalTab(true);
    Mnu_Terminal->setEnabled(Session.State() != TTerminalState::tsActive);
}

void TMainForm::LStationsDblClick() {
    LStationsClick();
    Mnu_TerminalClick();
}

// Does nothing without a selected station or when already on the terminal page; PagesChanging may
// still refuse the switch.
void TMainForm::Mnu_TerminalClick() {
    if (LStations->currentItem() == nullptr || currentPage == PgTerminal)
        return;
    if (PagesChanging())
        ShowPage(PgTerminal);
}

// Decides whether the current page may be left, and does the work of leaving it. Leaving the
// server page starts a session with the selected entry's raw bytes and allows the change only if
// that succeeds. Leaving the terminal page ends the session and always allows the change.
bool TMainForm::PagesChanging() {
    if (currentPage == PgServer) {
        QListWidgetItem* item = LStations->currentItem();
        if (item == nullptr)
            return false;
        const QByteArray entry = item->data(StationEntryRole).toByteArray();
        // The password is checked before the display is hidden, so a refusal leaves the window
        // unchanged.
        if (!Session.CheckPassword())
            return false;
        // The display comes back with the first screen of the new session.
        WCrt1->hide();
        // The hourglass only while the station is being taken over, not while the password is typed.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // StartSession blocks; the override cursor is restored whatever the outcome, and the
        // cursor is created only on success.
        const bool started = Session.StartSession(entry.toStdString());
        QApplication::restoreOverrideCursor();
        if (started) {
            WCrt1->CreateCursor();
            WCrt1->ShowCursor();
        }
        return started;
    }
    Session.EndSession();
    WCrt1->HideCursor();
    return true;
}

// switchingPages makes PagesCurrentChanged ignore the tab change made here, so this call never
// starts or ends a session itself.
void TMainForm::ShowPage(QWidget* page) {
    switchingPages = true;
    Pages->setCurrentWidget(page);
    currentPage = page;
    switchingPages = false;
}

// Handles tab changes made by the user.
void TMainForm::PagesCurrentChanged(int index) {
    if (switchingPages)
        return;
    QWidget* wanted = Pages->widget(index);
    if (wanted == currentPage)
        return;
    // The tab already moved; it goes back unless the session logic allows the change.
    ShowPage(currentPage);
    if (PagesChanging())
        ShowPage(wanted);
}

// Copies the session's whole 80x25 cell buffer from position 1,1, then places the cursor. The
// first screen of a session also shows the display hidden in PagesChanging and gives it focus.
void TMainForm::ShowScreen() {
    const auto& cells = Session.DisplayCells();
    WCrt1->WriteBlock(1, 1, 80, 25, cells);
    StatusPanels[1]->setText(Session.CodePageText());
    WCrt1->GotoXY(Session.CursorColumn(), Session.CursorRow());
    WCrt1->update();
    if (!WCrt1->isVisible()) {
        WCrt1->show();
        WCrt1->setFocus();
    }
}

void TMainForm::SessionEnded() {
    WCrt1->HideCursor();
    ShowPage(PgServer);
}

// The remote-computer commands follow on. The Terminal command is offered only when they are off
// and the Terminal tab is visible. Each call resets the keyboard to unlocked, so a new session
// starts unlocked.
void TMainForm::SetRemoteControls(bool on) {
    Btn_Reset->setEnabled(on);
    Btn_Keyboard->setEnabled(on);
    Informacja1->setEnabled(on);
    Mnu_Remote->setEnabled(on);
    Zablokowana->setEnabled(on);
    Odblokowana->setEnabled(on);
    Mnu_Terminal->setEnabled(!on && Pages->isTabVisible(Pages->indexOf(PgTerminal)));
    Odblokowana->setChecked(true);
}

void TMainForm::BtnResetClick() {
    // The window returns to the server page only if the station accepted the reset.
    if (Session.ResetStation()) {
        WCrt1->HideCursor();
        ShowPage(PgServer);
    }
}

void TMainForm::BtnLockClick() {
    // The choice is marked checked whether it came from the menu or the toolbar button, then the
    // station is told.
    Zablokowana->setChecked(true);
    Session.LockKeyboard(true);
}

void TMainForm::BtnUnlockClick() {
    Odblokowana->setChecked(true);
    Session.LockKeyboard(false);
}

void TMainForm::Informacja1Click() {
    const auto info = Session.StationInfo();
    // Without station info no dialog is shown.
    if (!info)
        return;
    TInfoDlg dialog(this);
    dialog.Fill(*info);
    execDialog(dialog);
}

// During an active session the text cursor blinks only while the application is active.
void TMainForm::ApplicationStateChanged(Qt::ApplicationState state) {
    if (Session.State() != TTerminalState::tsActive)
        return;
    if (state == Qt::ApplicationActive)
        WCrt1->ShowCursor();
    else
        WCrt1->HideCursor();
}

// Sees events for every object in the application. It acts only during an active session on the
// terminal page, and only for widgets inside this window, so dialogs keep their keys.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (Session.State() != TTerminalState::tsActive || currentPage != PgTerminal)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Menu shortcuts and mnemonics must not take keys meant for the station.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        return ForwardKey(*static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

// The key is first offered to the session as a key-down. If the session handles it, or
// DropsCharacter says to drop it, no character follows. Otherwise each character of the event's
// text is converted to code page 1250 and sent only when it yields exactly one non-zero byte, so
// characters with no single-byte form are dropped.
bool TMainForm::ForwardKey(QKeyEvent& event) {
    const TKeyInput key = KeyInputFrom(event);
    if (Session.KeyDown(key) || DropsCharacter(key))
        return true;
    for (const QChar c : event.text()) {
        const std::string byte = gui::toCp1250(QString(c));
        if (byte.size() == 1 && byte[0] != '\0')
            Session.KeyPress(static_cast<std::uint8_t>(byte[0]));
    }
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (TCP1.IsOpen())
        Mnu_DisconnectClick();
    QMainWindow::closeEvent(event);
}

// Returns nullopt on cancel, otherwise the text converted to code page 1250. The field is cleared
// once its text has been copied.
std::optional<std::string> TMainForm::AskPassword() {
    TPasswordDlg dialog(this);
    if (execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    std::optional<std::string> password = gui::toCp1250(dialog.Password->text());
    dialog.Password->clear();
    return password;
}

// Errors are shown with a Cancel button, information with OK.
void TMainForm::ShowMessage(const QString& text, bool isError) {
    if (isError)
        gui::ask(gui::PromptKind::Error, text, gui::PromptButton::Cancel);
    else
        gui::ask(gui::PromptKind::Information, text, gui::PromptButton::Ok);
}

// True only when the user answers Yes.
bool TMainForm::Confirm(const QString& text) {
    return gui::ask(gui::PromptKind::Confirmation, text, gui::PromptButton::Yes | gui::PromptButton::No) ==
           gui::PromptButton::Yes;
}

} // namespace kelmo::terminal
