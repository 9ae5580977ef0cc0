#pragma once
// The terminal's main window: the server address, the server page with the station list, the terminal
// page with the station's screen, and the status bar. Protocol and session logic live in the
// connection and session classes; this window shows their state and forwards the operator's input.

#include "terminal/session/TControlConnection.h"
#include "terminal/session/TTerminalSession.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QFontDialog;
class QActionGroup;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace kelmo::crt {
class TWCrt;
}

namespace kelmo::terminal {

class TDlg_Upload;
class TDlg_Download;
class TDownload_Dlg;

class TMainForm : public QMainWindow, private TSessionUi {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Modal dialogs of this window run through here, so that tests can answer them.
    std::function<int(QDialog&)> execDialog;

    TControlConnection TCP1;
    TTerminalSession Session;

    QWidget* HostPanel;
    QComboBox* Hosts;
    QTabWidget* Pages;
    QWidget* PgServer;
    QWidget* PgTerminal;
    QLabel* LInfo;
    QListWidget* LStations;
    crt::TWCrt* WCrt1;
    QLabel* StatusPanels[3];

    QToolBar* ToolBar1;
    QAction* Btn_Connect; // also the menu item "&Połącz z serwerem"
    QAction* Btn_Disconnect;
    QAction* Btn_Send;
    QAction* Btn_receive;
    QAction* Btn_Reset;
    QAction* Btn_Font;     // also the menu item "Czcionka" of "Widok"
    QAction* TerminalFont; // the terminal page's popup item
    QAction* Opis1;
    QAction* ShowToolbar;
    QAction* Contents1;
    QAction* About1;
    QAction* Mnu_Terminal;
    QAction* Informacja1;
    QAction* Zablokowana;
    QAction* Odblokowana;
    QMenu* Mnu_Transmit;
    QMenu* Mnu_Remote;
    QToolButton* Btn_Keyboard;

    TDlg_Upload* Dlg_Upload;
    TDlg_Download* Dlg_Download;
    QFontDialog* FontDialog1;
    // The local folder downloads go to when none was chosen yet; "." is the current folder.
    QString DefaultDownloadFolder = QStringLiteral(".");

    void Mnu_ConnectClick();
    void Mnu_DisconnectClick();
    void LStationsClick();
    void LStationsDblClick();
    void Mnu_TerminalClick();
    void BtnResetClick();
    void BtnLockClick();
    void BtnUnlockClick();
    void Informacja1Click();
    // Whether the page may change from the current one (starting or ending the session).
    bool PagesChanging();
    void SetRemoteControls(bool on);
    void FitWindow();
    void Btn_SendClick();
    void Btn_receiveClick();
    void Opis1Click();
    void ShowToolbarClick();
    void Font1Click();
    void FontDialog1Apply();
    void About1Click();
    // The window settings of group "MainForm", restored before the window is first shown.
    void LoadSettings();
    void SaveSettings() const;
    // The host the transfer connections go to: the control connection's peer.
    QString TransferHost() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<std::string> AskPassword() override;
    void ShowMessage(const QString& text, bool isError) override;
    bool Confirm(const QString& text) override;

    void BuildActions();
    void BuildLayout();
    void HostsChange();
    void TCP1SessionConnected();
    void TCP1SessionClosed(bool byPeer);
    void TCP1ErrorOccurred(int code, const QString& message);
    void ResetToClosed();
    void RefreshStations();
    void ShowScreen();
    void SessionEnded();
    void ShowPage(QWidget* page);
    void PagesCurrentChanged(int index);
    void ApplicationStateChanged(Qt::ApplicationState state);
    bool ForwardKey(QKeyEvent& event);
    void ShowTerminalTab(bool visible);
    void ShowCaptions(bool on);
    void StartDownloadOf(const std::string& name, const QString& folder);

    QWidget* currentPage = nullptr;
    bool switchingPages = false;
};

} // namespace kelmo::terminal
