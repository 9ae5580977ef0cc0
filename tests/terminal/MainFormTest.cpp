/*
 * Drives the terminal's main window end to end against a simulated server module or a scripted
 * peer, checking connecting, station sessions, key delivery, transfers, fonts, saved settings and
 * the command line. The Window fixture owns a TMainForm whose message boxes and dialogs are
 * scripted: prompts records every message and hands out queued answers, and effects sends each
 * dialog run to the replaceable `answer` function. Tests act through actions and controls found by
 * object name, wait with WaitUntil for results that arrive over the network, and read the display
 * cell by cell through Row and ScreenContains. Settings go to a temporary folder through
 * SettingsFolder, and tests of persistence share one folder between two windows made one after the
 * other.
 */
#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "base/CommandLine.h"
#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/Cp852.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/telark/TAboutBox.h"
#include "terminal/telark/TDlg_Upload.h"
#include "terminal/telark/TDownload_Dlg.h"
#include "terminal/telark/TInfoDlg.h"
#include "terminal/telark/TMainForm.h"
#include "terminal/telark/TPasswordDlg.h"
#include "terminal/telark/TSplash.h"
#include "terminal/telark/TelarkCommandLine.h"
#include "terminal/telark/TelarkSettings.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStringListModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace kelmo::terminal;
using kelmo::gui::PromptButton;

