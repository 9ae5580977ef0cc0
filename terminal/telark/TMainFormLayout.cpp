// The main window's controls, tool bar, fonts, its size on the screen and its settings.
#include "terminal/telark/TMainForm.h"

#include "gui/Effects.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/telark/FontStyles.h"
#include "terminal/telark/TAboutBox.h"
#include "terminal/telark/TelarkSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace kelmo::terminal {

namespace {

// The action is owned by parent and can be found by its object name; an empty hint falls back to
// the text, so every action made here has a tool tip.
QAction* NewAction(QObject* parent, const char* name, const QString& text, const QString& hint = {}) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    // The hint shows as a tool tip: a status tip would cover the status bar's panels while the mouse rests.
    action->setToolTip(hint.isEmpty() ? text : hint);
    return action;
}

// A tool button's picture with a disabled look of its own: faded and grey. The style's generated one leaves a dark
// picture (such as the font button's) as dark as when it is enabled.
QIcon ToolIcon(QStyle::StandardPixmap which) {
    const QIcon standard = QApplication::style()->standardIcon(which);
    QIcon icon;
    // Both a 24 and a 48 pixel version are added, so the icon has a ready pixmap at the tool bar's
    // 24-pixel size and at twice that size.
    for (const int side : {24, 48}) {
        const QPixmap normal = standard.pixmap(QSize(side, side));
        // ARGB32 makes each scan line an array of QRgb that the loop can rewrite in place,
        // whatever format the style's pixmap had.
        QImage faded = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                // Grey is squeezed into 96..223, so black (0) becomes 96 and white (255) becomes
                // 96 + 127 = 223; alpha drops to two fifths, so an opaque 255 becomes 102.
                const int grey = 96 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return icon;
}

// text is the menu label and the tool tip's fallback, while caption is the shorter iconText shown
// under the button when captions are on.
QAction* NewToolAction(QObject* parent, const char* name, const QString& text, const QString& caption,
                       const QString& hint, QStyle::StandardPixmap icon) {
    QAction* action = NewAction(parent, name, text, hint);
    action->setIcon(ToolIcon(icon));
    action->setIconText(caption);
    return action;
}

} // namespace

