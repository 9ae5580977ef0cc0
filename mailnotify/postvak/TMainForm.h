#pragma once
// The notifier: the tray icon with its menu, the timed checks of the RECEIVED folder and the small window
// that lists the messages that arrived since the previous check.

#include "mailnotify/PostvakOptions.h"
#include "mailnotify/TMailConnection.h"

#include <QDialog>
#include <QStringList>
#include <set>

class QHeaderView;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSoundEffect;
class QSystemTrayIcon;
class QTimer;

namespace kelmo::netware {
class TNWConnList;
}

namespace kelmo::mailnotify {

class TMainForm : public QDialog {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The folders searched for the sound and the mail program (the program's and the suite's data
    // folder unless set before FormCreate).
    QStringList OwnFolders;

    // Reads the options, chooses the server, opens its mailbox and runs the first check. False when the
    // server named by "/S:" is not attached or no mailbox connection can be opened: the program ends.
    bool FormCreate(const std::vector<std::string>& params);

    int CountNewMail();
    // How the server was found at the last check.
    TMailServerState ServerState() const { return serverState; }
    // What the tray and the window say while the server cannot be checked.
    QString UnreachableText() const;
    // A check: automatic (at start and from the timer) or manual ("Sprawdź pocztę").
    void CheckMail(bool manual);
    // The check timer's tick.
    void CheckMailTimerTimer();
    // A click on the tray icon: a fresh look at the folder, and the window with every unread message, so that
    // the list can be seen again after "Anuluj".
    void ShowUnreadMail();
    // Another start of the program in this session handed over its command line: the options given there
    // (interval, mail program, sound, quiet) replace the running ones, and the window opens as a click on
    // the icon opens it. A server other than the one watched is not switched to; the window says so.
    void TakeOptions(const std::vector<std::string>& params);

    // The close request is set and the window was closed: the program is over.
    bool Ended() const { return ended; }
    int UnreadCount() const { return unreadCount; }
    int TrayIconIndex() const { return trayIconIndex; }
    QString TrayHint() const;
    const QString& MailProgram() const { return mailProgram; }
    const QString& SoundFile() const { return soundFile; }
    int SoundPlays() const { return soundPlays; }
    int CheckInterval() const;
    bool TrayAvailable() const { return trayAvailable; }

signals:
    void ProgramEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildWindow();
    void buildTray();
    bool chooseServer(const std::optional<std::string>& server);
    void openSound(const std::optional<std::string>& option);
    void playSound();
    // "Odbierz" and "Uruchom program poczty": closes the window and starts the mail program.
    void RunMailBtnClick();
    // "Anuluj".
    void Button2Click();
    void pm_CheckMailClick() { CheckMail(true); }
    void pm_QuitClick();
    void Debug1Click();
    // A hidden window gets no close event, so ending does not wait for one.
    void endProgram();
    // "Anuluj", Esc and "Odbierz": hides the window, or ends the program when the close request is set.
    void closeWindow();
    void setTrayIcon(int index);
    void showTrayHint();
    void trayActivated(int reason);
    void addRow(const TMailEntry& entry);
    // The headline says what the list shows.
    void showHeadline();
    // The server is logged out or gone: the tray and the window say so, and nothing is announced.
    void showUnreachable(bool manual);

    QLabel* InfoLbl = nullptr;
    QHeaderView* MLheader = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* RunMailBtn = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* QuitBtn = nullptr; // shown only where the desktop has no system tray
    netware::TNWConnList* Conns = nullptr;
    QMenu* TrayMenu = nullptr;

    TMailConnection connection;
    std::string serverName; // the server watched, found by name at each check
    TMailServerState serverState = TMailServerState::Ready;
    netware::NWObjectId scannedUser = 0; // whose mail previousScan holds
    std::set<std::string> previousScan;  // the keys of the messages found by the last check
    int unreadCount = 0;
    int newCount = 0; // found by the last check
    bool closeRequest = false;
    bool quiet = false;
    bool busy = false;
    bool ended = false;
    bool trayAvailable = false;
    int trayIconIndex = 0;
    QString mailProgram;
    QString soundFile;
    int soundPlays = 0;
    QSystemTrayIcon* tray = nullptr;
    QTimer* CheckMailTimer = nullptr;
    QSoundEffect* Player = nullptr;
};

} // namespace kelmo::mailnotify