// Texts in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {
// A control of a window by its object name; the test fails when there is none.
template <typename T> T* Find(const QObject& root, const char* name) {
    // The lookup searches all descendants by object name. EXPECT is used rather than ASSERT
    // because gtest's fatal assertions need a function returning void, so a missing control is
    // reported and null goes back to the caller.
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reads the 80 cells of a 1-based row. Only the low byte of each cell is kept, as the character
// code, and the row goes through Cp852ToUtf8 so it can be compared with the tests' Polish texts.
QString Row(const kelmo::crt::TWCrt& crt, int row) {
    std::string bytes;
    for (int column = 1; column <= 80; ++column)
        bytes.push_back(static_cast<char>(crt.Cell(column, row) & 0xFF));
    return QString::fromUtf8(kelmo::screenpack::Cp852ToUtf8(bytes));
}

// Rows 1 to 25 are searched one at a time, so a text is found only when it lies whole on one row;
// a text wrapped over two rows is not found.
bool ScreenContains(const kelmo::crt::TWCrt& crt, const QString& text) {
    for (int row = 1; row <= 25; ++row)
        if (Row(crt, row).contains(text))
            return true;
    return false;
}

// The press and then the release go straight to `target` through sendEvent, which delivers at once
// and ignores which widget has the focus. `text` is what the key types and stays empty for keys
// that type nothing, such as Alt+A or Shift+Up below.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Each character becomes one key whose code is its upper-case code point and whose text is the
// character itself. For example 'v' goes as Qt::Key_V (0x56) with text "v", and a space as
// Qt::Key_Space (0x20).
void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text)
        Press(target, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// ASSERT_TRUE in a void helper only returns from the helper on failure; the calling test records
// the failure and goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as the marker text rather than as empty bytes, so a missing
// file fails a comparison with a visible value and is told apart from an empty file.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Settings of the tests go to a folder of their own.
struct SettingsFolder {
    // QTemporaryDir removes the folder and its contents when the SettingsFolder is destroyed.
    QTemporaryDir dir;
    SettingsFolder() {
        // Both the native and the INI format are pointed at the folder for user-scope settings, so
        // the program's settings land here whichever format they use. The redirect is process-wide
        // and holds for every QSettings made afterwards.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};

// A window with scripted message boxes and dialogs. Its own dialogs (password, station information) are
// answered by `answer`, which a test may replace; every dialog run is answered by it.
struct Window {
    // Declared first because members are built in declaration order: the settings path is
    // redirected before TMainForm reads its settings, and it is destroyed after the form, so what
    // the form writes on destruction lands in this folder. Null when the test chose the folder
    // itself.
    std::unique_ptr<SettingsFolder> settings;
    // Built before `form` and destroyed after it, so the scripting covers the form's whole life.
    kelmo::gui::ScriptedPromptGuard prompts;
    kelmo::gui::ScriptedEffectsGuard effects;
    TMainForm form;
    // Typed into the password dialog; a test may change it before a session starts.
    QString password = QString::fromLatin1(SimulatorProcess::Password);
    // Filled by AnswerOwnDialogs when the station information dialog is answered; empty until
    // then.
    std::optional<TStationInfo> shownInfo;
    // Counts the password dialogs answered, so a test can check that one session start asks
    // exactly once.
    int passwordDialogs = 0;
    // The default answer. ArmDialogs reads `answer` at every dialog, so assigning a new function
    // changes how every later dialog is answered.
    std::function<int(QDialog&)> answer = [this](QDialog& dialog) { return AnswerOwnDialogs(dialog); };

    // ownSettings: the window's settings go to a folder of their own, else to the one the test chose.
    explicit Window(bool ownSettings = true) : settings(ownSettings ? std::make_unique<SettingsFolder>() : nullptr) {
        // Bounds the control connection's blocking waits at 5000 ms for these tests; the
        // silent-module test puts back DefaultBlockingTimeoutMs.
        Connection().SetBlockingTimeout(5000);
        Find<TTerminalSession>(form, "Session")->SetPreferredScreenPort(0);
        // Dialog handling is armed before show(), so a dialog opened while the window appears is
        // already answered.
        ArmDialogs();
        form.show();
    }

    void ArmDialogs() {
        // Old handlers are cleared first, so re-arming on every dialog keeps one handler
        // registered instead of piling them up.
        effects->dialogHandlers.clear();
        // The handler re-arms before it calls `answer`, so a dialog opened from inside an answer
        // also finds a handler.
        effects->answerDialog([this](QDialog& dialog) {
            ArmDialogs();
            return answer(dialog);
        });
    }

    int AnswerOwnDialogs(QDialog& dialog) {
        // qobject_cast tells the program's own dialogs apart by type; any other dialog falls
        // through and is only accepted.
        if (qobject_cast<TPasswordDlg*>(&dialog) != nullptr) {
            ++passwordDialogs;
            EXPECT_EQ(dialog.windowTitle(), "Wprowadzanie hasła");
            auto* field = Find<QLineEdit>(dialog, "Password");
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            // The override cursor must already be cleared when the password is asked for.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr); // no hourglass while typing
            field->setText(password);
        } else if (qobject_cast<TInfoDlg*>(&dialog) != nullptr) {
            // Each field's text by object name, turned into std::string for TStationInfo's
            // aggregate initialisation.
            const auto text = [&](const char* name) { return Find<QLineEdit>(dialog, name)->text().toStdString(); };
            // Fields are given in TStationInfo's declaration order. The launcher field becomes a
            // bool that is true only when the dialog's text equals the one compared here.
            shownInfo = TStationInfo{text("UserTxt"),
                                     text("ProgTxt"),
                                     text("MemTxt"),
                                     text("DosVerTxt"),
                                     text("LauncherTxt") == "załadowany",
                                     text("CPUTxt")};
        }
        // Every dialog, recognised or not, is reported as accepted.
        return static_cast<int>(QDialog::Accepted);
    }

    // Each accessor below looks its control up by name on every call, so a control that is missing
    // fails the test through Find.
    template <typename T> T* Get(const char* name) { return Find<T>(form, name); }
    QAction* Action(const char* name) { return Get<QAction>(name); }
    TControlConnection& Connection() { return *Get<TControlConnection>("TCP1"); }
    TTerminalSession& Session() { return *Get<TTerminalSession>("Session"); }
    QListWidget* Stations() { return Get<QListWidget>("LStations"); }
    QTabWidget* Pages() { return Get<QTabWidget>("Pages"); }
    kelmo::crt::TWCrt* Display() { return Get<kelmo::crt::TWCrt>("WCrt1"); }
    // Panel 0 reads StatusPanel0; any other number reads StatusPanel1.
    QString Status(int panel) { return Get<QLabel>(panel == 0 ? "StatusPanel0" : "StatusPanel1")->text(); }
    // Whether the terminal page's tab is visible in the tab widget, whichever page is current.
    bool TerminalTabShown() { return Pages()->isTabVisible(Pages()->indexOf(Get<QWidget>("PgTerminal"))); }

    // Typing into the host box's edit text is what enables Btn_Connect, as the first test shows
    // with an empty text. The result comes later over the network, so success means the pages are
    // shown and the station list holds a row before WaitUntil gives up.
    bool Connect(const QString& host) {
        Get<QComboBox>("Hosts")->setEditText(host);
        EXPECT_TRUE(Action("Btn_Connect")->isEnabled());
        Action("Btn_Connect")->trigger();
        return WaitUntil([&] { return Pages()->isVisible() && Stations()->count() > 0; });
    }
    void ClickStation(int row) {
        // setCurrentRow does not emit itemClicked, so the signal a mouse click sends is emitted by
        // hand once the row is current.
        Stations()->setCurrentRow(row);
        emit Stations()->itemClicked(Stations()->item(row));
    }
    void DoubleClickStation(int row) {
        // itemActivated is what a double click or Return sends on a list; emitting it starts a
        // session on that station, which asks for the password through AnswerOwnDialogs.
        Stations()->setCurrentRow(row);
        emit Stations()->itemActivated(Stations()->item(row));
    }
    bool StartOnStation(const QString& host, int row) {
        // A failed connect and a session that is not active right after the activation both give
        // false, so callers ASSERT on the result.
        if (!Connect(host))
            return false;
        DoubleClickStation(row);
        // Read with no wait: the session must already be active when the activation's handlers
        // return, password dialog included.
        return Session().State() == TTerminalState::tsActive;
    }
};

// What the window offers, in the terms of its situation table.
struct Offered {
    // One flag per group of controls, in the order OfferedBy fills them and the test tables list
    // them.
    bool connect, disconnect, send, receive, transmit, remote, terminalItem, pages, hostPanel;
    bool operator==(const Offered&) const = default;
};

// Prints each flag by name, as 0 or 1, so a failed comparison of two Offered values shows which
// flags differ.
std::ostream& operator<<(std::ostream& out, const Offered& o) {
    return out << "connect " << o.connect << " disconnect " << o.disconnect << " send " << o.send << " receive "
               << o.receive << " transmit " << o.transmit << " remote " << o.remote << " terminal " << o.terminalItem
               << " pages " << o.pages << " host panel " << o.hostPanel;
}

Offered OfferedBy(Window& w) {
    // `remote` is true only when all five remote-station controls are enabled; one disabled
    // control makes the whole group count as not offered.
    const bool remote = w.Action("Btn_Reset")->isEnabled() && w.Action("Mnu_Reset")->isEnabled() &&
                        w.Get<QToolButton>("Btn_Keyboard")->isEnabled() && w.Action("Btn_Font")->isEnabled() &&
                        w.Get<QMenu>("Mnu_Remote")->isEnabled();
    // Brace initialisation follows the field order: connect, disconnect, send, receive, transmit,
    // remote, terminalItem, pages, hostPanel. pages and hostPanel check visibility; the others
    // check whether the control is enabled.
    return {w.Action("Btn_Connect")->isEnabled(),      w.Action("Btn_Disconnect")->isEnabled(),
            w.Action("Btn_Send")->isEnabled(),         w.Action("Btn_receive")->isEnabled(),
            w.Get<QMenu>("Mnu_Transmit")->isEnabled(), remote,
            w.Action("Mnu_Terminal")->isEnabled(),     w.Pages()->isVisible(),
            w.Get<QWidget>("HostPanel")->isVisible()};
}
} // namespace

TEST(MainForm, ConnectsPicksAStationAndTypedTextAppearsOnTheScreen) {
    // ASSERT stops the test at once if the simulator did not start, since nothing below can
    // connect without it.
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    Window w;
    // An empty host text leaves nothing to connect to, so the connect action must be off before an
    // address is typed.
    w.Get<QComboBox>("Hosts")->setEditText({});
    EXPECT_FALSE(w.Action("Btn_Connect")->isEnabled()); // nothing to connect to
    ASSERT_TRUE(w.Connect(sim.HostText()));
    EXPECT_EQ(w.Status(0), "Przyłączony: 127.0.0.1");
    EXPECT_TRUE(w.Get<QLabel>("LInfo")->text().startsWith("Symulator modułu serwera Kelmo"));
    // Three rows, and row 0 shows exactly the text the simulator's first station gives.
    EXPECT_EQ(w.Stations()->count(), 3);
    EXPECT_EQ(w.Stations()->item(0)->text(), "Księgowość,00000001:0000000080C8");
    // Once connected, the host panel is hidden. No station is picked yet, so the terminal tab and
    // the terminal menu item stay off.
    EXPECT_FALSE(w.Get<QWidget>("HostPanel")->isVisible());
    EXPECT_FALSE(w.TerminalTabShown());
    EXPECT_FALSE(w.Action("Mnu_Terminal")->isEnabled());

    // A single click only selects: the terminal tab and menu item come on, but no session starts
    // until the double click.
    w.ClickStation(0);
    EXPECT_TRUE(w.TerminalTabShown());
    EXPECT_TRUE(w.Action("Mnu_Terminal")->isEnabled());
    w.DoubleClickStation(0);
    // Starting the session asked for the password exactly once, and `password` answered it.
    EXPECT_EQ(w.passwordDialogs, 1);
    ASSERT_EQ(w.Pages()->currentWidget(), w.Get<QWidget>("PgTerminal"));
    EXPECT_EQ(w.Session().State(), TTerminalState::tsActive);
    EXPECT_TRUE(w.Action("Btn_Reset")->isEnabled());
    // While a session runs, Mnu_Terminal is off again. It is on only when a station is picked and
    // no session runs, as the situation-table test also shows.
    EXPECT_FALSE(w.Action("Mnu_Terminal")->isEnabled());
    kelmo::crt::TWCrt* display = w.Display();
    // The screen arrives over the station's own connection, so the test waits for the display to
    // show and for the prompt to be drawn.
    ASSERT_TRUE(WaitUntil([&] { return display->isVisible() && ScreenContains(*display, "C:\\>"); }));
    // Status panel 1 shows the station's code page while its session runs; station 1 reports a
    // different one in the tests below.
    EXPECT_EQ(w.Status(1), "MAZOVIA");
    // The Polish sample line checks that the station's national characters reach the cells as the
    // code-page bytes that Row converts.
    EXPECT_TRUE(ScreenContains(*display, "Zażółć gęślą jaźń"));

    // Typing goes to the display key by key, and Return then carries a carriage return so the
    // station runs the command.
    TypeText(display, "ver");
    Press(display, Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*display, "MS-DOS Wersja 6.22"); }));
    // Keys reach the station whichever control has the focus.
    TypeText(w.Stations(), "zolw ");
    // The typed text decides what the station gets, not Key_A: an ą appears after "zolw ".
    Press(display, Qt::Key_A, Qt::GroupSwitchModifier, "ą");
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*display, "C:\\>zolw ą"); }));
    // Alt+A types no text. The station shows the key's word in its last-key line, so the key still
    // reached it.
    Press(display, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*display, "Ostatni klawisz: 1E00"); }));
    // Both keys are sent before the wait, and the wait is for Shift+Up's word, so by then the
    // keypad slash has been handled as well.
    Press(display, Qt::Key_Slash, Qt::KeypadModifier, "/");
    Press(display, Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*display, "Ostatni klawisz: 4838"); }));
    // Keypad / typed nothing; Shift+Up's word carries the character 8.
    EXPECT_TRUE(ScreenContains(*display, "C:\\>zolw ą8 "));

    // AnswerOwnDialogs answers the info dialog and copies its fields into shownInfo before
    // accepting.
    w.Action("Informacja1")->trigger();
    ASSERT_TRUE(w.shownInfo.has_value());
    EXPECT_EQ(w.shownInfo->user, "JKOWALSKI");
    EXPECT_EQ(w.shownInfo->memory, "540 KB");

    // The menu item is checked as soon as it is triggered; the station's screen shows the locked
    // state only after the station has answered.
    w.Action("Zablokowana")->trigger();
    EXPECT_TRUE(w.Action("Zablokowana")->isChecked());
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*display, "ZABLOKOWANA"); }));

    // The reset asks for confirmation first. Yes is queued before the action so the scripted
    // prompt answers it, and exactly one message is recorded, its line break written as a carriage
    // return.
    w.prompts->answer(PromptButton::Yes);
    w.Action("Mnu_Reset")->trigger();
    ASSERT_EQ(w.prompts->messages.size(), 1u);
    EXPECT_EQ(w.prompts->messages[0].text,
              "Operacja ta spowoduje reset zdalnej stacji\rCzy na pewno chesz ją wykonać ?");
    // After the reset the window goes back to the server page, the session ends, the lock choice
    // returns to the unlocked item, and reset is no longer offered.
    EXPECT_EQ(w.Pages()->currentWidget(), w.Get<QWidget>("PgServer"));
    EXPECT_EQ(w.Session().State(), TTerminalState::tsEnded);
    EXPECT_TRUE(w.Action("Odblokowana")->isChecked());
    EXPECT_FALSE(w.Action("Btn_Reset")->isEnabled());

    // A disconnect by the operator: the pages hide, the host panel comes back, and only connect is
    // offered.
    w.Action("Btn_Disconnect")->trigger();
    EXPECT_FALSE(w.Pages()->isVisible());
    EXPECT_TRUE(w.Get<QWidget>("HostPanel")->isVisible());
    EXPECT_EQ(w.Status(0), "Rozłączony...");
    EXPECT_TRUE(w.Action("Btn_Connect")->isEnabled());
    EXPECT_FALSE(w.Action("Btn_Disconnect")->isEnabled());
    // Events still posted are handled before counting, so a message raised by a late event is
    // counted too.
    DrainPostedEvents();
    EXPECT_EQ(w.prompts->messages.size(), 1u); // no message for our own disconnect
}

TEST(MainForm, HostHistoryKeepsOneEntryPerHost) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    Window w;
    // The history is given twelve entries first, so adding the connected host has to drop one.
    auto* hosts = w.Get<QComboBox>("Hosts");
    for (int i = 0; i < 12; ++i)
        hosts->addItem(QStringLiteral("serwer%1").arg(i));
    ASSERT_TRUE(w.Connect(sim.HostText()));
    // Twelve entries plus the new host would make thirteen. The list stays at twelve with the new
    // host at index 0, so serwer11, added last and sitting at the end, is the one dropped.
    EXPECT_EQ(hosts->count(), 12); // the last one went, the new one came first
    EXPECT_EQ(hosts->itemText(0), sim.HostText());
    // Connecting again to a host already in the history must not add a second entry for it, and
    // that entry stays first.
    w.Action("Btn_Disconnect")->trigger();
    ASSERT_TRUE(w.Connect(sim.HostText()));
    EXPECT_EQ(hosts->count(), 11);
    EXPECT_EQ(hosts->findText(sim.HostText()), 0);
}