// Creates the actions before BuildMenus and BuildToolBar, which only place them; the constructor
// afterwards disables the ones that need a connection.
void TMainForm::BuildActions() {
    Btn_Connect = NewToolAction(this, "Btn_Connect", QStringLiteral("&Połącz z serwerem"), QStringLiteral("Połącz"),
                                QStringLiteral("Połączenie z serwerem NetWare"), QStyle::SP_DriveNetIcon);
    Btn_Disconnect = NewToolAction(this, "Btn_Disconnect", QStringLiteral("&Rozłącz"), QStringLiteral("Stop"),
                                   QStringLiteral("Rozłączenie..."), QStyle::SP_BrowserStop);
    Btn_Send = NewToolAction(this, "Btn_Send", QStringLiteral("Wyślij..."), QStringLiteral("Wyślij"),
                             QStringLiteral("Wyślij plik do serwera"), QStyle::SP_ArrowUp);
    Btn_receive = NewToolAction(this, "Btn_receive", QStringLiteral("Ściągnij"), QStringLiteral("Odczytaj"),
                                QStringLiteral("Odczytaj plik z serwera"), QStyle::SP_ArrowDown);
    // The tool button and the menu item of the restart each have their own hint, as they always had.
    Btn_Reset = NewToolAction(this, "Btn_Reset", QStringLiteral("Restart"), QStringLiteral("Restart"),
                              QStringLiteral("Restart zdalnego komuptera"), QStyle::SP_BrowserReload);
    Mnu_Reset = NewAction(this, "Mnu_Reset", QStringLiteral("Restart"), QStringLiteral("Restart zdlanego komputera"));
    Btn_Font = NewToolAction(this, "Btn_Font", QStringLiteral("Czcionka"), QStringLiteral("Czcionka"),
                             QStringLiteral("Rodzaj i wielkość czcionki..."), QStyle::SP_FileDialogDetailedView);
    TerminalFont = NewAction(this, "TerminalFont", QStringLiteral("Czcionka..."));
    Mnu_Terminal = NewAction(this, "Mnu_Terminal", QStringLiteral("Terminal"));
    Informacja1 = NewAction(this, "Informacja1", QStringLiteral("Informacja"));
    Zablokowana = NewAction(this, "Zablokowana", QStringLiteral("Zablokowana"),
                            QStringLiteral("Blokada klawiatury zdalnego komputera"));
    Odblokowana = NewAction(this, "Odblokowana", QStringLiteral("Odblokowana"),
                            QStringLiteral("Odblokowanie klawiatury zdalnegu komputura"));
    // The group makes the two keyboard items exclusive, so checking one unchecks the other;
    // Odblokowana starts checked.
    auto* keyboardGroup = new QActionGroup(this);
    for (QAction* item : {Zablokowana, Odblokowana}) {
        item->setCheckable(true);
        keyboardGroup->addAction(item);
    }
    Odblokowana->setChecked(true);
    // Opis1 and ShowToolbar start checked, but LoadSettings overwrites both before the constructor
    // applies them.
    Opis1 = NewAction(this, "Opis1", QStringLiteral("Opis"));
    Opis1->setCheckable(true);
    Opis1->setChecked(true);
    ShowToolbar = NewAction(this, "ShowToolbar", QStringLiteral("Pasek narzędzi"));
    ShowToolbar->setCheckable(true);
    ShowToolbar->setChecked(true);
    Contents1 = NewAction(this, "Contents1", QStringLiteral("&Spis treści"));
    Contents1->setEnabled(false);
    Contents1->setVisible(false);
    About1 = NewAction(this, "About1", QStringLiteral("&Informacja o terminalu..."));
    Exit1 = NewAction(this, "Exit1", QStringLiteral("&Koniec"), QStringLiteral("Zakończ program"));

    // Both restart actions share one handler, as do both font actions. Exit1 closes the window, so
    // closeEvent disconnects first when a connection is open or waiting.
    connect(Btn_Connect, &QAction::triggered, this, &TMainForm::Mnu_ConnectClick);
    connect(Btn_Disconnect, &QAction::triggered, this, &TMainForm::Mnu_DisconnectClick);
    connect(Btn_Send, &QAction::triggered, this, &TMainForm::Btn_SendClick);
    connect(Btn_receive, &QAction::triggered, this, &TMainForm::Btn_receiveClick);
    connect(Btn_Reset, &QAction::triggered, this, &TMainForm::BtnResetClick);
    connect(Mnu_Reset, &QAction::triggered, this, &TMainForm::BtnResetClick);
    connect(Btn_Font, &QAction::triggered, this, &TMainForm::Font1Click);
    connect(TerminalFont, &QAction::triggered, this, &TMainForm::Font1Click);
    connect(Mnu_Terminal, &QAction::triggered, this, &TMainForm::Mnu_TerminalClick);
    connect(Informacja1, &QAction::triggered, this, &TMainForm::Informacja1Click);
    connect(Zablokowana, &QAction::triggered, this, &TMainForm::BtnLockClick);
    connect(Odblokowana, &QAction::triggered, this, &TMainForm::BtnUnlockClick);
    connect(Opis1, &QAction::triggered, this, &TMainForm::Opis1Click);
    connect(ShowToolbar, &QAction::triggered, this, &TMainForm::ShowToolbarClick);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
}

// Mnu_Transmit and KeyboardMenu are kept in fields. The transfer submenu is enabled only while
// connected, and the keyboard submenu is also Btn_Keyboard's popup, so BuildToolBar must run after
// this.
void TMainForm::BuildMenus() {
    QMenu* connection = menuBar()->addMenu(QStringLiteral("&Połączenie"));
    connection->addAction(Btn_Connect);
    connection->addAction(Btn_Disconnect);
    connection->addAction(Mnu_Terminal);
    connection->addSeparator();
    Mnu_Transmit = connection->addMenu(QStringLiteral("Transmituj plik"));
    Mnu_Transmit->setObjectName(QStringLiteral("Mnu_Transmit"));
    Mnu_Transmit->addAction(Btn_receive);
    Mnu_Transmit->addAction(Btn_Send);
    connection->addSeparator();
    connection->addAction(Exit1);
    QMenu* view = menuBar()->addMenu(QStringLiteral("Widok"));
    view->addAction(ShowToolbar);
    view->addAction(Btn_Font);
    Mnu_Remote = menuBar()->addMenu(QStringLiteral("Zdalny komputer"));
    Mnu_Remote->setObjectName(QStringLiteral("Mnu_Remote"));
    Mnu_Remote->addAction(Mnu_Reset);
    KeyboardMenu = Mnu_Remote->addMenu(QStringLiteral("Klawiatura"));
    KeyboardMenu->setObjectName(QStringLiteral("KeyboardMenu"));
    KeyboardMenu->addActions({Zablokowana, Odblokowana});
    Mnu_Remote->addAction(Informacja1);
    QMenu* help = menuBar()->addMenu(QStringLiteral("P&omoc"));
    help->addAction(Contents1);
    help->addAction(About1);
    // The items' hints show where the mouse rests.
    for (QMenu* menu : {connection, Mnu_Transmit, view, Mnu_Remote, KeyboardMenu, help})
        menu->setToolTipsVisible(true);
}

