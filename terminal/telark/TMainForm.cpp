#include "terminal/telark/TMainForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/protocol/TransferNames.h"
#include "terminal/session/QtKeyMap.h"
#include "terminal/session/TransferRequests.h"
#include "terminal/telark/TAboutBox.h"
#include "terminal/telark/TDlg_Upload.h"
#include "terminal/telark/TDownload_Dlg.h"
#include "terminal/telark/TInfoDlg.h"
#include "terminal/telark/TPasswordDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelmo::terminal {

namespace {
constexpr int MaxHistoryBeforeInsert = 10;
constexpr int StationEntryRole = Qt::UserRole;
} // namespace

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
    Dlg_Upload = new TDlg_Upload(this);
    Dlg_Download = new TDlg_Download(this);
    FontDialog1 = new QFontDialog(this);
    FontDialog1->setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
    FontDialog1->setCurrentFont(WCrt1->Font());
    if (auto* buttons = FontDialog1->findChild<QDialogButtonBox*>()) {
        QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
        apply->setObjectName(QStringLiteral("FontDialog1Apply"));
        connect(apply, &QPushButton::clicked, this, &TMainForm::FontDialog1Apply);
    }
    connect(FontDialog1, &QFontDialog::fontSelected, this, [this](const QFont&) { FontDialog1Apply(); });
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
}

TMainForm::~TMainForm() {
    SaveSettings();
    qApp->removeEventFilter(this);
}

namespace {
QAction* NewAction(QObject* parent, const QString& text, const QString& caption, const QString& hint,
                   QStyle::StandardPixmap icon) {
    auto* action = new QAction(QApplication::style()->standardIcon(icon), text, parent);
    action->setIconText(caption);
    // The hint shows as a tool tip: a status tip would cover the status bar's panels while the mouse rests.
    action->setToolTip(hint);
    return action;
}
} // namespace