TEST(MainForm, ConnectionErrorsAndAModuleThatGoesAway) {
    // This time the window is made before the simulator, and the simulator sits in an optional so
    // the test can end it mid-connection with reset().
    Window w;
    std::optional<SimulatorProcess> sim(std::in_place);
    ASSERT_TRUE(sim->Started());
    ASSERT_TRUE(w.Connect(sim->HostText()));
    // Ending the simulator closes the connection from the module's side; the window reports the
    // loss in a message and hides the pages.
    sim.reset();
    ASSERT_TRUE(WaitUntil([&] { return !w.prompts->messages.empty(); }));
    EXPECT_EQ(w.prompts->messages[0].text, "Połączenie przerwane...");
    EXPECT_FALSE(w.Pages()->isVisible());
    EXPECT_EQ(w.Status(0), "Rozłączony...");

    // The port is closed now.
    w.Action("Btn_Connect")->trigger();
    // The retry fails later: the second message carries the communication error and is of the
    // error kind, and the window is left ready to connect again.
    ASSERT_TRUE(WaitUntil([&] { return w.prompts->messages.size() > 1; }));
    EXPECT_EQ(w.prompts->messages[1].text, "Błąd komunikacji (10061)");
    EXPECT_EQ(w.prompts->messages[1].kind, kelmo::gui::PromptKind::Error);
    EXPECT_TRUE(w.Action("Btn_Connect")->isEnabled());
    EXPECT_FALSE(w.Action("Btn_Disconnect")->isEnabled());
    EXPECT_TRUE(w.Get<QWidget>("HostPanel")->isVisible());
}

namespace {
// A screen stream of one packed screen.
std::string FirstScreen() {
    namespace sp = kelmo::screenpack;
    // Starts from a default-built screen image and sets the first four cells to the prompt's
    // characters; the loop stops at 4, so the literal's closing NUL is not copied.
    sp::TScreenImage prompt;
    for (std::size_t i = 0; i < 4; ++i)
        prompt.Cells[i] = sp::MakeCell(static_cast<std::uint8_t>("C:\\>"[i]), 0x07);
    std::vector<std::uint8_t> stream;
    // EncodePackedPacket packs the prompt image, with a default-built image as its first argument;
    // AppendPacket adds the packet to an empty stream, which is returned as raw bytes for a
    // scripted link to write.
    sp::AppendPacket(stream, *sp::EncodePackedPacket(sp::TScreenImage{}, prompt, {}));
    return std::string(stream.begin(), stream.end());
}
} // namespace

TEST(MainForm, TheWholeConnectionsLossIsToldAsSuchWhicheverOfItsClosesComesFirst) {
    // A module that goes away closes its screen and its control connection one after the other, in either order. The
    // operator is told the connection was lost, once; a station's loss only when the connection outlives it. A
    // connection lost while the station's loss is on the screen is told after it.
    enum class TModule { ScreenThenControl, ControlThenScreen, ScreenOnly, ControlWhileTheStationIsTold };
    // The two texts the operator can be told, a station's loss and the connection's loss; each
    // case lists them in the order expected.
    const QString station = QStringLiteral("Połączenie ze zdalną stacją przerwane !");
    const QString connection = QStringLiteral("Połączenie przerwane...");
    struct Case {
        const char* name;
        TModule module;
        QStringList told;
    };
    // Four modules. The first two differ only in which close comes first, and both must tell just
    // the connection's loss, once.
    for (const Case& c : {Case{"screen, then control", TModule::ScreenThenControl, {connection}},
                          Case{"control, then screen", TModule::ControlThenScreen, {connection}},
                          Case{"the screen alone", TModule::ScreenOnly, {station}},
                          Case{"control while the station's loss is told",
                               TModule::ControlWhileTheStationIsTold,
                               {station, connection}}}) {
        // These flags are shared between the test thread and the peer's script, which runs apart
        // and is joined at the end, hence atomics. messageOpen is set when the first message box
        // opens, finished when the test's checks are done, and controlClosed once the peer has
        // closed what its case closes.
        std::atomic<bool> messageOpen = false;
        std::atomic<bool> finished = false;
        std::atomic<bool> controlClosed = false;
        // The script plays the module. It reads what the window sends first, writes the counted
        // server information, answers the station session to get the screen link, sends one screen
        // and waits until the window has read it, so every case ends while a session is showing a
        // screen.
        ScriptedPeer peer([&](ScriptedPeer::Link& link) {
            link.Read(4);
            link.Write(Counted("Info"));
            ScriptedPeer::Link screen = AnswerStationSession(link);
            screen.Write(FirstScreen());
            screen.WaitUntilRead();
            switch (c.module) {
            case TModule::ScreenThenControl:
                screen.Close();
                link.Pause(20); // the module's own pace between its two closes
                link.Close();
                break;
            case TModule::ControlThenScreen:
                link.Close();
                link.Pause(20);
                screen.Close();
                break;
            case TModule::ScreenOnly:
                screen.Close();
                // The control connection stays open until the test has finished checking, so the
                // connection outlives the station and only the station's loss is told.
                while (!finished)
                    std::this_thread::yield();
                link.Close();
                break;
            case TModule::ControlWhileTheStationIsTold:
                screen.Close();
                // The control connection closes only once the window has opened its first message
                // box, so that loss arrives while the station's loss is being told.
                while (!messageOpen)
                    std::this_thread::yield();
                link.Close();
                break;
            }
            // Set after each case's closes, whichever branch ran.
            controlClosed = true;
        });
        Window w;
        // Like a real box, the scripted one keeps the events coming while it is open; the first one stays open until
        // the control connection has gone and every event of that has been handled.
        w.prompts->onMessage = [&](const kelmo::gui::MessageRequest&) {
            if (messageOpen.exchange(true) || c.module != TModule::ControlWhileTheStationIsTold)
                return;
            WaitUntil([&] { return controlClosed.load(); });
            for (int pass = 0; pass < 3; ++pass)
                DrainPostedEvents();
        };
        w.Get<QComboBox>("Hosts")->setEditText(QStringLiteral("127.0.0.1:%1").arg(peer.Port()));
        w.Action("Btn_Connect")->trigger();
        // The case name goes into each failure message, since one loop runs all four cases.
        ASSERT_TRUE(WaitUntil([&] { return w.Stations()->count() > 0; })) << c.name;
        w.DoubleClickStation(0);
        // Waits for as many messages as the case expects, then for the grace period and 250 ms
        // more, so a late or duplicate message would still be recorded.
        ASSERT_TRUE(WaitUntil([&] { return w.prompts->messages.size() >= static_cast<std::size_t>(c.told.size()); }))
            << c.name;
        // Nothing more comes once the station's loss would have been told.
        WaitUntil([] { return false; }, kelmo::terminal::DefaultStationLossGraceMs + 250);
        // The recorded texts in order, compared as one list, so both the count and the order are
        // checked.
        QStringList told;
        for (const auto& message : w.prompts->messages)
            told << message.text;
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_NE(w.Session().State(), TTerminalState::tsActive) << c.name;
        // With only the screen closed the connection is still up, so the pages and the status are
        // not checked in that case.
        if (c.module != TModule::ScreenOnly) {
            EXPECT_FALSE(w.Pages()->isVisible()) << c.name;
            EXPECT_EQ(w.Status(0), "Rozłączony...") << c.name;
        }
        // Releases the ScreenOnly script's wait so it closes the control connection, then joins
        // the peer before the next case makes a new one.
        finished = true;
        peer.Join();
    }
}

TEST(MainForm, AModuleKilledMidSessionIsTheConnectionsLossEveryTime) {
    // The module's process killed: the system closes both of its connections at once, and which close the window
    // sees first is chance. Every run tells the connection's loss, and only that.
    for (int run = 0; run < 8; ++run) {
        // A fresh simulator and window for each of eight runs, and the station started cycles
        // through rows 0, 1 and 2 with run % 3.
        std::optional<SimulatorProcess> sim(std::in_place, QStringList{}, SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim->Started());
        Window w;
        ASSERT_TRUE(w.StartOnStation(sim->HostText(), run % 3)) << run;
        // The kill comes only after the session has shown a packet, so it always lands
        // mid-session.
        ASSERT_TRUE(WaitUntil([&] { return w.Session().PacketsShown() > 0; })) << run;
        sim.reset(); // killed
        ASSERT_TRUE(WaitUntil([&] { return !w.prompts->messages.empty() && !w.Pages()->isVisible(); })) << run;
        WaitUntil([] { return false; }, kelmo::terminal::DefaultStationLossGraceMs + 250);
        // After the grace period there is exactly one message: the connection's loss, never the
        // station's as well.
        ASSERT_EQ(w.prompts->messages.size(), 1u) << run;
        EXPECT_EQ(w.prompts->messages[0].text, "Połączenie przerwane...") << run;
    }
}