void TMainForm::BuildToolBar() {
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    addToolBar(ToolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // The 24-pixel size matches the smaller of the two pixmaps that ToolIcon makes.
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->addActions({Btn_Connect, Btn_Disconnect, Btn_Send, Btn_receive});
    ToolBar1->addSeparator();
    ToolBar1->addAction(Btn_Reset);
    // The keyboard command is a tool button rather than an action because a click opens
    // KeyboardMenu at once (InstantPopup) instead of running a command.
    Btn_Keyboard = new QToolButton(ToolBar1);
    Btn_Keyboard->setObjectName(QStringLiteral("Btn_Keyboard"));
    Btn_Keyboard->setText(QStringLiteral("Klawiatura"));
    Btn_Keyboard->setIcon(ToolIcon(QStyle::SP_ComputerIcon));
    Btn_Keyboard->setToolTip(
        QStringLiteral("Blokowanie i odblokowywanie\r\nklawiatury zdalnego komputera").replace("\r\n", "\n"));
    Btn_Keyboard->setPopupMode(QToolButton::InstantPopup);
    Btn_Keyboard->setMenu(KeyboardMenu);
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
    // The window offers no context menu of its own, so a right click outside the tool bar does not
    // bring up QMainWindow's default tool bar and dock menu.
    setContextMenuPolicy(Qt::NoContextMenu);
}

// The host panel sits above the page tabs. Mnu_ConnectClick hides the panel, TCP1SessionConnected
// shows Pages and ResetToClosed reverses both, so only one of the two shows at a time.
void TMainForm::BuildLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    HostPanel = new QWidget(central);
    HostPanel->setObjectName(QStringLiteral("HostPanel"));
    auto* hostLayout = new QHBoxLayout(HostPanel);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* hostLabel = new QLabel(QStringLiteral("Serwer NetWare"), HostPanel);
    hostLayout->addWidget(hostLabel);
    Hosts = new QComboBox(HostPanel);
    Hosts->setObjectName(QStringLiteral("Hosts"));
    Hosts->setEditable(true);
    // The label names the box for a screen reader too, and its edit field with it.
    hostLabel->setBuddy(Hosts);
    Hosts->lineEdit()->setAccessibleName(hostLabel->text());
    // Typing an address and pressing Enter does not add it to the list; TCP1SessionConnected adds
    // a host only after its connection succeeds.
    Hosts->setInsertPolicy(QComboBox::NoInsert);
    Hosts->setMinimumWidth(240);
    Hosts->setToolTip(QStringLiteral("Adres ip serwera netware z którym się łączymy"));
    hostLayout->addWidget(Hosts, 1);
    connect(Hosts, &QComboBox::editTextChanged, this, &TMainForm::HostsChange);
    // Enter connects only while the connect command is enabled, which HostsChange allows when the
    // text is not blank and no connection is under way.
    connect(Hosts->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (Btn_Connect->isEnabled())
            Mnu_ConnectClick();
    });
    layout->addWidget(HostPanel, 0, Qt::AlignTop);

    Pages = new QTabWidget(central);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The keys go to its tabs and pages, never to the frame around them.
    Pages->setFocusPolicy(Qt::NoFocus);
    PgServer = new QWidget(Pages);
    PgServer->setObjectName(QStringLiteral("PgServer"));
    auto* serverLayout = new QVBoxLayout(PgServer);
    LInfo = new QLabel(PgServer);
    LInfo->setObjectName(QStringLiteral("LInfo"));
    LInfo->setWordWrap(true);
    serverLayout->addWidget(LInfo);
    auto* stationsLabel = new QLabel(QStringLiteral("Stacje możliwe do przejęcia:"), PgServer);
    serverLayout->addWidget(stationsLabel);
    LStations = new QListWidget(PgServer);
    stationsLabel->setBuddy(LStations);
    LStations->setAccessibleName(QStringLiteral("Stacje możliwe do przejęcia"));
    LStations->setObjectName(QStringLiteral("LStations"));
    LStations->setToolTip(QStringLiteral("Lista stacji które można zdalnie kontrolować"));
    serverLayout->addWidget(LStations, 1);
    // A single click and an activation (a double click or Enter) go to separate handlers.
    connect(LStations, &QListWidget::itemClicked, this, &TMainForm::LStationsClick);
    connect(LStations, &QListWidget::itemActivated, this, &TMainForm::LStationsDblClick);
    Pages->addTab(PgServer, QStringLiteral("Serwer"));
    Pages->setTabToolTip(0, QStringLiteral("Informacje z serwera NetWare"));

    PgTerminal = new QWidget(Pages);
    PgTerminal->setObjectName(QStringLiteral("PgTerminal"));
    auto* terminalLayout = new QVBoxLayout(PgTerminal);
    terminalLayout->setContentsMargins(0, 0, 0, 0);
    // WCrt1 is created without a parent; setWidget below hands it to the scroll area, which then
    // owns it.
    WCrt1 = new crt::TWCrt;
    WCrt1->setObjectName(QStringLiteral("WCrt1"));
    WCrt1->setAccessibleName(QStringLiteral("Ekran zdalnej stacji"));
    WCrt1->SetColumns(80);
    WCrt1->SetRows(25);
    WCrt1->SetBackColor(crt::TWCrt::TextPalette()[3]);
    WCrt1->SetCursor(false);
    WCrt1->Clear();
    // On a screen too small for the whole display (a large font) the display scrolls inside the window.
    TerminalView = new QScrollArea(PgTerminal);
    TerminalView->setObjectName(QStringLiteral("TerminalView"));
    TerminalView->setFocusPolicy(Qt::NoFocus); // the display inside takes the keys
    TerminalView->setFrameShape(QFrame::NoFrame);
    TerminalView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TerminalView->setWidget(WCrt1);
    terminalLayout->addWidget(TerminalView);
    // A right click on the terminal page shows the page's actions, which are only TerminalFont.
    PgTerminal->setContextMenuPolicy(Qt::ActionsContextMenu);
    PgTerminal->addAction(TerminalFont);
    Pages->addTab(PgTerminal, QStringLiteral("Terminal"));
    // currentPage is set by hand to match tab 0. The signal is connected only after both tabs are
    // added, so the currentChanged that the first addTab emits is not handled.
    currentPage = PgServer;
    connect(Pages, &QTabWidget::currentChanged, this, &TMainForm::PagesCurrentChanged);
    layout->addWidget(Pages, 1);
    // Pages stays hidden and the terminal tab out of sight until a connection and then a session
    // show them.
    Pages->hide();
    ShowTerminalTab(false);
    setCentralWidget(central);
}