void TMainForm::BuildActions() {
    Btn_Connect = NewAction(this, QStringLiteral("&Połącz z serwerem"), QStringLiteral("Połącz"),
                            QStringLiteral("Połączenie z serwerem NetWare"), QStyle::SP_DriveNetIcon);
    Btn_Disconnect = NewAction(this, QStringLiteral("&Rozłącz"), QStringLiteral("Stop"),
                               QStringLiteral("Rozłączenie..."), QStyle::SP_BrowserStop);
    Btn_Send = NewAction(this, QStringLiteral("Wyślij..."), QStringLiteral("Wyślij"),
                         QStringLiteral("Wyślij plik do serwera"), QStyle::SP_ArrowUp);
    Btn_receive = NewAction(this, QStringLiteral("Ściągnij"), QStringLiteral("Odczytaj"),
                            QStringLiteral("Odczytaj plik z serwera"), QStyle::SP_ArrowDown);
    Btn_Reset = NewAction(this, QStringLiteral("Restart"), QStringLiteral("Restart"),
                          QStringLiteral("Restart zdalnego komuptera"), QStyle::SP_BrowserReload);
    Btn_Font = NewAction(this, QStringLiteral("Czcionka"), QStringLiteral("Czcionka"),
                         QStringLiteral("Rodzaj i wielkość czcionki..."), QStyle::SP_FileDialogDetailedView);
    TerminalFont = new QAction(QStringLiteral("Czcionka..."), this);
    Mnu_Terminal = new QAction(QStringLiteral("Terminal"), this);
    Informacja1 = new QAction(QStringLiteral("Informacja"), this);
    Zablokowana = new QAction(QStringLiteral("Zablokowana"), this);
    Zablokowana->setStatusTip(QStringLiteral("Blokada klawiatury zdalnego komputera"));
    Odblokowana = new QAction(QStringLiteral("Odblokowana"), this);
    Odblokowana->setStatusTip(QStringLiteral("Odblokowanie klawiatury zdalnegu komputura"));
    auto* keyboardGroup = new QActionGroup(this);
    for (QAction* item : {Zablokowana, Odblokowana}) {
        item->setCheckable(true);
        keyboardGroup->addAction(item);
    }
    Odblokowana->setChecked(true);
    Opis1 = new QAction(QStringLiteral("Opis"), this);
    Opis1->setCheckable(true);
    Opis1->setChecked(true);
    ShowToolbar = new QAction(QStringLiteral("Pasek narzędzi"), this);
    ShowToolbar->setCheckable(true);
    ShowToolbar->setChecked(true);
    Contents1 = new QAction(QStringLiteral("&Spis treści"), this);
    Contents1->setEnabled(false);
    Contents1->setVisible(false);
    About1 = new QAction(QStringLiteral("&Informacja o terminalu..."), this);

    connect(Btn_Connect, &QAction::triggered, this, &TMainForm::Mnu_ConnectClick);
    connect(Btn_Disconnect, &QAction::triggered, this, &TMainForm::Mnu_DisconnectClick);
    connect(Btn_Send, &QAction::triggered, this, &TMainForm::Btn_SendClick);
    connect(Btn_receive, &QAction::triggered, this, &TMainForm::Btn_receiveClick);
    connect(Btn_Reset, &QAction::triggered, this, &TMainForm::BtnResetClick);
    connect(Btn_Font, &QAction::triggered, this, &TMainForm::Font1Click);
    connect(TerminalFont, &QAction::triggered, this, &TMainForm::Font1Click);
    connect(Mnu_Terminal, &QAction::triggered, this, &TMainForm::Mnu_TerminalClick);
    connect(Informacja1, &QAction::triggered, this, &TMainForm::Informacja1Click);
    connect(Zablokowana, &QAction::triggered, this, &TMainForm::BtnLockClick);
    connect(Odblokowana, &QAction::triggered, this, &TMainForm::BtnUnlockClick);
    connect(Opis1, &QAction::triggered, this, &TMainForm::Opis1Click);
    connect(ShowToolbar, &QAction::triggered, this, &TMainForm::ShowToolbarClick);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);

    QMenu* connection = menuBar()->addMenu(QStringLiteral("&Połączenie"));
    connection->setToolTipsVisible(true);
    connection->addAction(Btn_Connect);
    connection->addAction(Btn_Disconnect);
    connection->addAction(Mnu_Terminal);
    connection->addSeparator();
    Mnu_Transmit = connection->addMenu(QStringLiteral("Transmituj plik"));
    Mnu_Transmit->addAction(Btn_receive);
    Mnu_Transmit->addAction(Btn_Send);
    connection->addSeparator();
    QAction* exit = connection->addAction(QStringLiteral("&Koniec"));
    exit->setStatusTip(QStringLiteral("Zakończ program"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("Widok"));
    view->addAction(ShowToolbar);
    view->addAction(Btn_Font);
    Mnu_Remote = menuBar()->addMenu(QStringLiteral("Zdalny komputer"));
    Mnu_Remote->addAction(Btn_Reset);
    QMenu* keyboard = Mnu_Remote->addMenu(QStringLiteral("Klawiatura"));
    keyboard->addActions({Zablokowana, Odblokowana});
    Mnu_Remote->addAction(Informacja1);
    QMenu* help = menuBar()->addMenu(QStringLiteral("P&omoc"));
    help->addAction(Contents1);
    help->addAction(About1);

    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    addToolBar(ToolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->addAction(Btn_Connect);
    ToolBar1->addAction(Btn_Disconnect);
    ToolBar1->addAction(Btn_Send);
    ToolBar1->addAction(Btn_receive);
    ToolBar1->addSeparator();
    ToolBar1->addAction(Btn_Reset);
    Btn_Keyboard = new QToolButton(ToolBar1);
    Btn_Keyboard->setText(QStringLiteral("Klawiatura"));
    Btn_Keyboard->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    Btn_Keyboard->setToolTip(
        QStringLiteral("Blokowanie i odblokowywanie\r\nklawiatury zdalnego komputera").replace("\r\n", "\n"));
    Btn_Keyboard->setPopupMode(QToolButton::InstantPopup);
    Btn_Keyboard->setMenu(keyboard);
    ToolBar1->addWidget(Btn_Keyboard);
    ToolBar1->addSeparator();
    ToolBar1->addAction(Btn_Font);
    // The tool bar's own popup menu holds "Opis" only.
    ToolBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolBar1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu popup(this);
        popup.addAction(Opis1);
        popup.exec(ToolBar1->mapToGlobal(at));
    });
    setContextMenuPolicy(Qt::NoContextMenu);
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
    Hosts->setInsertPolicy(QComboBox::NoInsert);
    Hosts->setMinimumWidth(240);
    Hosts->setToolTip(QStringLiteral("Adres ip serwera netware z którym się łączymy"));
    hostLayout->addWidget(Hosts, 1);
    connect(Hosts, &QComboBox::editTextChanged, this, &TMainForm::HostsChange);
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
    PgTerminal->setContextMenuPolicy(Qt::ActionsContextMenu);
    PgTerminal->addAction(TerminalFont);
    Pages->addTab(PgTerminal, QStringLiteral("Terminal"));
    currentPage = PgServer;
    connect(Pages, &QTabWidget::currentChanged, this, &TMainForm::PagesCurrentChanged);
    layout->addWidget(Pages, 1);
    Pages->hide();
    ShowTerminalTab(false);
    setCentralWidget(central);

    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(std::array{150, 80, 50}[static_cast<std::size_t>(i)]);
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(false);
}