TEST(MainForm, ASilentModuleLeavesTheWindowResponsiveAndStopBreaksTheWaitOff) {
    // With --fault silent the window is left waiting after the connect, which is the state the
    // timer below looks for.
    SimulatorProcess sim({QStringLiteral("--fault"), QStringLiteral("silent")});
    ASSERT_TRUE(sim.Started());
    Window w;
    // Puts back the program's default blocking timeout in place of the 5000 ms that Window sets.
    w.Connection().SetBlockingTimeout(kelmo::terminal::DefaultBlockingTimeoutMs);
    // While the window waits for the server information, its menus still answer; "Stop" then breaks the wait off.
    bool sawWaiting = false;
    QTimer act;
    // Runs every 10 ms from the event loop, so it fires only while the wait keeps the loop
    // turning. On the first tick that sees the connection waiting it opens the About box, answered
    // by the scripted effects, and then disconnects; sawWaiting makes it act only once.
    QObject::connect(&act, &QTimer::timeout, [&] {
        if (sawWaiting || !w.Connection().IsWaiting())
            return;
        sawWaiting = true;
        w.Action("About1")->trigger();
        w.Action("Btn_Disconnect")->trigger();
    });
    act.start(10);
    w.Get<QComboBox>("Hosts")->setEditText(sim.HostText());
    w.Action("Btn_Connect")->trigger();
    // Up to 20 s for the timer to have acted and for the wait to be over.
    ASSERT_TRUE(WaitUntil([&] { return sawWaiting && !w.Connection().IsWaiting(); }, 20000));
    act.stop();
    // Exactly one dialog ran, and it was the About box, so the menu answered during the wait.
    EXPECT_EQ(w.effects->dialogTitles, std::vector<QString>{QStringLiteral("TAboutBox")});
    EXPECT_FALSE(w.Connection().IsOpen());
    EXPECT_EQ(w.Status(0), "Rozłączony...");
    EXPECT_TRUE(w.Action("Btn_Connect")->isEnabled());
    // Posted events are handled first, so an error raised by breaking off the wait would be
    // recorded before the check.
    DrainPostedEvents();
    EXPECT_TRUE(w.prompts->messages.empty()); // broken off by the operator: no error
}

TEST(MainForm, WhatIsOfferedFollowsTheSituation) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Window w;
    w.Get<QComboBox>("Hosts")->setEditText({});
    // At start with no host, only the host panel is shown.
    EXPECT_EQ(OfferedBy(w), (Offered{false, false, false, false, false, false, false, false, true}))
        << "start, no host";
    w.Get<QComboBox>("Hosts")->setEditText(sim.HostText());
    EXPECT_EQ(OfferedBy(w), (Offered{true, false, false, false, false, false, false, false, true})) << "start";

    w.Action("Btn_Connect")->trigger();
    // Right after the trigger, before the module answers, only disconnect is offered, and the
    // status panels show the waiting text and the host.
    EXPECT_EQ(OfferedBy(w), (Offered{false, true, false, false, false, false, false, false, false})) << "connecting";
    EXPECT_EQ(w.Status(0), "Oczekiwanie na połączenie z");
    EXPECT_EQ(w.Status(1), sim.HostText());
    ASSERT_TRUE(WaitUntil([&] { return w.Stations()->count() > 0; }));
    // Connected with no station picked: transfers are offered, but the remote controls and the
    // terminal item are not.
    EXPECT_EQ(OfferedBy(w), (Offered{false, true, true, true, true, false, false, true, false})) << "connected";

    w.DoubleClickStation(1);
    ASSERT_EQ(w.Session().State(), TTerminalState::tsActive);
    // A running session adds the remote controls.
    EXPECT_EQ(OfferedBy(w), (Offered{false, true, true, true, true, true, false, true, false})) << "session";
    ASSERT_TRUE(WaitUntil([&] { return w.Status(1) == "LATIN2"; }));

    w.Pages()->setCurrentWidget(w.Get<QWidget>("PgServer")); // back to the server page by its tab
    // Leaving the terminal page by its tab ends the session: the remote controls go and the
    // terminal item comes back, since a station is still picked.
    EXPECT_EQ(OfferedBy(w), (Offered{false, true, true, true, true, false, true, true, false})) << "session ended";

    w.Action("Btn_Disconnect")->trigger();
    EXPECT_EQ(OfferedBy(w), (Offered{true, false, false, false, false, false, false, false, true})) << "closed";
    EXPECT_EQ(w.Status(0), "Rozłączony...");
}

TEST(MainForm, RestartHasOneHintOnTheToolBarAndAnotherInTheMenu) {
    Window w;
    // The tool-bar button and the menu item are separate actions with tooltips of their own, so
    // each text is checked on its own action.
    QAction* button = w.Action("Btn_Reset");
    QAction* item = w.Action("Mnu_Reset");
    EXPECT_EQ(button->toolTip(), "Restart zdalnego komuptera");
    EXPECT_EQ(item->toolTip(), "Restart zdlanego komputera");
    EXPECT_TRUE(w.Get<QToolBar>("ToolBar1")->actions().contains(button));
    auto* menu = w.Get<QMenu>("Mnu_Remote");
    EXPECT_TRUE(menu->actions().contains(item));
    // The button's action sits only on the tool bar, not in the menu.
    EXPECT_FALSE(menu->actions().contains(button));
    EXPECT_TRUE(menu->toolTipsVisible());
    // The disabled "Czcionka" tool button is disabled as a widget too, so it is drawn greyed.
    auto* fontButton = qobject_cast<QToolButton*>(w.Get<QToolBar>("ToolBar1")->widgetForAction(w.Action("Btn_Font")));
    ASSERT_NE(fontButton, nullptr);
    // The tool button that widgetForAction returns has its own enabled state, and that state is
    // what is drawn.
    EXPECT_FALSE(fontButton->isEnabled());
}

TEST(MainForm, TheWindowFitsTheToolBarAndTheFont) {
    Window w;
    TMainForm& form = w.form;
    const QSize withToolBar = form.size();
    auto* toolBar = w.Get<QToolBar>("ToolBar1");
    // The tool bar's height is taken before it is hidden, since that is what the window should
    // shrink by.
    const int toolBarHeight = toolBar->sizeHint().height();
    w.Action("ShowToolbar")->trigger();
    EXPECT_FALSE(toolBar->isVisible());
    // Hiding the tool bar shrinks the window by exactly that height, and showing it again restores
    // the whole size.
    EXPECT_EQ(form.height(), withToolBar.height() - toolBarHeight);
    w.Action("ShowToolbar")->trigger();
    EXPECT_EQ(form.size(), withToolBar);

    // Without captions the buttons are smaller and so is the tool bar.
    w.Action("Opis1")->trigger();
    EXPECT_FALSE(w.Action("Opis1")->isChecked());
    // Unchecking Opis1 turns the tool bar to icons only, and the window shrinks with it.
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_LT(form.height(), withToolBar.height());
    w.Action("Opis1")->trigger();
    EXPECT_EQ(form.size(), withToolBar);
}

namespace {
// Sets a font through the font dialog's Apply button, as the test's dialog answer.
std::function<int(QDialog&)> ApplyFont(const QFont& font) {
    // The font is captured by value, so the returned answer still holds it after the caller's
    // QFont is gone.
    return [font](QDialog& dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(&dialog);
        EXPECT_NE(fonts, nullptr);
        // A dialog that is not a font dialog is rejected after the failure is recorded.
        if (fonts == nullptr)
            return static_cast<int>(QDialog::Rejected);
        // The window opens the font dialog limited to monospaced fonts.
        EXPECT_TRUE(fonts->testOption(QFontDialog::MonospacedFonts));
        fonts->setCurrentFont(font);
        // Apply, found by object name, applies the font while the dialog stays open; the answer
        // then reports Accepted whether or not the button was found.
        auto* apply = Find<QPushButton>(*fonts, "FontDialog1Apply");
        if (apply != nullptr)
            apply->click();
        return static_cast<int>(QDialog::Accepted);
    };
}
} // namespace

TEST(MainForm, ALargerFontGrowsTheWindowButNeverPastTheScreen) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Window w;
    ASSERT_TRUE(w.StartOnStation(sim.HostText(), 0));
    // The screen's free area, which the window must stay inside.
    const QRect available = w.form.screen()->availableGeometry();
    const QSize before = w.form.size();
    // The display's size hint before the change, the base its growth is measured from.
    const QSize display = w.Display()->sizeHint();

    // A slightly larger font: the display keeps 80 x 25 cells and the window grows by as much, while it fits.
    QFont larger = kelmo::crt::TWCrt::DefaultFont();
    // One pixel more per glyph; the display's hint must then be 80 character widths by 25 line
    // heights.
    larger.setPixelSize(larger.pixelSize() + 1);
    w.answer = ApplyFont(larger);
    w.Action("Btn_Font")->trigger();
    const QSize grown = w.Display()->sizeHint();
    EXPECT_EQ(grown, QSize(80 * w.Display()->CharWidth(), 25 * w.Display()->LineHeight()));
    EXPECT_GT(grown.width(), display.width());
    // The window should grow by exactly the display's growth. For example, a 700 x 480 window
    // around a 640 x 400 display whose hint becomes 720 x 425 is expected at 780 x 505. This is
    // checked only when that size fits the free area.
    const QSize expected = before + grown - display;
    if (expected.width() <= available.width() && expected.height() <= available.height()) {
        EXPECT_EQ(w.form.size(), expected);
    }

    // A font far too large for the screen: the window, its frame included, stays inside the free area and the
    // status bar stays on the screen.
    QFont huge = kelmo::crt::TWCrt::DefaultFont();
    // At 48 pixels, 25 lines are taller than the free area, as the next check asserts, yet the
    // window must still fit inside it.
    huge.setPixelSize(48);
    w.answer = ApplyFont(huge);
    w.Action("Btn_Font")->trigger();
    EXPECT_GT(w.Display()->sizeHint().height(), available.height());
    EXPECT_LE(w.form.width(), available.width());
    EXPECT_LE(w.form.height(), available.height());
    // The window's position is printed on failure.
    EXPECT_TRUE(available.contains(w.form.geometry())) << w.form.geometry().x() << "," << w.form.geometry().y();
}