// Three panels with minimum widths of 150, 80 and 50; only the third has stretch 1 and takes any
// spare width. The connection code writes the state into panel 0 and the host into panel 1.
void TMainForm::BuildStatusBar() {
    constexpr std::array<int, 3> widths = {150, 80, 50};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    // There is no size grip, because FitWindow gives the window a fixed size.
    statusBar()->setSizeGripEnabled(false);
}

void TMainForm::BuildFontDialog() {
    FontDialog1 = new QFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    // Qt's own dialog is used rather than the platform's, so its button box can be found below and
    // given an Apply button; MonospacedFonts limits the list to fixed-pitch fonts.
    FontDialog1->setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
    // If no button box is found, the dialog has no Apply button, and OK still applies the font
    // through fontSelected.
    if (auto* buttons = FontDialog1->findChild<QDialogButtonBox*>()) {
        QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
        apply->setObjectName(QStringLiteral("FontDialog1Apply"));
        connect(apply, &QPushButton::clicked, this, &TMainForm::FontDialog1Apply);
    }
    // fontSelected comes when the dialog is accepted, so OK applies the font the same way Apply
    // does.
    connect(FontDialog1, &QFontDialog::fontSelected, this, [this](const QFont&) { FontDialog1Apply(); });
    connect(FontDialog1, &QFontDialog::currentFontChanged, this, &TMainForm::FontDialog1Changed);
}