void TMainForm::FitWindow() {
    // The display's cells, the host panel, the status bar and the tool bar when it shows; the fixed part
    // holds the menu bar, the page tabs and the margins around the display.
    const QSize display = WCrt1->sizeHint();
    const int fixedPart = menuBar()->sizeHint().height() + Pages->tabBar()->sizeHint().height() + 24;
    int height = display.height() + HostPanel->sizeHint().height() + statusBar()->sizeHint().height() + fixedPart;
    if (!ToolBar1->isHidden())
        height += ToolBar1->sizeHint().height();
    setFixedSize(display.width() + 20 + 8, height);
}

void TMainForm::HostsChange() {
    // While connecting or connected the disconnect command is the one offered.
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty() && !Btn_Disconnect->isEnabled());
}

void TMainForm::ShowCaptions(bool on) {
    Opis1->setChecked(on);
    ToolBar1->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    const QSize button = on ? QSize(65, 44) : QSize(40, 30);
    for (QToolButton* tool : ToolBar1->findChildren<QToolButton*>()) {
        if (tool->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue;
        tool->setToolButtonStyle(ToolBar1->toolButtonStyle());
        // At least the designed size; a longer caption ("Klawiatura" with its arrow) widens its button.
        tool->setMinimumSize(button);
        tool->setMaximumHeight(button.height());
    }
}

void TMainForm::Opis1Click() {
    ShowCaptions(Opis1->isChecked());
    FitWindow();
}

void TMainForm::ShowToolbarClick() {
    ToolBar1->setVisible(ShowToolbar->isChecked());
    FitWindow();
}

void TMainForm::Font1Click() {
    FontDialog1->setCurrentFont(WCrt1->Font());
    execDialog(*FontDialog1);
}

void TMainForm::FontDialog1Apply() {
    WCrt1->SetFont(FontDialog1->currentFont());
    FitWindow();
}

void TMainForm::About1Click() {
    TAboutBox about(this);
    execDialog(about);
}

QString TMainForm::TransferHost() const {
    QHostAddress peer = TCP1.PeerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

void TMainForm::Btn_SendClick() {
    if (Dlg_Upload->IsBusy()) {
        Dlg_Upload->raise();
        Dlg_Upload->activateWindow();
        return;
    }
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Open;
    request.title = QStringLiteral("Pliki do wysłania...");
    request.filters = QStringList{QStringLiteral("*.*  (*)")};
    const auto answer = gui::prompt().file(request);
    if (Session.State() == TTerminalState::tsActive)
        WCrt1->CreateCursor();
    if (!answer || answer->file().isEmpty())
        return;
    const QString path = answer->file();
    const auto port = RequestUpload(TCP1, gui::toCp1250(QDir::toNativeSeparators(path)));
    if (!port)
        return; // the connection failed and says so itself
    const auto number = TransferPort(*port);
    if (!number) {
        gui::ask(gui::PromptKind::Information, QStringLiteral("Nie można wysłać pliku..."), gui::PromptButton::Ok);
        return;
    }
    // The module stores the file under its plain name, whatever the local folders are called.
    QString plainName = QFileInfo(path).fileName();
    Dlg_Upload->StartUpload(TransferHost(), *number, path, ExtractName(gui::toCp1250(plainName)));
}

void TMainForm::Btn_receiveClick() {
    if (Dlg_Download->IsBusy()) {
        Dlg_Download->raise();
        Dlg_Download->activateWindow();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto listing = ListDirectory(TCP1);
    QApplication::restoreOverrideCursor();
    if (!listing)
        return;
    TDownload_Dlg dialog(this);
    dialog.Fill(*listing);
    if (dialog.FDstDir->text().isEmpty())
        dialog.FDstDir->setText(DefaultDownloadFolder);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const std::string name = dialog.SelectedName();
    if (name.empty())
        return;
    StartDownloadOf(name, dialog.FDstDir->text());
}

void TMainForm::StartDownloadOf(const std::string& name, const QString& folder) {
    // A name from the module names a file in the chosen folder and nothing else.
    if (!IsPlainFileName(name)) {
        gui::ask(gui::PromptKind::Error, QStringLiteral("Nieprawidłowa nazwa pliku: %1").arg(gui::fromCp1250(name)),
                 gui::PromptButton::Ok);
        return;
    }
    const QString target = QDir(folder).filePath(gui::fromCp1250(name));
    if (QFileInfo::exists(target) &&
        gui::ask(gui::PromptKind::Confirmation,
                 QStringLiteral("Plik %1 już istnieje.\rCzy zastąpić go nowym?").arg(QDir::toNativeSeparators(target)),
                 gui::PromptButton::Yes | gui::PromptButton::No) != gui::PromptButton::Yes)
        return;
    const auto port = RequestDownload(TCP1, name);
    if (!port)
        return;
    const auto number = TransferPort(*port);
    if (!number)
        return; // refused: nothing more happens
    Dlg_Download->StartDownload(TransferHost(), *number, name, target);
}

void TMainForm::LoadSettings() {
    QSettings settings(QStringLiteral("Kelmo"), QStringLiteral("Telark"));
    settings.beginGroup(QStringLiteral("MainForm"));
    if (settings.contains(QStringLiteral("Position")))
        move(settings.value(QStringLiteral("Position")).toPoint());
    const QStringList hosts = settings.value(QStringLiteral("Hosts.Items")).toStringList();
    Hosts->clear();
    Hosts->addItems(hosts);
    Hosts->setEditText(settings.value(QStringLiteral("Hosts.Text")).toString());
    QFont font;
    if (settings.contains(QStringLiteral("FontDialog1.Font")) &&
        font.fromString(settings.value(QStringLiteral("FontDialog1.Font")).toString()))
        FontDialog1->setCurrentFont(font);
    if (settings.contains(QStringLiteral("WCrt1.Font")) &&
        font.fromString(settings.value(QStringLiteral("WCrt1.Font")).toString()))
        WCrt1->SetFont(font);
    Opis1->setChecked(settings.value(QStringLiteral("Opis1.Checked"), true).toBool() &&
                      settings.value(QStringLiteral("ToolBar1.ShowCaptions"), true).toBool());
    ShowToolbar->setChecked(settings.value(QStringLiteral("ShowToolbar.Checked"), true).toBool());
}

void TMainForm::SaveSettings() const {
    QSettings settings(QStringLiteral("Kelmo"), QStringLiteral("Telark"));
    settings.beginGroup(QStringLiteral("MainForm"));
    settings.setValue(QStringLiteral("Position"), pos());
    QStringList hosts;
    for (int i = 0; i < Hosts->count(); ++i)
        hosts << Hosts->itemText(i);
    settings.setValue(QStringLiteral("Hosts.Items"), hosts);
    settings.setValue(QStringLiteral("Hosts.Text"), Hosts->currentText());
    settings.setValue(QStringLiteral("FontDialog1.Font"), FontDialog1->currentFont().toString());
    settings.setValue(QStringLiteral("WCrt1.Font"), WCrt1->Font().toString());
    settings.setValue(QStringLiteral("ToolBar1.ShowCaptions"), ToolBar1->toolButtonStyle() != Qt::ToolButtonIconOnly);
    settings.setValue(QStringLiteral("Opis1.Checked"), Opis1->isChecked());
    settings.setValue(QStringLiteral("ShowToolbar.Checked"), ShowToolbar->isChecked());
}

void TMainForm::Mnu_ConnectClick() {
    const QString host = Hosts->currentText().trimmed();
    if (host.isEmpty())
        return;
    Btn_Connect->setEnabled(false);
    Btn_Disconnect->setEnabled(true);
    HostPanel->hide();
    StatusPanels[0]->setText(QStringLiteral("Oczekiwanie na połączenie z"));
    StatusPanels[1]->setText(host);
    TCP1.ConnectToHost(host);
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
    QHostAddress peer = TCP1.PeerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    StatusPanels[0]->setText(
        QStringLiteral("Przyłączony: %1").arg(isV4 ? QHostAddress(v4).toString() : peer.toString()));
    StatusPanels[1]->clear();
    ShowTerminalTab(false);
    Mnu_Terminal->setEnabled(false);
    RefreshStations();
}

void TMainForm::RefreshStations() {
    const auto overview = TCP1.RefreshStations();
    LInfo->setText(gui::fromCp1250(overview.info));
    LStations->clear();
    for (const std::string& entry : overview.stations) {
        auto* item = new QListWidgetItem(gui::fromCp1250(entry), LStations);
        item->setData(StationEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
    }
}

void TMainForm::Mnu_DisconnectClick() {
    if (Session.State() == TTerminalState::tsActive)
        Session.EndSession();
    if (Dlg_Upload->IsBusy())
        Dlg_Upload->reject();
    ResetToClosed();
    TCP1.Close();
}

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
    if (byPeer)
        ShowMessage(QStringLiteral("Połączenie przerwane..."), false);
    ResetToClosed();
}

void TMainForm::TCP1ErrorOccurred(int code, const QString& message) {
    // An error on an open connection leaves nothing usable behind it, so the window closes down as
    // on a closed connection (without the closed message) before reporting.
    if (Pages->isVisible())
        ResetToClosed();
    gui::ask(gui::PromptKind::Error, code == -1 ? message : QStringLiteral("Błąd komunikacji (%1)").arg(code),
             gui::PromptButton::Ok);
    Btn_Connect->setEnabled(!Hosts->currentText().trimmed().isEmpty());
    Btn_Disconnect->setEnabled(false);
    StatusPanels[1]->clear();
    HostPanel->show();
}

void TMainForm::ShowTerminalTab(bool visible) {
    Pages->setTabVisible(Pages->indexOf(PgTerminal), visible);
}

void TMainForm::LStationsClick() {
    ShowTerminalTab(true);
    Mnu_Terminal->setEnabled(Session.State() != TTerminalState::tsActive);
}

void TMainForm::LStationsDblClick() {
    LStationsClick();
    Mnu_TerminalClick();
}

void TMainForm::Mnu_TerminalClick() {
    if (LStations->currentItem() == nullptr || currentPage == PgTerminal)
        return;
    if (PagesChanging())
        ShowPage(PgTerminal);
}

bool TMainForm::PagesChanging() {
    if (currentPage == PgServer) {
        QListWidgetItem* item = LStations->currentItem();
        if (item == nullptr)
            return false;
        const QByteArray entry = item->data(StationEntryRole).toByteArray();
        if (!Session.CheckPassword())
            return false;
        // The display comes back with the first screen of the new session.
        WCrt1->hide();
        // The hourglass only while the station is being taken over, not while the password is typed.
        QApplication::setOverrideCursor(Qt::WaitCursor);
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

void TMainForm::ShowPage(QWidget* page) {
    switchingPages = true;
    Pages->setCurrentWidget(page);
    currentPage = page;
    switchingPages = false;
}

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

void TMainForm::SetRemoteControls(bool on) {
    Btn_Reset->setEnabled(on);
    Btn_Keyboard->setEnabled(on);
    Btn_Font->setEnabled(on);
    TerminalFont->setEnabled(on);
    Informacja1->setEnabled(on);
    Mnu_Remote->setEnabled(on);
    Zablokowana->setEnabled(on);
    Odblokowana->setEnabled(on);
    Mnu_Terminal->setEnabled(!on && Pages->isTabVisible(Pages->indexOf(PgTerminal)));
    Odblokowana->setChecked(true);
}

void TMainForm::BtnResetClick() {
    if (Session.ResetStation()) {
        WCrt1->HideCursor();
        ShowPage(PgServer);
    }
}

void TMainForm::BtnLockClick() {
    Zablokowana->setChecked(true);
    Session.LockKeyboard(true);
}

void TMainForm::BtnUnlockClick() {
    Odblokowana->setChecked(true);
    Session.LockKeyboard(false);
}

void TMainForm::Informacja1Click() {
    const auto info = Session.StationInfo();
    if (!info)
        return;
    TInfoDlg dialog(this);
    dialog.Fill(*info);
    execDialog(dialog);
}

void TMainForm::ApplicationStateChanged(Qt::ApplicationState state) {
    if (Session.State() != TTerminalState::tsActive)
        return;
    if (state == Qt::ApplicationActive)
        WCrt1->ShowCursor();
    else
        WCrt1->HideCursor();
}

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

std::optional<std::string> TMainForm::AskPassword() {
    TPasswordDlg dialog(this);
    if (execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    std::optional<std::string> password = gui::toCp1250(dialog.Password->text());
    dialog.Password->clear();
    return password;
}

void TMainForm::ShowMessage(const QString& text, bool isError) {
    if (isError)
        gui::ask(gui::PromptKind::Error, text, gui::PromptButton::Cancel);
    else
        gui::ask(gui::PromptKind::Information, text, gui::PromptButton::Ok);
}

bool TMainForm::Confirm(const QString& text) {
    return gui::ask(gui::PromptKind::Confirmation, text, gui::PromptButton::Yes | gui::PromptButton::No) ==
           gui::PromptButton::Yes;
}

} // namespace kelmo::terminal