TEST(MainForm, TheFontDialogOpensOnTheFontInUseAndOnlyAChosenStyleIsKept) {
    // Both windows of the test are made with ownSettings false and use this one folder, so what
    // the first writes the second reads.
    SettingsFolder settings;
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    {
        // A first run that never chooses a font keeps none for the dialog, and the display's is upright.
        Window w(false);
    }
    // The first window was destroyed at the end of its block and wrote its settings: no font for
    // the dialog was kept, and the stored display font is upright.
    EXPECT_FALSE(TelarkSettings().Contains(TelarkKey::FontDialogFont));
    QFont kept;
    ASSERT_TRUE(kept.fromString(TelarkSettings().Get(TelarkKey::DisplayFont).toString()));
    EXPECT_FALSE(kept.italic());

    Window w(false);
    ASSERT_TRUE(w.StartOnStation(sim.HostText(), 0));
    // The real font dialog, shown as the operator sees it: what it opens on is looked at, then a style is chosen.
    QString openedStyle;
    bool openedItalic = true;
    QString pick = QStringLiteral("Bold");
    // The real QFontDialog runs its own loop inside exec(). A 20 ms timer polls until the dialog
    // is visible, reads the font it opened on, picks the style and accepts.
    w.answer = [&](QDialog& dialog) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!dialog.isVisible())
                return;
            poll.stop();
            auto* fonts = qobject_cast<QFontDialog*>(&dialog);
            openedStyle = fonts->currentFont().styleName();
            openedItalic = fonts->currentFont().italic();
            // The style is picked in the dialog's style list, as with the mouse.
            for (QListView* list : dialog.findChildren<QListView*>()) {
                const auto* model = qobject_cast<QStringListModel*>(list->model());
                const qsizetype row = model != nullptr ? model->stringList().indexOf(pick) : -1;
                if (row >= 0)
                    list->setCurrentIndex(model->index(static_cast<int>(row)));
            }
            fonts->accept();
        });
        poll.start(20);
        // exec() returns when the timer's accept ends the loop; poll is destroyed with the
        // lambda's scope after that.
        return dialog.exec();
    };
    w.Action("Btn_Font")->trigger();
    EXPECT_FALSE(openedItalic);
    // The dialog opened on the display font's own style, upright, before Bold was chosen.
    EXPECT_EQ(openedStyle, "Book");
    EXPECT_TRUE(w.Display()->Font().bold());
    EXPECT_FALSE(w.Display()->Font().italic());

    // The next time the dialog opens on the chosen style; cancelling it keeps the font.
    pick.clear();
    w.answer = [&](QDialog& dialog) {
        // A 0 ms single shot on the dialog runs once exec() has started its loop; it reads the
        // style the dialog opens on and then rejects.
        QTimer::singleShot(0, &dialog, [&] {
            auto* fonts = qobject_cast<QFontDialog*>(&dialog);
            openedStyle = fonts->currentFont().styleName();
            dialog.reject();
        });
        return dialog.exec();
    };
    w.Action("Btn_Font")->trigger();
    EXPECT_EQ(openedStyle, "Bold");
    // The bold font chosen before is still in place after the cancel.
    EXPECT_TRUE(w.Display()->Font().bold());
}

TEST(MainForm, SettingsWrittenInOneRunAreRestoredInTheNext) {
    // Shared by both windows below, so the second run reads what the first wrote when it was
    // destroyed.
    SettingsFolder settings;
    QFont chosen;
    {
        Window w(false);
        auto* hosts = w.Get<QComboBox>("Hosts");
        // Two host entries, and the second one is also made the current text.
        hosts->addItems({QStringLiteral("serwer1"), QStringLiteral("10.0.0.7:2001")});
        hosts->setEditText(QStringLiteral("10.0.0.7:2001"));
        // Both toggles go from their default checked state to unchecked, as the second window's
        // checks confirm.
        w.Action("ShowToolbar")->trigger();
        w.Action("Opis1")->trigger();
        chosen = w.Display()->Font();
        // A font 3 pixels smaller is set on the display directly, without the dialog.
        chosen.setPixelSize(chosen.pixelSize() - 3);
        w.Display()->SetFont(chosen);
        // A window position that the next run must restore.
        w.form.move(21, 12);
    }
    // Made after the first window is gone, on the same settings.
    Window again(false);
    auto* hosts = again.Get<QComboBox>("Hosts");
    // Only the two added entries come back, in the order they were given.
    EXPECT_EQ(hosts->count(), 2);
    EXPECT_EQ(hosts->itemText(1), "10.0.0.7:2001");
    EXPECT_EQ(hosts->currentText(), "10.0.0.7:2001");
    EXPECT_FALSE(again.Action("ShowToolbar")->isChecked());
    EXPECT_TRUE(again.Get<QToolBar>("ToolBar1")->isHidden());
    EXPECT_FALSE(again.Action("Opis1")->isChecked());
    EXPECT_EQ(again.Display()->Font().pixelSize(), chosen.pixelSize());
    EXPECT_EQ(again.form.pos(), QPoint(21, 12));
}

TEST(MainForm, FilesAreSentAndFetchedThroughTheDialogs) {
    // Three folders: the module's download and upload folders, and a local folder for the
    // operator's files.
    QTemporaryDir download;
    QTemporaryDir upload;
    QTemporaryDir local;
    // With --fault escaping-name the module's listing holds a name with parent-folder steps, which
    // the last part of the test picks.
    SimulatorProcess sim({QStringLiteral("--download"), download.path(), QStringLiteral("--upload"), upload.path(),
                          QStringLiteral("--fault"), QStringLiteral("escaping-name")});
    ASSERT_TRUE(sim.Started());
    Window w;
    ASSERT_TRUE(w.Connect(sim.HostText()));

    // Sending: the file dialog, then the progress dialog until the module has it all.
    const QByteArray content = QByteArray("Raport kwartalny\r\n").repeated(500);
    WriteFile(local.filePath(QStringLiteral("raport.txt")), content);
    kelmo::gui::FileAnswer chosen;
    chosen.files = QStringList{local.filePath(QStringLiteral("raport.txt"))};
    // The scripted file prompt answers the next file request with this one path.
    w.prompts->answerFile(chosen);
    auto* sending = w.Get<TDlg_Upload>("Dlg_Upload");
    std::vector<TTransferOutcome> sent;
    // Outcomes are collected from the upload dialog's signal, which is emitted when the transfer
    // ends.
    QObject::connect(sending, &TDlg_Upload::transferEnded, [&](TTransferOutcome o) { sent.push_back(o); });
    w.Action("Btn_Send")->trigger();
    ASSERT_EQ(w.prompts->fileRequests.size(), 1u);
    EXPECT_EQ(w.prompts->fileRequests[0].title, "Pliki do wysłania...");
    ASSERT_TRUE(WaitUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent[0], TTransferOutcome::Done);
    EXPECT_EQ(Find<QLabel>(*sending, "LSize")->text(), "9 KB");
    EXPECT_EQ(Find<QLabel>(*sending, "LPerc")->text(), "100%");
    // The module keeps the sent file under an upper-case name in its upload folder.
    EXPECT_EQ(ReadFile(QDir(upload.path()).filePath(QStringLiteral("RAPORT.TXT"))), content);

    // Fetching: the listing, the target folder, a question before an existing file is replaced. The hourglass
    // shows until the fetch is under way, the directory dialog included.
    WriteFile(QDir(download.path()).filePath(QStringLiteral("CENNIK.TXT")), "nowy cennik");
    WriteFile(local.filePath(QStringLiteral("CENNIK.TXT")), "stary cennik");
    // Written after Window exists, so it goes into the settings folder that Window redirected to.
    TelarkSettings().Set(TelarkKey::DownloadFolder, local.path());
    QString listedDirectory;
    QStringList listedNames;
    QString pick = QStringLiteral("CENNIK.TXT");
    bool hourglassOverTheList = false;
    // Answers the listing dialog: records whether the wait cursor is over it, the listed folder
    // and names, and selects the file named by `pick`.
    w.answer = [&](QDialog& dialog) {
        EXPECT_NE(qobject_cast<TDownload_Dlg*>(&dialog), nullptr);
        hourglassOverTheList =
            QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        listedDirectory = Find<QLineEdit>(dialog, "FSrcDir")->text();
        auto* files = Find<QTreeWidget>(dialog, "Files");
        listedNames.clear();
        for (int i = 0; i < files->topLevelItemCount(); ++i) {
            listedNames << files->topLevelItem(i)->text(0);
            if (files->topLevelItem(i)->text(0) == pick)
                files->setCurrentItem(files->topLevelItem(i));
        }
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    auto* fetching = w.Get<TDlg_Download>("Dlg_Download");
    std::vector<TTransferOutcome> fetched;
    QObject::connect(fetching, &TDlg_Upload::transferEnded, [&](TTransferOutcome o) { fetched.push_back(o); });
    // No answers the replace question, so the old local file stays and no transfer starts.
    w.prompts->answer(PromptButton::No); // keep the old file
    w.Action("Btn_receive")->trigger();
    // The wait cursor was up while the listing dialog showed, and it is gone once the action
    // returns.
    EXPECT_TRUE(hourglassOverTheList);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(listedDirectory, "SYS:PUBLIC\\DOWNLOAD");
    // Names are listed as the module gives them, the escaping one included.
    EXPECT_EQ(listedNames, (QStringList{QStringLiteral("CENNIK.TXT"), QStringLiteral("..\\..\\AUTOEXEC.BAT")}));
    ASSERT_EQ(w.prompts->messages.size(), 1u);
    EXPECT_EQ(w.prompts->messages.back().kind, kelmo::gui::PromptKind::Confirmation);
    // The local file still holds its old contents.
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("CENNIK.TXT"))), "stary cennik");

    w.prompts->answer(PromptButton::Yes);
    w.Action("Btn_receive")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !fetched.empty(); }));
    EXPECT_EQ(fetched[0], TTransferOutcome::Done);
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("CENNIK.TXT"))), "nowy cennik");
    // The fetch leaves the target-folder setting as it was.
    EXPECT_EQ(TelarkSettings().Get(TelarkKey::DownloadFolder).toString(), local.path());
    // A download's size is not shown; the times are.
    EXPECT_TRUE(Find<QLabel>(*fetching, "LSize")->text().isEmpty());
    EXPECT_EQ(Find<QLabel>(*fetching, "LElapsed")->text(), TDlg_Upload::TimeText(0));

    // A listed name that would leave the folder is refused with a message.
    pick = QStringLiteral("..\\..\\AUTOEXEC.BAT");
    w.Action("Btn_receive")->trigger();
    // Three messages by now: the two replace questions and the refusal.
    ASSERT_EQ(w.prompts->messages.size(), 3u);
    EXPECT_EQ(w.prompts->messages.back().text, "Nieprawidłowa nazwa pliku: ..\\..\\AUTOEXEC.BAT");
    // Only the two earlier files are in the local folder; nothing was written for the refused
    // name.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 2); // raport.txt and CENNIK.TXT
}

