// The main window's terminal session: picking a station, the terminal page, the station's screen, keys and
// the station commands.
#include "terminal/telark/TMainForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/WaitCursor.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/session/QtKeyMap.h"
#include "terminal/telark/TInfoDlg.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace kelmo::terminal {

namespace {
// Each station list item carries its station entry as bytes under this role; PagesChanging passes
// it to the session, and the overview matches tiles against it.
constexpr int StationEntryRole = Qt::UserRole;
} // namespace

void TMainForm::ShowTerminalTab(bool visible) {
    Pages->setTabVisible(Pages->indexOf(PgTerminal), visible);
}

// Picking a station shows the terminal tab. The Terminal item is offered only while no session is
// active, because a running session must end first.
void TMainForm::LStationsClick() {
    ShowTerminalTab(true);
    Mnu_Terminal->setEnabled(Session->State() != TTerminalState::tsActive);
}

// The overview reaches a station through here too, after selecting its row.
void TMainForm::LStationsDblClick() {
    LStationsClick();
    Mnu_TerminalClick();
}

// Nothing happens without a selected station, when the terminal page is already shown, or while
// busy. The page switches only if PagesChanging started the session.
void TMainForm::Mnu_TerminalClick() {
    if (LStations->currentItem() == nullptr || currentPage == PgTerminal || Busy())
        return;
    if (PagesChanging())
        ShowPage(PgTerminal);
}

// Decides whether the page may leave currentPage. From the station list it starts a session on the
// selected station and answers whether that worked: false when busy, with no selection, or when
// the password check fails. From the terminal page it ends the session and always allows the
// change, unless busy.
bool TMainForm::PagesChanging() {
    if (Busy())
        return false;
    if (currentPage == PgServer) {
        QListWidgetItem* item = LStations->currentItem();
        if (item == nullptr)
            return false;
        const QByteArray entry = item->data(StationEntryRole).toByteArray();
        if (!Session->CheckPassword())
            return false;
        // The display comes back with the first screen of the new session.
        WCrt1->hide();
        bool started = false;
        {
            // The hourglass only while the station is being taken over, not while the password is typed.
            const gui::WaitCursor hourglass;
            started = Session->StartSession(entry.toStdString());
        }
        // A cursor exists only for a session that actually started.
        if (started) {
            WCrt1->CreateCursor();
            WCrt1->ShowCursor();
        }
        return started;
    }
    Session->EndSession();
    WCrt1->HideCursor();
    return true;
}

// The flag makes PagesCurrentChanged ignore the tab change that setCurrentWidget signals, so
// switches made in code never run the session logic again.
void TMainForm::ShowPage(QWidget* page) {
    switchingPages = true;
    Pages->setCurrentWidget(page);
    currentPage = page;
    switchingPages = false;
}

// For a tab the user clicked. The tab is first put back, then PagesChanging decides. For example,
// clicking Terminal from the list starts a session and moves to the terminal page, but a cancelled
// password leaves the list shown.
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

// The whole 80×25 cell block is rewritten at column 1, row 1, and the cursor follows the session.
// The display, hidden while a session starts, is shown and focused on the first screen.
void TMainForm::ShowScreen() {
    const auto& cells = Session->DisplayCells();
    WCrt1->WriteBlock(1, 1, 80, 25, cells);
    StatusPanels[1]->setText(Session->CodePageText());
    WCrt1->GotoXY(Session->CursorColumn(), Session->CursorRow());
    WCrt1->update();
    if (!WCrt1->isVisible()) {
        WCrt1->show();
        WCrt1->setFocus();
    }
}

void TMainForm::SessionEnded() {
    WCrt1->HideCursor();
    ShowPage(PgServer);
    RefocusIfLost();
}

// Station commands follow the session. The Terminal item is offered only when no session runs and
// the terminal tab is visible. Each change resets the keyboard lock item to unlocked.
void TMainForm::SetRemoteControls(bool on) {
    for (QAction* action : {Btn_Reset, Mnu_Reset, Btn_Font, TerminalFont, Informacja1, Zablokowana, Odblokowana})
        action->setEnabled(on);
    Btn_Keyboard->setEnabled(on);
    Mnu_Remote->setEnabled(on);
    Mnu_Terminal->setEnabled(!on && Pages->isTabVisible(Pages->indexOf(PgTerminal)));
    Odblokowana->setChecked(true);
    // The station's code page is shown while its session runs, and no longer.
    if (!on)
        StatusPanels[1]->clear();
}

// The window goes back to the station list only when the reset succeeds.
void TMainForm::BtnResetClick() {
    if (Session->ResetStation()) {
        WCrt1->HideCursor();
        ShowPage(PgServer);
    }
}

void TMainForm::BtnLockClick() {
    Zablokowana->setChecked(true);
    Session->LockKeyboard(true);
}

void TMainForm::BtnUnlockClick() {
    Odblokowana->setChecked(true);
    Session->LockKeyboard(false);
}

void TMainForm::Informacja1Click() {
    if (Busy())
        return;
    const auto info = Session->StationInfo();
    if (!info)
        return;
    TInfoDlg dialog(this);
    dialog.Fill(*info);
    gui::runDialog(dialog);
}

// The cursor blinks only while the application is active and a session runs.
void TMainForm::ApplicationStateChanged(Qt::ApplicationState state) {
    if (Session->State() != TTerminalState::tsActive)
        return;
    if (state == Qt::ApplicationActive)
        WCrt1->ShowCursor();
    else
        WCrt1->HideCursor();
}

// Keys are taken only while a session runs on the terminal page, and only from widgets in this
// window. Everything else gets normal handling.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (Session->State() != TTerminalState::tsActive || currentPage != PgTerminal)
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

// The session first gets the chance to handle the key itself, and DropsCharacter may swallow it.
// Otherwise each character of the key's text goes to the station as a byte, if it encodes to
// exactly one non-zero CP1250 byte. The result is always true, so no key reaches the window's own
// widgets.
bool TMainForm::ForwardKey(QKeyEvent& event) {
    const TKeyInput key = KeyInputFrom(event);
    if (Session->KeyDown(key) || DropsCharacter(key))
        return true;
    for (const QChar c : event.text()) {
        const std::string byte = gui::toCp1250(QString(c));
        if (byte.size() == 1 && byte[0] != '\0')
            Session->KeyPress(static_cast<std::uint8_t>(byte[0]));
    }
    return true;
}

} // namespace kelmo::terminal
