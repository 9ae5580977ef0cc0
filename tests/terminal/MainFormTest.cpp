#include "TestSupport.h"
#include "gui/ScriptedPrompt.h"
#include "terminal/app/TInfoDlg.h"
#include "terminal/app/TMainForm.h"
#include "terminal/app/TPasswordDlg.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/Cp852.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace kelmo::terminal;
using kelmo::gui::PromptButton;

namespace {
QString Row(const kelmo::crt::TWCrt& crt, int row) {
    std::string bytes;
    for (int column = 1; column <= 80; ++column)
        bytes.push_back(static_cast<char>(crt.Cell(column, row) & 0xFF));
    return QString::fromUtf8(kelmo::screenpack::Cp852ToUtf8(bytes));
}

bool ScreenContains(const kelmo::crt::TWCrt& crt, const QString& text) {
    for (int row = 1; row <= 25; ++row)
        if (Row(crt, row).contains(text))
            return true;
    return false;
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text)
        Press(target, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

struct Window {
    kelmo::gui::ScriptedPromptGuard prompts;
    TMainForm form;
    QString password = QString::fromLatin1(SimulatorProcess::Password);
    std::optional<TStationInfo> shownInfo;
    int passwordDialogs = 0;

    Window() {
        form.TCP1.SetBlockingTimeout(5000);
        form.Session.SetPreferredScreenPort(0);
        form.execDialog = [this](QDialog& dialog) {
            if (auto* passwordDlg = qobject_cast<TPasswordDlg*>(&dialog)) {
                ++passwordDialogs;
                EXPECT_EQ(passwordDlg->windowTitle(), "Wprowadzanie hasła");
                EXPECT_EQ(passwordDlg->Password->echoMode(), QLineEdit::Password);
                EXPECT_EQ(QApplication::overrideCursor(), nullptr); // no hourglass while typing
                passwordDlg->Password->setText(password);
            } else if (auto* infoDlg = qobject_cast<TInfoDlg*>(&dialog)) {
                shownInfo = TStationInfo{infoDlg->UserTxt->text().toStdString(),
                                         infoDlg->ProgTxt->text().toStdString(),
                                         infoDlg->MemTxt->text().toStdString(),
                                         infoDlg->DosVerTxt->text().toStdString(),
                                         infoDlg->LauncherTxt->text() == QStringLiteral("załadowany"),
                                         infoDlg->CPUTxt->text().toStdString()};
            }
            return static_cast<int>(QDialog::Accepted);
        };
        form.show();
    }

    bool Connect(const QString& host) {
        form.Hosts->setEditText(host);
        EXPECT_TRUE(form.Btn_Connect->isEnabled());
        form.Mnu_ConnectClick();
        return WaitUntil([&] { return form.Pages->isVisible() && form.LStations->count() > 0; });
    }
};
} // namespace

TEST(MainForm, ConnectsPicksAStationAndTypedTextAppearsOnTheScreen) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    Window w;
    TMainForm& form = w.form;
    form.Hosts->setEditText({});
    EXPECT_FALSE(form.Btn_Connect->isEnabled()); // nothing to connect to
    ASSERT_TRUE(w.Connect(sim.HostText()));
    EXPECT_EQ(form.StatusPanels[0]->text(), "Przyłączony: 127.0.0.1");
    EXPECT_TRUE(form.LInfo->text().startsWith("Symulator modułu serwera Kelmo"));
    EXPECT_EQ(form.LStations->count(), 3);
    EXPECT_EQ(form.LStations->item(0)->text(), "Księgowość,00000001:0000000080C8");
    EXPECT_FALSE(form.HostPanel->isVisible());
    EXPECT_FALSE(form.Pages->isTabVisible(form.Pages->indexOf(form.PgTerminal)));
    EXPECT_FALSE(form.Mnu_Terminal->isEnabled());