TEST(MainForm, ADownloadReplacesALinkInItsPlaceAndNeverWritesThroughIt) {
    QTemporaryDir download;
    QTemporaryDir local;
    QTemporaryDir outside;
    SimulatorProcess sim({QStringLiteral("--download"), download.path()});
    ASSERT_TRUE(sim.Started());
    WriteFile(QDir(download.path()).filePath(QStringLiteral("CENNIK.TXT")), "z serwera");
    // A file outside the local folder that must stay untouched.
    const QString victim = outside.filePath(QStringLiteral("cudzy.txt"));
    WriteFile(victim, "nie ruszać");
    const QString target = local.filePath(QStringLiteral("CENNIK.TXT"));
    struct Case {
        const char* name;
        QString linkTo;
        PromptButton answer;
    };
    // A dangling link answered with No, and a link to the victim file answered with Yes; each
    // stands where the download would go.
    for (const Case& c : {Case{"dangling link", outside.filePath(QStringLiteral("nowy.txt")), PromptButton::No},
                          Case{"link to a file", victim, PromptButton::Yes}}) {
        // Any file or link left from the previous case is removed before the new link is made.
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(c.linkTo, target)) << c.name;
        Window w;
        // Set after Window is created, so it goes into the settings folder that Window redirected
        // to.
        TelarkSettings().Set(TelarkKey::DownloadFolder, local.path());
        ASSERT_TRUE(w.Connect(sim.HostText())) << c.name;
        // Selects the first listed file, the only one the download folder holds, and accepts.
        w.answer = [&](QDialog& dialog) {
            auto* files = Find<QTreeWidget>(dialog, "Files");
            files->setCurrentItem(files->topLevelItem(0));
            dialog.accept();
            return static_cast<int>(QDialog::Accepted);
        };
        std::vector<TTransferOutcome> fetched;
        QObject::connect(w.Get<TDlg_Download>("Dlg_Download"), &TDlg_Upload::transferEnded,
                         [&](TTransferOutcome o) { fetched.push_back(o); });
        w.prompts->answer(c.answer);
        w.Action("Btn_receive")->trigger();
        // A link in the file's place is a file there: the operator is asked first.
        ASSERT_EQ(w.prompts->messages.size(), 1u) << c.name;
        EXPECT_EQ(w.prompts->messages[0].kind, kelmo::gui::PromptKind::Confirmation) << c.name;
        if (c.answer == PromptButton::Yes) {
            ASSERT_TRUE(WaitUntil([&] { return !fetched.empty(); })) << c.name;
        }
        DrainPostedEvents();
        // Neither case may create the dangling link's target or change the linked file.
        EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("nowy.txt")))) << c.name;
        EXPECT_EQ(ReadFile(victim), "nie ruszać") << c.name;
        if (c.answer == PromptButton::Yes) {
            // With Yes, the link itself is replaced by a regular file holding the server's
            // content.
            EXPECT_FALSE(QFileInfo(target).isSymLink()) << c.name;
            EXPECT_EQ(ReadFile(target), "z serwera") << c.name;
        } else {
            EXPECT_TRUE(QFileInfo(target).isSymLink()) << c.name;
        }
    }
}

TEST(MainForm, DialogsAndColumnsFitWhatTheyShow) {
    TInfoDlg info;
    // The info dialog is at least as wide as its title text.
    EXPECT_GE(info.minimumWidth(), info.fontMetrics().horizontalAdvance(info.windowTitle()));

    TDownload_Dlg files;
    TDirectoryListing listing;
    listing.directory = "SYS:PUBLIC\\DOWNLOAD";
    // One row with a long size value, to check that the column widths follow the content.
    listing.rows.push_back({"OBRAZ.ISO", "600000000", "01-02-99 12:00", "SUPERVISOR"});
    files.Fill(listing);
    auto* list = Find<QTreeWidget>(files, "Files");
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < 4; ++column) {
        const QString text = list->topLevelItem(0)->text(column);
        // Each of the four columns is at least as wide as the row's text in it.
        EXPECT_GE(list->columnWidth(column), metrics.horizontalAdvance(text)) << column;
    }
    // Column 1 keeps its designed minimum even for short content.
    EXPECT_GE(list->columnWidth(1), 70); // never narrower than designed
}

TEST(MainForm, TheRealFileDialogChoosesTheFileToSend) {
    SettingsFolder settings;
    QTemporaryDir download;
    QTemporaryDir local;
    SimulatorProcess sim({QStringLiteral("--download"), download.path()});
    ASSERT_TRUE(sim.Started());
    // No ScriptedPromptGuard here: the form uses the real file dialog, which the polling timer
    // below answers.
    TMainForm form; // the application's own prompt: real dialogs
    Find<TControlConnection>(form, "TCP1")->SetBlockingTimeout(5000);
    form.show();
    form.SetHostText(sim.HostText());
    Find<QAction>(form, "Btn_Connect")->trigger();
    auto* stations = Find<QListWidget>(form, "LStations");
    ASSERT_TRUE(WaitUntil([&] { return stations->count() > 0; }));
    const QString path = local.filePath(QStringLiteral("wybrany.txt"));
    WriteFile(path, "z prawdziwego okna");
    bool seenDialog = false;
    QTimer poll; // the dialog runs its own event loop: it is looked for until it shows
    int polls = 0;
    // Every 50 ms the top-level widgets are searched for a visible QFileDialog. When one is found,
    // its title is checked, the path goes into a child named fileNameEdit if the dialog has one,
    // and accept is invoked; after 200 polls, 10 s, reject is invoked instead.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++polls;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                seenDialog = true;
                EXPECT_EQ(dialog->windowTitle(), "Pliki do wysłania...");
                // Typed into the file name box, as an operator would.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                // Until it takes the choice; never a test that hangs on a dialog.
                QMetaObject::invokeMethod(dialog, polls < 200 ? "accept" : "reject");
            }
    });
    poll.start(50);
    bool ended = false;
    QObject::connect(Find<TDlg_Upload>(form, "Dlg_Upload"), &TDlg_Upload::transferEnded,
                     [&](TTransferOutcome) { ended = true; });
    // trigger() returns only after the file dialog has closed, so seenDialog can be checked right
    // after it.
    Find<QAction>(form, "Btn_Send")->trigger();
    EXPECT_TRUE(seenDialog);
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    // The module keeps the chosen file under an upper-case name.
    EXPECT_EQ(ReadFile(QDir(download.path()).filePath(QStringLiteral("WYBRANY.TXT"))), "z prawdziwego okna");
}

