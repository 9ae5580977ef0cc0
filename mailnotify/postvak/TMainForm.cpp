/*
 * Runs the notifier: a dialog listing newly arrived messages, and a tray icon whose menu and
 * clicks lead to it. FormCreate applies the options, picks the server, opens the connection, runs
 * the first check and starts the timer. Each timeout calls CheckMail, which follows the server by
 * name, scans the unread received mail and lists only keys absent from previousScan.
 * ShowUnreadMail lists every unread message and marks all of them seen. closeRequest decides
 * whether closing the window hides it or ends the program; endProgram does its work once and emits
 * ProgramEnded.
 */
#include "mailnotify/postvak/TMainForm.h"

#include "base/Cp1250Text.h"
#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "gui/SuitePaths.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/postvak/LoginStart.h"
#include "mailnotify/postvak/MailFiles.h"
#include "mailnotify/postvak/MailImages.h"
#include "mailnotify/postvak/MailListDelegate.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"
#include "netware/widgets/TNWConnList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSoundEffect>
#include <QStandardItemModel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace kelmo::mailnotify {

using kelmo::gui::fromCp1250;

namespace {

const char* const WindowCaption = "Otrzymałeś pocztę elektroniczną !";
// The application's title, on its message boxes.
const char* const ApplicationTitle = "Poczta Elektroniczna";
const char* const FirstHint = "Kelmo Mail";
const char* const NoNewMailText = "Nie masz nowych wiadomości!";

QString Title() {
    return QString::fromUtf8(ApplicationTitle);
}

// The window's caption once more, over a gradient, as the window shows it at its top.
class GradientCaption : public QWidget {
public:
    explicit GradientCaption(QWidget* parent) : QWidget(parent) { setFixedHeight(22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The gradient runs left to right across the widget's width.
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, QColor(0, 0, 128));
        gradient.setColorAt(1, QColor(16, 132, 208));
        painter.fillRect(rect(), gradient);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(WindowCaption));
    }
};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QDialog(parent) {
    // Order matters: FindInFolders returns the first folder holding a file, so the program's
    // folder wins over the data folder. The data folder is added only when it differs.
    OwnFolders << gui::programFolder();
    if (const QString dataFolder = gui::dataFolder(); !OwnFolders.contains(dataFolder))
        OwnFolders << dataFolder;
    // buildWindow must run first, because buildTray shows or hides QuitBtn, which buildWindow
    // creates.
    buildWindow();
    buildTray();
    // The timer is only set up here; FormCreate sets its interval and starts it.
    CheckMailTimer = new QTimer(this);
    CheckMailTimer->setObjectName(QStringLiteral("CheckMailTimer"));
    connect(CheckMailTimer, &QTimer::timeout, this, &TMainForm::CheckMailTimerTimer);
}

TMainForm::~TMainForm() = default;

