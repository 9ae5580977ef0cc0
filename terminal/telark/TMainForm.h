#pragma once
// The terminal's main window: the server address, the server page with the station list, the terminal
// page with the station's screen, and the status bar. Protocol and session logic live in the
// connection and session classes; this window shows their state and forwards the operator's input.
//
// Its controls are its own: tests find them by their object names. The sources are split by concern:
// TMainForm.cpp (making the window, its questions and closing), TMainFormConnection.cpp (the connection and
// the station list), TMainFormSession.cpp (the session's view, keys and station commands),
// TMainFormTransfers.cpp (files), TMainFormLayout.cpp (tool bar, fonts, fitting and settings).

#include "terminal/session/TTerminalSession.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QFontDialog;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace kelmo::crt {
class TWCrt;
}

namespace kelmo::terminal {

class TControlConnection;
class TDlg_Upload;
class TDlg_Download;

class TMainForm : public QMainWindow, private TSessionUi {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Puts a server address in the address box, ready to connect (the command line's).
    void SetHostText(const QString& host);

    // The control the keys go to when the window becomes usable: the address box, the station list or the
    // station's screen, whichever is in front.
    QWidget* MainControl() const;
    // Gives the main control the focus when no visible control of the window has it (the one that had it was hidden
    // or disabled).
    void RefocusIfLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the session asks of its host.
    std::optional<std::string> AskPassword() override;
    void ShowMessage(const QString& text, bool isError) override;
    bool Confirm(const QString& text) override;
    // One event, one message: a connection lost shows one box, whichever of its connections reported first.
    void ReportLoss(const QString& text, bool wholeConnection);

    // TMainFormLayout.cpp
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildLayout();
    void BuildStatusBar();
    void BuildFontDialog();
    void LoadSettings();
    void SaveSettings() const;
    void FitWindow();
    void ShowCaptions(bool on);
    void Opis1Click();
    void ShowToolbarClick();
    void Font1Click();
    void FontDialog1Apply();
    // The font dialog shows another font; after a change of family, the style shown before is kept.
    void FontDialog1Changed(const QFont& font);
    void ShowInFontDialog(const QFont& font);
    void About1Click();

    // TMainFormConnection.cpp
    void HostsChange();
    void Mnu_ConnectClick();
    void Mnu_DisconnectClick();
    void TCP1SessionConnected();
    void TCP1SessionClosed(bool byPeer);
    void TCP1ErrorOccurred(int code, const QString& message);
    void ResetToClosed();
    void RefreshStations();
    // The host the transfer connections go to: the control connection's peer.
    QString TransferHost() const;
    // While an exchange waits for the module no other may start; the window stays responsive meanwhile.
    bool Busy() const;

    // TMainFormSession.cpp
    void LStationsClick();
    void LStationsDblClick();
    void Mnu_TerminalClick();
    // Whether the page may change from the current one (starting or ending the session).
    bool PagesChanging();
    void ShowPage(QWidget* page);
    void PagesCurrentChanged(int index);
    void ShowTerminalTab(bool visible);
    void ShowScreen();
    void SessionEnded();
    void SetRemoteControls(bool on);
    void BtnResetClick();
    void BtnLockClick();
    void BtnUnlockClick();
    void Informacja1Click();
    void ApplicationStateChanged(Qt::ApplicationState state);
    bool ForwardKey(QKeyEvent& event);

    // TMainFormTransfers.cpp
    void Btn_SendClick();
    void Btn_receiveClick();
    void StartDownloadOf(const std::string& name, const QString& folder);

    TControlConnection* TCP1;
    TTerminalSession* Session;

    QWidget* HostPanel = nullptr;
    QComboBox* Hosts = nullptr;
    QTabWidget* Pages = nullptr;
    QWidget* PgServer = nullptr;
    QWidget* PgTerminal = nullptr;
    QScrollArea* TerminalView = nullptr;
    QLabel* LInfo = nullptr;
    QListWidget* LStations = nullptr;
    crt::TWCrt* WCrt1 = nullptr;
    QLabel* StatusPanels[3] = {};

    QToolBar* ToolBar1 = nullptr;
    QAction* Btn_Connect = nullptr; // also the menu item "&Połącz z serwerem"
    QAction* Btn_Disconnect = nullptr;
    QAction* Btn_Send = nullptr;
    QAction* Btn_receive = nullptr;
    QAction* Btn_Reset = nullptr; // the tool button; the menu item has a hint of its own
    QAction* Mnu_Reset = nullptr;
    QAction* Btn_Font = nullptr;     // also the menu item "Czcionka" of "Widok"
    QAction* TerminalFont = nullptr; // the terminal page's popup item
    QAction* Opis1 = nullptr;
    QAction* ShowToolbar = nullptr;
    QAction* Contents1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Mnu_Terminal = nullptr;
    QAction* Informacja1 = nullptr;
    QAction* Zablokowana = nullptr;
    QAction* Odblokowana = nullptr;
    QMenu* Mnu_Transmit = nullptr;
    QMenu* Mnu_Remote = nullptr;
    QMenu* KeyboardMenu = nullptr;
    QToolButton* Btn_Keyboard = nullptr;

    TDlg_Upload* Dlg_Upload = nullptr;
    TDlg_Download* Dlg_Download = nullptr;
    QFontDialog* FontDialog1 = nullptr;
    // The font the operator chose in the font dialog this run; nothing is stored for it otherwise.
    std::optional<QFont> chosenFont;
    // What the font dialog shows, to tell a change of family from a style picked.
    QFont fontDialogShows;
    bool keepingFontStyle = false;

    QWidget* currentPage = nullptr;
    bool switchingPages = false;
    // The loss of a connection on the screen now, if any; a loss of the whole connection that comes while a
    // station's is shown is told after it.
    enum class TLossShown { None, Station, Connection };
    TLossShown lossOnScreen = TLossShown::None;
    bool connectionLossPending = false;
};

} // namespace kelmo::terminal