TEST(MainForm, AboutBoxAndASplashThatLetsTheProgramRun) {
    Window w;
    QString version;
    // Answers the About box: checks its title and product name and keeps the version label's text.
    w.answer = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Informacje o terminalu...");
        EXPECT_EQ(Find<QLabel>(dialog, "ProductName")->text(), "Kelmo Remote Terminal");
        version = Find<QLabel>(dialog, "Version")->text();
        return static_cast<int>(QDialog::Accepted);
    };
    w.Action("About1")->trigger();
    // The About box shows the suite version; the build version is only checked to be non-empty.
    EXPECT_EQ(version, QStringLiteral("Wersja ") + QString::fromUtf8(kelmo::base::SuiteVersion().data()));
    EXPECT_FALSE(BuildVersion().isEmpty());

    // Made on the heap with the form as parent; the QPointer turns null when the splash is
    // deleted, which is how its end is seen.
    auto* splash = new TSplash(w.form);
    QPointer<TSplash> watched(splash);
    // The product name with the version it always showed, and beside it the build's own.
    EXPECT_NE(splash->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(Find<QLabel>(*splash, "SplashVersion")->text(), QStringLiteral("Wersja ") + BuildVersion());
    bool namedAsDesigned = false;
    // Some label must carry the fixed product name with its version text.
    for (const QLabel* label : splash->findChildren<QLabel*>())
        namedAsDesigned |= label->text() == "Kelmo Remote Terminal v1.10";
    EXPECT_TRUE(namedAsDesigned);
    // Start() disables the form and returns at once.
    splash->Start();
    EXPECT_FALSE(w.form.isEnabled());
    bool timerRan = false;
    QTimer::singleShot(50, [&] { timerRan = true; });
    // A 50 ms single shot must run, so the splash leaves the event loop turning while the form
    // stays disabled.
    ASSERT_TRUE(WaitUntil([&] { return timerRan; })); // the event loop is not held
    EXPECT_FALSE(w.form.isEnabled());
    // Within 5 s the splash is deleted, the form is enabled again and no override cursor is left.
    ASSERT_TRUE(WaitUntil([&] { return watched.isNull(); }, 5000));
    EXPECT_TRUE(w.form.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
// Selects `text` in whichever list of the font dialog holds it (a family, a style), as a click would.
bool PickInFontDialog(QDialog& dialog, const QString& text) {
    // Only list views with a QStringListModel are searched. The first one holding `text` gets that
    // row made current, and posted events are drained so the dialog updates its other lists before
    // the next pick; false when no list holds the text.
    for (QListView* list : dialog.findChildren<QListView*>()) {
        const auto* model = qobject_cast<QStringListModel*>(list->model());
        const qsizetype row = model != nullptr ? model->stringList().indexOf(text) : -1;
        if (row >= 0) {
            list->setCurrentIndex(model->index(static_cast<int>(row)));
            DrainPostedEvents();
            return true;
        }
    }
    return false;
}
} // namespace

TEST(MainForm, AnotherFamilyInTheFontDialogKeepsTheStyleShownBefore) {
    // Nimbus Mono PS (of one foundry at least) lists "Italic" first: a dialog left to itself turns the terminal
    // italic on a change of family.
    QString family;
    // The last family found that starts with the name and lists an Italic style first is the one
    // kept.
    for (const QString& listed : QFontDatabase::families())
        if (listed.startsWith(QStringLiteral("Nimbus Mono PS")) &&
            QFontDatabase::styles(listed).value(0).contains(QStringLiteral("Italic")))
            family = listed;
    ASSERT_FALSE(family.isEmpty()) << "fonts-urw-base35 is one of the suite's dependencies";
    struct Case {
        const char* name;
        QString styleBefore; // picked before the family, if any
        QString styleAfter;  // picked after it, if any
        QString kept;
    };
    // Three ways through the dialog: no style picked keeps Regular, Bold picked before the family
    // change keeps Bold, and Italic picked after the family change keeps Italic.
    for (const Case& c : {Case{"the upright style", {}, {}, QStringLiteral("Regular")},
                          Case{"a bold one", QStringLiteral("Bold"), {}, QStringLiteral("Bold")},
                          Case{"a style picked afterwards", {}, QStringLiteral("Italic"), QStringLiteral("Italic")}}) {
        // Each case has its own settings folder and simulator, so a stored font never carries over
        // to the next case.
        SettingsFolder settings;
        SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
        ASSERT_TRUE(sim.Started());
        {
            // Made inside a block so the window is destroyed, and its settings written, before the
            // stored font is read.
            Window w(false);
            ASSERT_TRUE(w.StartOnStation(sim.HostText(), 0)) << c.name;
            QString shownBeforeOk;
            w.answer = [&](QDialog& dialog) {
                // The real dialog, driven as the operator drives it, one step at a time.
                QTimer::singleShot(0, &dialog, [&] {
                    if (!c.styleBefore.isEmpty()) {
                        EXPECT_TRUE(PickInFontDialog(dialog, c.styleBefore)) << c.name;
                    }
                    EXPECT_TRUE(PickInFontDialog(dialog, family)) << c.name;
                    if (!c.styleAfter.isEmpty()) {
                        EXPECT_TRUE(PickInFontDialog(dialog, c.styleAfter)) << c.name;
                    }
                    // The style the dialog shows just before OK, compared with the style the case
                    // expects to be kept.
                    shownBeforeOk = qobject_cast<QFontDialog*>(&dialog)->currentFont().styleName();
                    dialog.accept();
                });
                return dialog.exec();
            };
            w.Action("Btn_Font")->trigger();
            EXPECT_EQ(shownBeforeOk, c.kept) << c.name;
            // QFontInfo gives the family actually in use, which must be the chosen Nimbus Mono PS
            // family.
            EXPECT_TRUE(QFontInfo(w.Display()->Font()).family().startsWith(QStringLiteral("Nimbus Mono PS"))) << c.name;
            EXPECT_EQ(w.Display()->Font().italic(), c.kept.contains(QStringLiteral("Italic"))) << c.name;
        }
        QFont stored;
        // The font dialog's font is stored in settings with the kept style.
        ASSERT_TRUE(stored.fromString(TelarkSettings().Get(TelarkKey::FontDialogFont).toString())) << c.name;
        EXPECT_EQ(stored.styleName(), c.kept) << c.name;
    }
}

TEST(MainForm, AFixedWindowOffersNothingToMaximise) {
    Window w;
    const Qt::WindowFlags flags = w.form.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // A minimum equal to the maximum fixes the window's size.
    EXPECT_EQ(w.form.minimumSize(), w.form.maximumSize());
}

TEST(MainForm, TheStatusBarShowsOnlyWhatIsSo) {
    // A connection that failed to open is no wait for one.
    {
        // A simulator started and stopped only to get an address whose port then refuses
        // connections.
        std::optional<SimulatorProcess> gone(std::in_place);
        ASSERT_TRUE(gone->Started());
        const QString host = gone->HostText();
        gone.reset();
        Window w;
        w.Get<QComboBox>("Hosts")->setEditText(host);
        w.Action("Btn_Connect")->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !w.prompts->messages.empty(); }));
        EXPECT_EQ(w.Status(0), "Rozłączony...");
        // The failed open leaves status panel 1 empty instead of showing the host, as a wait
        // would.
        EXPECT_TRUE(w.Status(1).isEmpty());
    }
    // A station's code page shows while its session runs, however the session ends.
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    // A second simulator whose close-screen option closes the station's screen connection; both
    // simulators serve all the cases.
    SimulatorProcess closing({QStringLiteral("--fault"), QStringLiteral("close-screen")},
                             SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    ASSERT_TRUE(closing.Started());
    struct Case {
        const char* name;
        // Held by reference; both simulators outlive the loop.
        const SimulatorProcess& module;
        std::function<void(Window&)> end;
    };
    const std::vector<Case> cases = {
        {"back to the server page", sim, [](Window& w) { w.Pages()->setCurrentWidget(w.Get<QWidget>("PgServer")); }},
        {"a station reset", sim,
         [](Window& w) {
             w.prompts->answer(PromptButton::Yes);
             w.Action("Btn_Reset")->trigger();
         }},
        {"the screen connection closed by the module", closing, [](Window&) {}},
        {"a disconnect", sim, [](Window& w) { w.Action("Btn_Disconnect")->trigger(); }},
    };
    for (const Case& c : cases) {
        Window w;
        // Station row 1, the one whose code page text is checked below.
        ASSERT_TRUE(w.StartOnStation(c.module.HostText(), 1)) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return w.Session().PacketsShown() > 0; })) << c.name;
        // The close-screen module may end the session before this point, so the code page is
        // checked only while the session is still active.
        if (w.Session().State() == TTerminalState::tsActive) {
            EXPECT_EQ(w.Status(1), "LATIN2") << c.name;
        }
        // Each case ends the session its own way; for the module's own close nothing needs to be
        // done.
        c.end(w);
        ASSERT_TRUE(WaitUntil([&] { return w.Session().State() != TTerminalState::tsActive; })) << c.name;
        EXPECT_TRUE(w.Status(1).isEmpty()) << c.name << ": " << w.Status(1).toStdString();
    }
}