void TMainForm::buildWindow() {
    setWindowTitle(QString::fromUtf8(WindowCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new GradientCaption(this));

    InfoLbl = new QLabel(this);
    InfoLbl->setObjectName(QStringLiteral("InfoLbl"));
    QFont infoFont = InfoLbl->font();
    infoFont.setBold(true);
    infoFont.setPointSizeF(infoFont.pointSizeF() * 1.25);
    InfoLbl->setFont(infoFont);
    layout->addWidget(InfoLbl);

    // This model only supplies the header's four section labels. The list itself is a
    // single-column QListWidget that the delegate splits by these sections.
    auto* headerModel = new QStandardItemModel(0, 4, this);
    headerModel->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Otrzymany"), QStringLiteral("Nadawca"), QStringLiteral("Temat")});
    MLheader = new QHeaderView(Qt::Horizontal, this);
    MLheader->setObjectName(QStringLiteral("MLheader"));
    MLheader->setModel(headerModel);
    MLheader->setSectionsClickable(false);
    MLheader->setStretchLastSection(false);
    MLheader->setSectionResizeMode(QHeaderView::Interactive);
    // Section 0 holds the two 16-pixel pictures, so its width stays fixed.
    MLheader->setSectionResizeMode(0, QHeaderView::Fixed);
    // The sections' widths were laid out for a small screen font; a larger one widens the text columns
    // so that a whole date in bold still fits.
    QFont bold = font();
    bold.setBold(true);
    const int dateWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 8;
    // Example: a bold date 135 pixels wide gives dateWidth 143 and scale 1.3, so the sections
    // become about 50, 143, 169 and 325 pixels. A font whose date fits in 110 pixels keeps scale
    // 1.
    const double scale = std::max(1.0, dateWidth / 110.0);
    const int widths[] = {50, 110, 130, 250};
    int total = 0;
    for (int section = 0; section < 4; ++section) {
        const int width = section == 0 ? widths[0] : static_cast<int>(widths[section] * scale);
        MLheader->resizeSection(section, width);
        total += width;
    }
    MLheader->setFixedHeight(MLheader->sizeHint().height());
    layout->addWidget(MLheader);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Wiadomości"));
    // The delegate keeps a reference to MLheader and reads its section widths at every paint.
    ListBox1->setItemDelegate(new MailListDelegate(*MLheader, ListBox1));
    ListBox1->setUniformItemSizes(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(ListBox1, 1);
    // The header is a separate widget, so it has to be scrolled along with the list by hand.
    connect(ListBox1->horizontalScrollBar(), &QScrollBar::valueChanged, MLheader, &QHeaderView::setOffset);
    // MLheaderSectionResize: the rows follow the sections' widths.
    connect(MLheader, &QHeaderView::sectionResized, ListBox1->viewport(), qOverload<>(&QWidget::update));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RunMailBtn = new QPushButton(QStringLiteral("Odbierz"), this);
    RunMailBtn->setObjectName(QStringLiteral("RunMailBtn"));
    // Enter in the dialog launches the mail program.
    RunMailBtn->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    QuitBtn = new QPushButton(QStringLiteral("Zakończ"), this);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    QuitBtn->hide();
    buttons->addWidget(RunMailBtn);
    buttons->addWidget(Button2);
    buttons->addWidget(QuitBtn);
    layout->addLayout(buttons);
    connect(RunMailBtn, &QPushButton::clicked, this, &TMainForm::RunMailBtnClick);
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(QuitBtn, &QPushButton::clicked, this, &TMainForm::pm_QuitClick);

    // Never shown: it serves as the list of the workstation's server connections, which
    // chooseServer searches and selects in.
    Conns = new netware::TNWConnList(this);
    Conns->setObjectName(QStringLiteral("Conns"));
    Conns->hide();

    // The window is the header's total width plus 40; with the example above, about 727 by 300.
    setFixedSize(total + 40, 300);
}

void TMainForm::buildTray() {
    TrayMenu = new QMenu(this);
    TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    auto add = [this](const char* name, const QString& text, void (TMainForm::*handler)()) {
        QAction* action = TrayMenu->addAction(text, this, handler);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    add("pm_CheckMail", QStringLiteral("Sprawdź pocztę"), &TMainForm::pm_CheckMailClick);
    add("pm_RunMail", QStringLiteral("Uruchom program poczty"), &TMainForm::RunMailBtnClick);
    TrayMenu->addSeparator();
    // Starting at log-in is each user's own choice; nothing else starts the notifier then.
    QAction* atLogin = TrayMenu->addAction(QStringLiteral("Uruchamiaj po zalogowaniu"));
    atLogin->setObjectName(QStringLiteral("pm_StartAtLogin"));
    atLogin->setCheckable(true);
    atLogin->setChecked(StartsAtLogin());
    connect(atLogin, &QAction::triggered, this, [atLogin](bool start) {
        if (const QString failure = SetStartAtLogin(start, QCoreApplication::applicationFilePath());
            !failure.isEmpty()) {
            // On failure the check mark is reset from whether the entry file exists, so it shows
            // the real state.
            atLogin->setChecked(StartsAtLogin());
            gui::prompt().message({gui::PromptKind::Error, {}, failure, gui::PromptButton::Ok, gui::PromptButton::Ok});
        }
    });
    add("pm_Quit", QStringLiteral("Zakończ"), &TMainForm::pm_QuitClick);
    // Added hidden; it reports the timer's interval and whether the timer is active.
    add("Debug1", QStringLiteral("Debug"), &TMainForm::Debug1Click)->setVisible(false);

    tray = new QSystemTrayIcon(this);
    tray->setContextMenu(TrayMenu);
    tray->setToolTip(QString::fromLatin1(FirstHint));
    connect(tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { trayActivated(reason); });
    // The icon is set before FormCreate shows the tray.
    setTrayIcon(0);
    // Tray availability is read only once, here.
    trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    // Without a tray the window is the only way to the notifier: it offers "Zakończ" and the tray's menu.
    QuitBtn->setVisible(!trayAvailable);
}

void TMainForm::setTrayIcon(int index) {
    // trayIconIndex records the picture in use: 0 for no unread mail, 1 for unread mail.
    trayIconIndex = index;
    tray->setIcon(TrayIcon(index));
}

QString TMainForm::TrayHint() const {
    return tray->toolTip();
}

int TMainForm::CheckInterval() const {
    return CheckMailTimer->interval();
}

bool TMainForm::FormCreate(const std::vector<std::string>& params) {
    // Per-run state is reset before the options are applied.
    closeRequest = false;
    previousScan.clear();
    busy = false;
    setTrayIcon(0);
    const PostvakOptions options = ParsePostvakOptions(params);

    std::optional<QString> programOption;
    if (options.MailProgram)
        programOption = fromCp1250(*options.MailProgram);
    mailProgram = FindMailProgram(programOption, OwnFolders);
    // The options give seconds; QTimer takes milliseconds.
    CheckMailTimer->setInterval(options.CheckSeconds * 1000);
    quiet = options.Quiet;

    if (!chooseServer(options.Server))
        return false;
    try {
        // Opens the connection of the row that chooseServer selected. A throw ends start-up after
        // its message is shown.
        connection.OpenMailConnection(Conns->CurrentConnRef());
    } catch (const std::exception& e) {
        gui::showError(fromCp1250(e.what()), Title());
        return false;
    }
    // From now on the server is found by its name at every check.
    serverName = connection.ServerName();
    if (!options.NoSound)
        openSound(options.SoundFile);
    // Set only after the connection is opened. With CheckOnce, a check that finds nothing new, or
    // cannot reach the server, ends the program.
    closeRequest = options.CheckOnce;
    tray->show();
    CheckMail(false);
    // The first check may already have ended the program, in which case the timer must stay
    // stopped.
    if (!ended)
        CheckMailTimer->start();
    return true;
}

bool TMainForm::chooseServer(const std::optional<std::string>& server) {
    Conns->RefreshList();
    QString name;
    if (server) {
        name = fromCp1250(*server);
        // MatchFixedString compares case-insensitively. A named server not in the list ends
        // start-up, with the client's explanation or, when it gives none, a generic message.
        if (Conns->findText(name, Qt::MatchFixedString) < 0) {
            const std::string problem = netware::ConnectionProblem(*server);
            gui::showError(problem.empty() ? QStringLiteral("Server %1 nie jest przyłączony").arg(name)
                                           : QStringLiteral("Server %1: %2").arg(name, fromCp1250(problem)),
                           Title());
            return false;
        }
    } else {
        if (Conns->count() == 0)
            Conns->EnsureConnections(); // offers the login; giving up ends the program
        // Still no connection after the login offer: start-up fails.
        if (Conns->count() == 0)
            return false;
        std::string preferred;
        if (netware::Client().preferredServer(preferred) == 0)
            name = fromCp1250(preferred);
    }
    // When there is no preferred server, or it is not in the list, the current row is left as it
    // was.
    const int index = name.isEmpty() ? -1 : Conns->findText(name, Qt::MatchFixedString);
    if (index >= 0)
        Conns->setCurrentIndex(index);
    return true;
}

void TMainForm::openSound(const std::optional<std::string>& option) {
    std::optional<QString> given;
    if (option)
        given = fromCp1250(*option);
    soundFile = FindSoundFile(given, OwnFolders);
    // With no usable file, Player stays unset and playSound does nothing.
    if (soundFile.isEmpty())
        return;
    Player = new QSoundEffect(this);
    Player->setSource(QUrl::fromLocalFile(QFileInfo(soundFile).absoluteFilePath()));
}

void TMainForm::playSound() {
    if (!Player)
        return;
    ++soundPlays;
    // Stopping first restarts a chime that is already playing.
    Player->stop();
    Player->play();
}

void TMainForm::addRow(const TMailEntry& entry) {
    const TMailInfo& info = *entry.Info;
    // The item text is the entry's summary line; the delegate paints from the roles set below.
    auto* item = new QListWidgetItem(fromCp1250(entry.Summary), ListBox1);
    item->setData(SentRole, fromCp1250(info.Sent));
    item->setData(FromRole, fromCp1250(info.From));
    item->setData(SubjectRole, fromCp1250(info.Subject));
    // Unread rows are painted in bold.
    item->setData(UnreadRole, !info.IsRead);
    item->setData(AttachmentsRole, !info.Attachments.empty());
}

int TMainForm::CountNewMail() {
    TMailScan scan = connection.ScanMailFolder(ReceivedFolder, true);
    // unreadCount counts every unread message, while found counts only those not seen before.
    unreadCount = static_cast<int>(scan.Messages.size());
    ListBox1->clear();
    std::set<std::string> current;
    int found = 0;
    for (const TMailEntry& entry : scan.Messages) {
        current.insert(entry.Key);
        // Example: with previousScan {A, B} and a scan of {B, C}, only C is listed, 1 is returned
        // and previousScan becomes {B, C}. Keys that dropped out of the scan are forgotten. A
        // failed scan lists nothing, so it empties previousScan.
        if (previousScan.count(entry.Key))
            continue;
        addRow(entry);
        ++found;
    }
    previousScan = std::move(current);
    return found;
}

QString TMainForm::UnreachableText() const {
    const QString name = fromCp1250(serverName);
    // Any state other than LoggedOut is reported as not attached.
    return serverState == TMailServerState::LoggedOut
               ? QStringLiteral("Nie jesteś zalogowany do serwera %1: poczta nie jest sprawdzana.").arg(name)
               : QStringLiteral("Stacja nie jest przyłączona do serwera %1: poczta nie jest sprawdzana.").arg(name);
}

void TMainForm::showUnreachable(bool manual) {
    // What was announced stays announced: after a new login only mail that came meanwhile is new.
    const QString text = UnreachableText();
    ListBox1->clear();
    InfoLbl->setText(text);
    setTrayIcon(0);
    tray->setToolTip(text);
    // Only a check the user asked for raises a message box.
    if (manual)
        gui::warn(text, Title());
    // With CheckOnce, an unreachable server ends the program.
    if (closeRequest) {
        close();
        endProgram();
    }
}

void TMainForm::CheckMail(bool manual) {
    // FollowServer may reopen the connection; any state other than Ready stops the check here.
    serverState = connection.FollowServer(serverName);
    if (serverState != TMailServerState::Ready) {
        showUnreachable(manual);
        return;
    }
    // Another user logged in on the server: its mail is all news to this notifier.
    if (const auto user = connection.CurrentUserId(); user && *user != scannedUser) {
        // The first user seen is only recorded, since previousScan is empty then anyway.
        if (scannedUser != 0)
            previousScan.clear();
        scannedUser = *user;
    }
    const int found = CountNewMail();
    showHeadline();
    if (found == 0) {
        if (manual)
            gui::inform(QString::fromUtf8(NoNewMailText), Title());
        if (closeRequest) {
            close();
            endProgram();
        }
    } else {
        playSound();
        // Quiet mode shows the window only for a check the user asked for; the sound plays either
        // way.
        if (manual || !quiet)
            show();
    }
    // newCount is the number of rows this check listed, shown in the tooltip.
    newCount = ListBox1->count();
    showTrayHint();
}

void TMainForm::showTrayHint() {
    setTrayIcon(unreadCount > 0 ? 1 : 0);
    // The tooltip reads, for example, Nieprzeczytane:3 Nowe:1.
    tray->setToolTip(QStringLiteral("Nieprzeczytane:%1 Nowe:%2").arg(unreadCount).arg(newCount));
}

void TMainForm::trayActivated(int reason) {
    // A click (or a double click) opens the window as tray programs do; the right button has the menu.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        ShowUnreadMail();
}

void TMainForm::ShowUnreadMail() {
    // After endProgram nothing is shown any more.
    if (ended)
        return;
    TMailScan scan = connection.ScanMailFolder(ReceivedFolder, true);
    unreadCount = static_cast<int>(scan.Messages.size());
    ListBox1->clear();
    previousScan.clear();
    for (const TMailEntry& entry : scan.Messages) {
        // Seen here, a message is not announced again by the next check.
        previousScan.insert(entry.Key);
        addRow(entry);
    }
    InfoLbl->setText(unreadCount == 0 ? QStringLiteral("Nie masz nieprzeczytanych wiadomości.")
                                      : QStringLiteral("Nieprzeczytane wiadomości: %1").arg(unreadCount));
    showTrayHint();
    show();
    activateWindow();
    raise();
}

void TMainForm::TakeOptions(const std::vector<std::string>& params) {
    // Options handed over by a later start change the running checks; afterwards the unread mail
    // is shown.
    if (ended)
        return;
    if (const auto seconds = OptionValue(params, "/T:"))
        CheckMailTimer->setInterval(CheckSecondsFrom(seconds) * 1000);
    if (const auto program = OptionValue(params, "/M:"))
        mailProgram = FindMailProgram(fromCp1250(*program), OwnFolders);
    // /W- drops the sound. /W: replaces the player, and a file that cannot be found leaves no
    // sound at all.
    if (HasOption(params, "/W-")) {
        delete Player;
        Player = nullptr;
        soundFile.clear();
    } else if (const auto sound = OptionValue(params, "/W:")) {
        delete Player;
        Player = nullptr;
        openSound(sound);
    }
    // /N- only turns quiet mode on; nothing here turns it off.
    if (HasOption(params, "/N-"))
        quiet = true;
    ShowUnreadMail();
    const auto server = OptionValue(params, "/S:");
    // The server is never switched; a different /S: name only produces a message.
    if (server && !base::SameText(*server, connection.ServerName()))
        gui::inform(QStringLiteral("Postvak już działa i sprawdza pocztę na serwerze %1, nie na %2.")
                        .arg(fromCp1250(connection.ServerName()), fromCp1250(*server)),
                    Title());
}

void TMainForm::showHeadline() {
    const int shown = ListBox1->count();
    InfoLbl->setText(shown == 0   ? QString::fromUtf8(NoNewMailText)
                     : shown == 1 ? QStringLiteral("Masz nową wiadomość!")
                                  : QStringLiteral("Masz nowe wiadomości!"));
}

void TMainForm::CheckMailTimerTimer() {
    if (QCoreApplication::closingDown()) {
        close();
        return;
    }
    // busy keeps a timeout from starting a second check while one is still running. A visible
    // window is not refilled while the user looks at it.
    if (busy || isVisible())
        return;
    busy = true;
    // Clear resets busy when the scope ends, including when CheckMail throws.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy};
    CheckMail(false);
}

void TMainForm::RunMailBtnClick() {
    if (isVisible())
        closeWindow();
    const QString workingDirectory = QFileInfo(mailProgram).absolutePath();
    // The working directory is the program's own folder. An empty program path is reported as a
    // failure.
    if (mailProgram.isEmpty() || !gui::startProgram(mailProgram, {}, workingDirectory))
        gui::showError(QStringLiteral("Nie można uruchomić programu poczty"), Title());
}

void TMainForm::Button2Click() {
    closeWindow();
}

void TMainForm::closeWindow() {
    // A close request, set by pm_QuitClick or by CheckOnce, turns closing the window into ending
    // the program.
    if (closeRequest) {
        close();
        endProgram();
        return;
    }
    // Only hidden: the native window stays, so that the next announcement shows it again for sure.
    hide();
}

void TMainForm::pm_QuitClick() {
    // closeRequest is set first so that closeEvent accepts the close.
    closeRequest = true;
    close();
    endProgram();
}

void TMainForm::endProgram() {
    if (ended)
        return;
    // ended makes endProgram run once, although close() reaches it again through closeEvent.
    ended = true;
    CheckMailTimer->stop();
    tray->hide();
    emit ProgramEnded();
}

void TMainForm::Debug1Click() {
    gui::inform(QStringLiteral("CheckMail.Interval=%1\r\nEnabled =%2")
                    .arg(CheckMailTimer->interval())
                    .arg(CheckMailTimer->isActive() ? 1 : 0),
                Title());
}

void TMainForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing brings the window forward and puts focus on the list.
    activateWindow();
    raise();
    ListBox1->setFocus();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // FormCloseQuery: closing with the close request set ends the program; else the window only hides.
    if (closeRequest) {
        event->accept();
        endProgram();
        return;
    }
    event->ignore();
    hide();
}

void TMainForm::reject() {
    // Escape also goes through closeWindow, so a close request is honoured there.
    closeWindow();
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event) {
    // Right-clicking the window opens the tray's menu, which is how that menu is reached when
    // there is no tray.
    TrayMenu->popup(event->globalPos());
}

} // namespace kelmo::mailnotify