    form.LStations->setCurrentRow(0);
    form.LStationsClick();
    EXPECT_TRUE(form.Pages->isTabVisible(form.Pages->indexOf(form.PgTerminal)));
    EXPECT_TRUE(form.Mnu_Terminal->isEnabled());
    form.LStationsDblClick();
    EXPECT_EQ(w.passwordDialogs, 1);
    ASSERT_EQ(form.Pages->currentWidget(), form.PgTerminal);
    EXPECT_EQ(form.Session.State(), TTerminalState::tsActive);
    EXPECT_TRUE(form.Btn_Reset->isEnabled());
    EXPECT_FALSE(form.Mnu_Terminal->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return form.WCrt1->isVisible() && ScreenContains(*form.WCrt1, "C:\\>"); }));
    EXPECT_EQ(form.StatusPanels[1]->text(), "MAZOVIA");
    EXPECT_TRUE(ScreenContains(*form.WCrt1, "Zażółć gęślą jaźń"));

    TypeText(form.WCrt1, "ver");
    Press(form.WCrt1, Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*form.WCrt1, "MS-DOS Wersja 6.22"); }));
    // Keys reach the station whichever control has the focus.
    TypeText(form.LStations, "zolw ");
    Press(form.WCrt1, Qt::Key_A, Qt::GroupSwitchModifier, "ą");
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*form.WCrt1, "C:\\>zolw ą"); }));
    Press(form.WCrt1, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*form.WCrt1, "Ostatni klawisz: 1E00"); }));
    Press(form.WCrt1, Qt::Key_Slash, Qt::KeypadModifier, "/");
    Press(form.WCrt1, Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*form.WCrt1, "Ostatni klawisz: 4838"); }));
    // Keypad / typed nothing; Shift+Up's word carries the character 8.
    EXPECT_TRUE(ScreenContains(*form.WCrt1, "C:\\>zolw ą8 "));

    form.Informacja1Click();
    ASSERT_TRUE(w.shownInfo.has_value());
    EXPECT_EQ(w.shownInfo->user, "JKOWALSKI");
    EXPECT_EQ(w.shownInfo->memory, "540 KB");

    form.BtnLockClick();
    EXPECT_TRUE(form.Zablokowana->isChecked());
    ASSERT_TRUE(WaitUntil([&] { return ScreenContains(*form.WCrt1, "ZABLOKOWANA"); }));

    w.prompts->answer(PromptButton::Yes);
    form.BtnResetClick();
    ASSERT_EQ(w.prompts->messages.size(), 1u);
    EXPECT_EQ(w.prompts->messages[0].text,
              "Operacja ta spowoduje reset zdalnej stacji\rCzy na pewno chesz ją wykonać ?");
    EXPECT_EQ(form.Pages->currentWidget(), form.PgServer);
    EXPECT_EQ(form.Session.State(), TTerminalState::tsEnded);
    EXPECT_TRUE(form.Odblokowana->isChecked());
    EXPECT_FALSE(form.Btn_Reset->isEnabled());

    form.Mnu_DisconnectClick();
    EXPECT_FALSE(form.Pages->isVisible());
    EXPECT_TRUE(form.HostPanel->isVisible());
    EXPECT_EQ(form.StatusPanels[0]->text(), "Rozłączony...");
    EXPECT_TRUE(form.Btn_Connect->isEnabled());
    EXPECT_FALSE(form.Btn_Disconnect->isEnabled());
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(w.prompts->messages.size(), 1u); // no message for our own disconnect
}

TEST(MainForm, HostHistoryKeepsOneEntryPerHost) {
    SimulatorProcess sim;
    ASSERT_TRUE(sim.Started());
    Window w;
    for (int i = 0; i < 12; ++i)
        w.form.Hosts->addItem(QStringLiteral("serwer%1").arg(i));
    ASSERT_TRUE(w.Connect(sim.HostText()));
    EXPECT_EQ(w.form.Hosts->count(), 12); // the last one went, the new one came first
    EXPECT_EQ(w.form.Hosts->itemText(0), sim.HostText());
    w.form.Mnu_DisconnectClick();
    ASSERT_TRUE(w.Connect(sim.HostText()));
    EXPECT_EQ(w.form.Hosts->count(), 11);
    EXPECT_EQ(w.form.Hosts->findText(sim.HostText()), 0);
}

TEST(MainForm, ConnectionErrorsAndAModuleThatGoesAway) {
    Window w;
    std::optional<SimulatorProcess> sim(std::in_place);
    ASSERT_TRUE(sim->Started());
    ASSERT_TRUE(w.Connect(sim->HostText()));
    sim.reset();
    ASSERT_TRUE(WaitUntil([&] { return !w.prompts->messages.empty(); }));
    EXPECT_EQ(w.prompts->messages[0].text, "Połączenie przerwane...");
    EXPECT_FALSE(w.form.Pages->isVisible());
    EXPECT_EQ(w.form.StatusPanels[0]->text(), "Rozłączony...");

    // The port is closed now.
    w.form.Mnu_ConnectClick();
    ASSERT_TRUE(WaitUntil([&] { return w.prompts->messages.size() > 1; }));
    EXPECT_EQ(w.prompts->messages[1].text, "Błąd komunikacji (10061)");
    EXPECT_EQ(w.prompts->messages[1].kind, kelmo::gui::PromptKind::Error);
    EXPECT_TRUE(w.form.Btn_Connect->isEnabled());
    EXPECT_FALSE(w.form.Btn_Disconnect->isEnabled());
    EXPECT_TRUE(w.form.HostPanel->isVisible());
}