TEST(MainForm, CancelInTheFontDialogTakesBackWhatApplyMovedAndResized) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Window w;
    ASSERT_TRUE(w.StartOnStation(sim.HostText(), 0)); // the font is chosen for a station's screen
    // A place in the middle of the free area, where the window fits with room around it.
    const QRect available = w.form.screen()->availableGeometry();
    // The free space around the window's frame; halving it centres the window, so 400 x 300 of
    // room moves it 200 x 150 from the free area's corner.
    const QSize room = available.size() - w.form.frameGeometry().size();
    ASSERT_TRUE(room.width() > 1 || room.height() > 1) << "the screen has room for the window";
    w.form.move(available.topLeft() + QPoint(std::max(0, room.width() / 2), std::max(0, room.height() / 2)));
    const QPoint place = w.form.pos();
    const QSize size = w.form.size();
    const QFont font = w.Display()->Font();
    // Apply shows a font too large for the window's place, which moves the window; then the dialog is cancelled.
    QFont huge = kelmo::crt::TWCrt::DefaultFont();
    huge.setPixelSize(48);
    bool moved = false;
    // ApplyFont's answer applies the huge font, which moves the window; the dialog is then
    // reported as rejected, as Cancel would be.
    w.answer = [&](QDialog& dialog) {
        ApplyFont(huge)(dialog);
        moved = w.form.pos() != place;
        return static_cast<int>(QDialog::Rejected);
    };
    w.Action("Btn_Font")->trigger();
    EXPECT_TRUE(moved);
    // The cancel restores the earlier font, position and size exactly.
    EXPECT_EQ(w.Display()->Font(), font);
    EXPECT_EQ(w.form.pos(), place);
    EXPECT_EQ(w.form.size(), size);
}

TEST(MainForm, TheTargetFolderIsChosenInAFolderDialogTitledPlainly) {
    SettingsFolder settings;
    // The dialog alone, with scripted prompts: its browse button sends one file request.
    kelmo::gui::ScriptedPromptGuard prompts;
    TDownload_Dlg dialog;
    kelmo::gui::FileAnswer chosen;
    // The answer is a folder path, the settings folder, which must end up in FDstDir.
    chosen.files = QStringList{settings.dir.path()};
    prompts->answerFile(chosen);
    Find<QToolButton>(dialog, "FDstDirBrowse")->click();
    ASSERT_EQ(prompts->fileRequests.size(), 1u);
    EXPECT_EQ(prompts->fileRequests[0].mode, kelmo::gui::FileDialogMode::Directory);
    EXPECT_EQ(prompts->fileRequests[0].title, "Katalog docelowy");
    EXPECT_EQ(Find<QLineEdit>(dialog, "FDstDir")->text(), settings.dir.path());
}

TEST(MainForm, TheKeysGoToTheAddressBoxOnceTheSplashIsGoneAndFollowWhatIsInFront) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Window w;
    w.form.SetHostText(sim.HostText());
    auto* splash = new TSplash(w.form);
    QPointer<TSplash> watched(splash);
    splash->Start();
    // The splash deletes itself; until then the form is disabled.
    ASSERT_TRUE(WaitUntil([&] { return watched.isNull(); }));
    auto* hosts = w.Get<QComboBox>("Hosts");
    ASSERT_NE(w.form.focusWidget(), nullptr);
    // An editable combo box may pass the focus to its line edit, so a focus on the box, on its
    // proxy or on a child of it all count.
    EXPECT_TRUE(w.form.focusWidget() == hosts || w.form.focusWidget()->focusProxy() == hosts ||
                hosts->isAncestorOf(w.form.focusWidget()))
        << w.form.focusWidget()->objectName().toStdString();
    // Return where the keys are, without a click: it connects.
    Press(w.form.focusWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(WaitUntil([&] { return w.Stations()->count() > 0; }));
    // The address box went with its panel: the station list has the keys, then the station's screen.
    EXPECT_EQ(w.form.focusWidget(), w.Stations());
    // Return on the station list with row 1 current starts a session, as a double click does.
    w.Stations()->setCurrentRow(1);
    Press(w.Stations(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Checked with no wait: the session starts within the key press.
    ASSERT_EQ(w.Session().State(), TTerminalState::tsActive);
    ASSERT_TRUE(WaitUntil([&] { return w.Display()->isVisible(); }));
    EXPECT_EQ(w.form.focusWidget(), w.Display());
    // Back on the server page the keys return to the station list, and after a disconnect they
    // return to the host box.
    w.Pages()->setCurrentWidget(w.Get<QWidget>("PgServer"));
    EXPECT_EQ(w.form.focusWidget(), w.Stations());
    w.Action("Btn_Disconnect")->trigger();
    EXPECT_TRUE(w.form.focusWidget() == hosts || hosts->isAncestorOf(w.form.focusWidget()));
}

TEST(MainForm, AScreenReaderCanNameEveryControlThatTakesTheKeys) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Window w;
    using kelmo::testing::UnnamedFocusableControls;
    // UnnamedFocusableControls gives the controls that take the keys but have no name; an empty
    // list is expected at every stage.
    EXPECT_EQ(UnnamedFocusableControls(&w.form), QStringList()) << "at start";
    ASSERT_TRUE(w.Connect(sim.HostText()));
    EXPECT_EQ(UnnamedFocusableControls(&w.form), QStringList()) << "connected";
    w.DoubleClickStation(0);
    ASSERT_TRUE(WaitUntil([&] { return w.Display()->isVisible(); }));
    EXPECT_EQ(UnnamedFocusableControls(&w.form), QStringList()) << "in a session";

    // The program's own dialogs, each as it is shown.
    TPasswordDlg password(&w.form);
    TInfoDlg info(&w.form);
    TDownload_Dlg files(&w.form);
    TDirectoryListing listing;
    listing.directory = "SYS:PUBLIC\\DOWNLOAD";
    listing.rows.push_back({"CENNIK.TXT", "3000", "01-02-99 12:00", "SUPERVISOR"});
    files.Fill(listing);
    TAboutBox about(&w.form);
    auto* sending = w.Get<TDlg_Upload>("Dlg_Upload");
    // Each dialog is shown for the check and hidden right after it.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&password, &info, &files, &about, sending}) {
        dialog->show();
        EXPECT_EQ(UnnamedFocusableControls(dialog), QStringList()) << dialog->objectName().toStdString();
        dialog->hide();
    }
}

TEST(MainForm, TheCommandLineTakesOneAddressAndQtsOwnOptions) {
    using TRequest = TTelarkCommandLine::TRequest;
    struct Case {
        std::vector<std::string> arguments;
        TRequest request;
        std::optional<std::string> host;
    };
    // Argument lists and what they should parse to. Qt's own options and their values are skipped,
    // "--" ends the options so a dash-led address is taken as given, and help or version win over
    // an address or an unknown option.
    for (const Case& c : {
             Case{{}, TRequest::Run, std::nullopt},
             Case{{"10.0.0.7:2001"}, TRequest::Run, "10.0.0.7:2001"},
             Case{{"-platform", "offscreen", "serwer", "-style=fusion", "--reverse"}, TRequest::Run, "serwer"},
             Case{{"--", "-serwer"}, TRequest::Run, "-serwer"},
             Case{{"serwer", "--help"}, TRequest::Help, std::nullopt},
             Case{{"--bogus", "--version"}, TRequest::Version, std::nullopt},
         }) {
        const TTelarkCommandLine line = ParseTelarkCommandLine(c.arguments);
        EXPECT_EQ(line.request, c.request) << testing::PrintToString(c.arguments);
        EXPECT_EQ(line.host, c.host) << testing::PrintToString(c.arguments);
    }
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"--bogus"}, {"-x"}, {"serwer", "drugi"}, {"serwer", "-platform"}}) {
        // Unknown options, two addresses, or a Qt option left without its value are usage errors.
        EXPECT_THROW(ParseTelarkCommandLine(wrong), kelmo::base::UsageError) << testing::PrintToString(wrong);
    }

    // The program itself, without a display: a usage error is one line and exit code 2, never an address.
    struct Run {
        QStringList arguments;
        int exitCode;
        const char* out;
        const char* err;
    };
    for (const Run& r : {Run{{"--bogus"}, 2, "", "telark: unknown option --bogus (telark --help)\n"},
                         Run{{"a", "b"}, 2, "", "telark: give one server address, not a and b (telark --help)\n"},
                         Run{{"serwer", "--help"}, 0, "usage: telark", ""}, Run{{"--version"}, 0, "telark ", ""}}) {
        QProcess telark;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display variables and no platform override the program has no display, so these
        // runs show the command line is handled before any window is needed.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        telark.setProcessEnvironment(environment);
        // TELARK_PATH is a compile-time string naming the built program.
        telark.start(QStringLiteral(TELARK_PATH), r.arguments);
        // The program has up to 10 s to end.
        ASSERT_TRUE(telark.waitForFinished(10000)) << r.arguments.join(' ').toStdString();
        const QString out = QString::fromUtf8(telark.readAllStandardOutput());
        const QString err = QString::fromUtf8(telark.readAllStandardError());
        EXPECT_EQ(telark.exitStatus(), QProcess::NormalExit) << r.arguments.join(' ').toStdString();
        EXPECT_EQ(telark.exitCode(), r.exitCode) << r.arguments.join(' ').toStdString();
        // An empty expected output means stdout must be empty; otherwise it must start with the
        // given text. Stderr is compared whole.
        if (r.out[0] == '\0') {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        } else {
            EXPECT_TRUE(out.startsWith(QString::fromUtf8(r.out))) << out.toStdString();
        }
        EXPECT_EQ(err, QString::fromUtf8(r.err));
    }
}