void TMainForm::FontDialog1Changed(const QFont& font) {
    // This drops the change that ShowInFontDialog makes itself, which would otherwise count as the
    // operator's choice and be queued again.
    if (keepingFontStyle)
        return;
    const QFont before = fontDialogShows;
    fontDialogShows = font;
    if (font.family() == before.family())
        return; // a style or a size picked: it stands as chosen
    // Another family: the dialog selected the first style it lists (an italic one, for some). The style that keeps
    // the weight and slant shown before is selected instead; the dialog is changed once its own handling is over.
    const QString style = StyleLike(font.family(), before);
    // When StyleLike gives no style, or gives the one already selected, the dialog is left as it
    // is.
    if (style.isEmpty() || style == font.styleName())
        return;
    // The call is queued. By the time it runs the dialog may be closed or another family picked,
    // and the check inside then drops the request.
    QMetaObject::invokeMethod(
        this,
        [this, family = font.family(), style] {
            if (!FontDialog1->isVisible() || FontDialog1->currentFont().family() != family)
                return;
            QFont kept = FontDialog1->currentFont();
            kept.setStyleName(style);
            ShowInFontDialog(kept);
        },
        Qt::QueuedConnection);
}

// The guard is raised around setCurrentFont so that FontDialog1Changed ignores this change.
// Afterwards the dialog's own currentFont is recorded, not the argument, so the next family
// comparison starts from what the dialog shows.
void TMainForm::ShowInFontDialog(const QFont& font) {
    keepingFontStyle = true;
    FontDialog1->setCurrentFont(font);
    keepingFontStyle = false;
    fontDialogShows = FontDialog1->currentFont();
}

void TMainForm::FitWindow() {
    // The display's cells, the host panel, the status bar and the tool bar when it shows; the fixed part
    // holds the menu bar, the page tabs and the margins around the display.
    const QSize display = WCrt1->sizeHint();
    const int fixedPart = menuBar()->sizeHint().height() + Pages->tabBar()->sizeHint().height() + 24;
    int height = display.height() + HostPanel->sizeHint().height() + statusBar()->sizeHint().height() + fixedPart;
    // isHidden is used rather than isVisible because the constructor fits the window before it is
    // shown, when isVisible is false for every child.
    if (!ToolBar1->isHidden())
        height += ToolBar1->sizeHint().height();
    // For example, a display 640 pixels wide asks for a window width of 668.
    QSize wanted(display.width() + 20 + 8, height);

    // Never past the screen's free area, frame included; a display that does not fit then scrolls.
    const QScreen* where = screen();
    // Before the window belongs to a screen, the wanted size is used as it is.
    if (where == nullptr) {
        setFixedSize(wanted);
        return;
    }
    const QRect available = where->availableGeometry();
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull()) // not framed yet: a title bar and thin borders
        frame = QSize(8, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    // Each side is kept within the free area less the frame: with 1040 free pixels of height and a
    // 38-pixel frame, a wanted height of 1100 becomes 1002.
    wanted = wanted.boundedTo(available.size() - frame);
    setFixedSize(wanted);
    const QSize outer = wanted + frame;
    QPoint topLeft = frameGeometry().topLeft();
    // The corner is clamped so the whole frame lies in the free area. With free x from 0 to 1919
    // and an outer width of 700, x stays within 0..1220; when the window is wider than the area,
    // max keeps its left edge in view.
    topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - outer.width())));
    topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - outer.height())));
    if (topLeft != frameGeometry().topLeft())
        move(topLeft);
}

void TMainForm::ShowCaptions(bool on) {
    Opis1->setChecked(on);
    ToolBar1->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    // The button is 65×44 with captions and 40×30 with icons only.
    const QSize button = on ? QSize(65, 44) : QSize(40, 30);
    for (QToolButton* tool : ToolBar1->findChildren<QToolButton*>()) {
        // The tool bar's overflow button, which carries this object name, keeps its own look.
        if (tool->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue;
        // Each button is also set directly, because Btn_Keyboard was added as a widget and does
        // not follow the tool bar's style.
        tool->setToolButtonStyle(ToolBar1->toolButtonStyle());
        // At least the designed size; a longer caption ("Klawiatura" with its arrow) widens its button.
        tool->setMinimumSize(button);
        // Only the height is capped, so a button may grow wider but never taller than the designed
        // size.
        tool->setMaximumHeight(button.height());
    }
}

void TMainForm::Opis1Click() {
    // Captions change the tool bar's height, so the window is fitted again.
    ShowCaptions(Opis1->isChecked());
    FitWindow();
}

void TMainForm::ShowToolbarClick() {
    // Showing or hiding the tool bar changes the height FitWindow counts.
    ToolBar1->setVisible(ShowToolbar->isChecked());
    FitWindow();
}

void TMainForm::Font1Click() {
    // The dialog opens on the font in use, its style included; a cancel takes back what Apply showed, the window's
    // place on the screen included.
    const QFont before = WCrt1->Font();
    const QPoint placeBefore = pos();
    const std::optional<QFont> chosenBefore = chosenFont;
    ShowInFontDialog(DialogFont(before));
    // On OK, fontSelected has already applied the choice. A cancel with the display's font
    // unchanged leaves nothing to undo.
    if (gui::runDialog(*FontDialog1) == QDialog::Accepted || WCrt1->Font() == before)
        return;
    WCrt1->SetFont(before);
    // chosenFont goes back to its earlier value, so a tried and cancelled font is not saved by
    // SaveSettings.
    chosenFont = chosenBefore;
    // The old place is restored before fitting, because FitWindow may have moved the window to fit
    // the larger font; fitting afterwards clamps the restored place to the new size.
    move(placeBefore);
    FitWindow();
}

void TMainForm::FontDialog1Apply() {
    // Apply and OK both end here: the font is recorded for SaveSettings, the display takes it, and
    // the window is sized to the new cells.
    chosenFont = FontDialog1->currentFont();
    WCrt1->SetFont(*chosenFont);
    FitWindow();
}

void TMainForm::About1Click() {
    TAboutBox about(this);
    gui::runDialog(about);
}

void TMainForm::LoadSettings() {
    const TelarkSettings settings;
    // Without a stored position the window keeps the place it was given by default.
    if (settings.Contains(TelarkKey::WindowPosition))
        move(settings.Get(TelarkKey::WindowPosition).toPoint());
    // The list is cleared first, so the stored history replaces it rather than adding to it.
    Hosts->clear();
    Hosts->addItems(settings.Get(TelarkKey::HostsItems).toStringList());
    Hosts->setEditText(settings.Get(TelarkKey::HostsText).toString());
    QFont font;
    // A stored dialog font goes to the dialog only, and chosenFont stays empty, so SaveSettings
    // writes FontDialogFont only after a new choice in this run.
    if (settings.Contains(TelarkKey::FontDialogFont) &&
        font.fromString(settings.Get(TelarkKey::FontDialogFont).toString()))
        FontDialog1->setCurrentFont(font);
    if (settings.Contains(TelarkKey::DisplayFont) && font.fromString(settings.Get(TelarkKey::DisplayFont).toString()))
        WCrt1->SetFont(font);
    // Captions are on only when both stored flags are true; the constructor then applies Opis1
    // through ShowCaptions and ShowToolbar to the tool bar's visibility.
    Opis1->setChecked(settings.Get(TelarkKey::DescriptionChecked).toBool() &&
                      settings.Get(TelarkKey::ToolBarShowCaptions).toBool());
    ShowToolbar->setChecked(settings.Get(TelarkKey::ShowToolbarChecked).toBool());
}

void TMainForm::SaveSettings() const {
    TelarkSettings settings;
    settings.Set(TelarkKey::WindowPosition, pos());
    QStringList hosts;
    // Items are saved in list order, which puts the newest first because TCP1SessionConnected
    // inserts at 0.
    for (int i = 0; i < Hosts->count(); ++i)
        hosts << Hosts->itemText(i);
    settings.Set(TelarkKey::HostsItems, hosts);
    settings.Set(TelarkKey::HostsText, Hosts->currentText());
    // Only a font the operator chose is kept for the dialog: never one it merely opened on.
    if (chosenFont)
        settings.Set(TelarkKey::FontDialogFont, chosenFont->toString());
    settings.Set(TelarkKey::DisplayFont, WCrt1->Font().toString());
    // Both caption flags are written, and LoadSettings needs both of them true to turn captions
    // on.
    settings.Set(TelarkKey::ToolBarShowCaptions, ToolBar1->toolButtonStyle() != Qt::ToolButtonIconOnly);
    settings.Set(TelarkKey::DescriptionChecked, Opis1->isChecked());
    settings.Set(TelarkKey::ShowToolbarChecked, ShowToolbar->isChecked());
}

} // namespace kelmo::terminal
