#include "TestSupport.h"
#include "gui/ScriptedPrompt.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/Cp852.h"
#include "terminal/telark/TAboutBox.h"
#include "terminal/telark/TDlg_Upload.h"
#include "terminal/telark/TDownload_Dlg.h"
#include "terminal/telark/TInfoDlg.h"
#include "terminal/telark/TMainForm.h"
#include "terminal/telark/TPasswordDlg.h"
#include "terminal/telark/TSplash.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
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

// Settings of the tests go to a folder of their own.
struct SettingsFolder {
    QTemporaryDir dir;
    SettingsFolder() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};

struct Window {
    std::unique_ptr<SettingsFolder> settings;
    kelmo::gui::ScriptedPromptGuard prompts;
    TMainForm form;
    QString password = QString::fromLatin1(SimulatorProcess::Password);
    std::optional<TStationInfo> shownInfo;
    int passwordDialogs = 0;

    // ownSettings: the window's settings go to a folder of their own, else to the one the test chose.
    explicit Window(bool ownSettings = true) : settings(ownSettings ? std::make_unique<SettingsFolder>() : nullptr) {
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

namespace {
// What the window offers, in the terms of its situation table.
struct Offered {
    bool connect, disconnect, send, receive, transmit, remote, terminalItem, pages, hostPanel;
    bool operator==(const Offered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Offered& o) {
    return out << "connect " << o.connect << " disconnect " << o.disconnect << " send " << o.send << " receive "
               << o.receive << " transmit " << o.transmit << " remote " << o.remote << " terminal " << o.terminalItem
               << " pages " << o.pages << " host panel " << o.hostPanel;
}

Offered OfferedBy(TMainForm& form) {
    const bool remote = form.Btn_Reset->isEnabled() && form.Btn_Keyboard->isEnabled() && form.Btn_Font->isEnabled() &&
                        form.Mnu_Remote->isEnabled();
    return {form.Btn_Connect->isEnabled(),  form.Btn_Disconnect->isEnabled(), form.Btn_Send->isEnabled(),
            form.Btn_receive->isEnabled(),  form.Mnu_Transmit->isEnabled(),   remote,
            form.Mnu_Terminal->isEnabled(), form.Pages->isVisible(),          form.HostPanel->isVisible()};
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(MainForm, WhatIsOfferedFollowsTheSituation) {
    SimulatorProcess sim({}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Window w;
    TMainForm& form = w.form;
    form.Hosts->setEditText({});
    EXPECT_EQ(OfferedBy(form), (Offered{false, false, false, false, false, false, false, false, true}))
        << "start, no host";
    form.Hosts->setEditText(sim.HostText());
    EXPECT_EQ(OfferedBy(form), (Offered{true, false, false, false, false, false, false, false, true})) << "start";

    form.Mnu_ConnectClick();
    EXPECT_EQ(OfferedBy(form), (Offered{false, true, false, false, false, false, false, false, false})) << "connecting";
    EXPECT_EQ(form.StatusPanels[0]->text(), "Oczekiwanie na połączenie z");
    EXPECT_EQ(form.StatusPanels[1]->text(), sim.HostText());
    ASSERT_TRUE(WaitUntil([&] { return form.LStations->count() > 0; }));
    EXPECT_EQ(OfferedBy(form), (Offered{false, true, true, true, true, false, false, true, false})) << "connected";

    form.LStations->setCurrentRow(1);
    form.LStationsDblClick();
    ASSERT_EQ(form.Session.State(), TTerminalState::tsActive);
    EXPECT_EQ(OfferedBy(form), (Offered{false, true, true, true, true, true, false, true, false})) << "session";
    ASSERT_TRUE(WaitUntil([&] { return form.StatusPanels[1]->text() == "LATIN2"; }));

    form.Pages->setCurrentWidget(form.PgServer); // back to the server page by its tab
    EXPECT_EQ(OfferedBy(form), (Offered{false, true, true, true, true, false, true, true, false})) << "session ended";

    form.Mnu_DisconnectClick();
    EXPECT_EQ(OfferedBy(form), (Offered{true, false, false, false, false, false, false, false, true})) << "closed";
    EXPECT_EQ(form.StatusPanels[0]->text(), "Rozłączony...");
}

TEST(MainForm, TheWindowFitsTheToolBarAndTheFont) {
    Window w;
    TMainForm& form = w.form;
    const QSize withToolBar = form.size();
    const int toolBarHeight = form.ToolBar1->sizeHint().height();
    form.ShowToolbar->trigger();
    EXPECT_FALSE(form.ToolBar1->isVisible());
    EXPECT_EQ(form.height(), withToolBar.height() - toolBarHeight);
    form.ShowToolbar->trigger();
    EXPECT_EQ(form.size(), withToolBar);

    // Without captions the buttons are smaller and so is the tool bar.
    form.Opis1->trigger();
    EXPECT_FALSE(form.Opis1->isChecked());
    EXPECT_EQ(form.ToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_LT(form.height(), withToolBar.height());
    form.Opis1->trigger();
    EXPECT_EQ(form.size(), withToolBar);

    // A larger font through the dialog's Apply button: the display keeps 80 x 25 cells and the window grows.
    form.execDialog = [&](QDialog& dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(&dialog);
        EXPECT_NE(fonts, nullptr);
        if (fonts == nullptr)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_TRUE(fonts->testOption(QFontDialog::MonospacedFonts));
        QFont larger = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        larger.setPointSize(28);
        fonts->setCurrentFont(larger);
        auto* apply = fonts->findChild<QPushButton*>(QStringLiteral("FontDialog1Apply"));
        EXPECT_NE(apply, nullptr);
        if (apply != nullptr)
            apply->click();
        return static_cast<int>(QDialog::Rejected);
    };
    const QSize display = form.WCrt1->sizeHint();
    form.Font1Click();
    const QSize larger = form.WCrt1->sizeHint();
    EXPECT_GT(larger.width(), display.width());
    EXPECT_EQ(larger, QSize(80 * form.WCrt1->CharWidth(), 25 * form.WCrt1->LineHeight()));
    EXPECT_EQ(form.width(), withToolBar.width() + larger.width() - display.width());
    EXPECT_EQ(form.height(), withToolBar.height() + larger.height() - display.height());
}

TEST(MainForm, SettingsWrittenInOneRunAreRestoredInTheNext) {
    SettingsFolder settings;
    QFont chosen;
    {
        Window w(false);
        TMainForm& form = w.form;
        form.Hosts->addItems({QStringLiteral("serwer1"), QStringLiteral("10.0.0.7:2001")});
        form.Hosts->setEditText(QStringLiteral("10.0.0.7:2001"));
        form.ShowToolbar->trigger();
        form.Opis1->trigger();
        chosen = form.WCrt1->Font();
        chosen.setPointSize(chosen.pointSize() + 3);
        form.WCrt1->SetFont(chosen);
        form.move(123, 45);
    }
    Window again(false);
    TMainForm& form = again.form;
    EXPECT_EQ(form.Hosts->count(), 2);
    EXPECT_EQ(form.Hosts->itemText(1), "10.0.0.7:2001");
    EXPECT_EQ(form.Hosts->currentText(), "10.0.0.7:2001");
    EXPECT_FALSE(form.ShowToolbar->isChecked());
    EXPECT_TRUE(form.ToolBar1->isHidden());
    EXPECT_FALSE(form.Opis1->isChecked());
    EXPECT_EQ(form.WCrt1->Font().pointSize(), chosen.pointSize());
    EXPECT_EQ(form.pos(), QPoint(123, 45));
}

TEST(MainForm, FilesAreSentAndFetchedThroughTheDialogs) {
    QTemporaryDir download;
    QTemporaryDir upload;
    QTemporaryDir local;
    SimulatorProcess sim({QStringLiteral("--download"), download.path(), QStringLiteral("--upload"), upload.path(),
                          QStringLiteral("--fault"), QStringLiteral("escaping-name")});
    ASSERT_TRUE(sim.Started());
    Window w;
    TMainForm& form = w.form;
    ASSERT_TRUE(w.Connect(sim.HostText()));

    // Sending: the file dialog, then the progress dialog until the module has it all.
    const QByteArray content = QByteArray("Raport kwartalny\r\n").repeated(500);
    WriteFile(local.filePath(QStringLiteral("raport.txt")), content);
    kelmo::gui::FileAnswer chosen;
    chosen.files = QStringList{local.filePath(QStringLiteral("raport.txt"))};
    w.prompts->answerFile(chosen);
    std::vector<TTransferOutcome> sent;
    QObject::connect(form.Dlg_Upload, &TDlg_Upload::transferEnded, [&](TTransferOutcome o) { sent.push_back(o); });
    form.Btn_SendClick();
    ASSERT_EQ(w.prompts->fileRequests.size(), 1u);
    EXPECT_EQ(w.prompts->fileRequests[0].title, "Pliki do wysłania...");
    ASSERT_TRUE(WaitUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent[0], TTransferOutcome::Done);
    EXPECT_EQ(form.Dlg_Upload->LSize->text(), "9 KB");
    EXPECT_EQ(form.Dlg_Upload->LPerc->text(), "100%");
    EXPECT_EQ(ReadFile(QDir(upload.path()).filePath(QStringLiteral("RAPORT.TXT"))), content);

    // Fetching: the listing, the target folder, a question before an existing file is replaced.
    WriteFile(QDir(download.path()).filePath(QStringLiteral("CENNIK.TXT")), "nowy cennik");
    WriteFile(local.filePath(QStringLiteral("CENNIK.TXT")), "stary cennik");
    form.DefaultDownloadFolder = local.path();
    QString listedDirectory;
    QStringList listedNames;
    QString pick = QStringLiteral("CENNIK.TXT");
    form.execDialog = [&](QDialog& dialog) {
        auto* files = qobject_cast<TDownload_Dlg*>(&dialog);
        EXPECT_NE(files, nullptr);
        if (files == nullptr)
            return static_cast<int>(QDialog::Rejected);
        listedDirectory = files->FSrcDir->text();
        listedNames.clear();
        for (int i = 0; i < files->Files->topLevelItemCount(); ++i) {
            listedNames << files->Files->topLevelItem(i)->text(0);
            if (files->Files->topLevelItem(i)->text(0) == pick)
                files->Files->setCurrentItem(files->Files->topLevelItem(i));
        }
        files->accept();
        return static_cast<int>(QDialog::Accepted);
    };
    std::vector<TTransferOutcome> fetched;
    QObject::connect(form.Dlg_Download, &TDlg_Upload::transferEnded, [&](TTransferOutcome o) { fetched.push_back(o); });
    w.prompts->answer(PromptButton::No); // keep the old file
    form.Btn_receiveClick();
    EXPECT_EQ(listedDirectory, "SYS:PUBLIC\\DOWNLOAD");
    EXPECT_EQ(listedNames, (QStringList{QStringLiteral("CENNIK.TXT"), QStringLiteral("..\\..\\AUTOEXEC.BAT")}));
    ASSERT_EQ(w.prompts->messages.size(), 1u);
    EXPECT_EQ(w.prompts->messages.back().kind, kelmo::gui::PromptKind::Confirmation);
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("CENNIK.TXT"))), "stary cennik");

    w.prompts->answer(PromptButton::Yes);
    form.Btn_receiveClick();
    ASSERT_TRUE(WaitUntil([&] { return !fetched.empty(); }));
    EXPECT_EQ(fetched[0], TTransferOutcome::Done);
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("CENNIK.TXT"))), "nowy cennik");
    EXPECT_EQ(QSettings(QStringLiteral("Kelmo"), QStringLiteral("Telark")).value("Download/FDstDir").toString(),
              local.path());

    // A listed name that would leave the folder is refused with a message.
    pick = QStringLiteral("..\\..\\AUTOEXEC.BAT");
    form.Btn_receiveClick();
    ASSERT_EQ(w.prompts->messages.size(), 3u);
    EXPECT_EQ(w.prompts->messages.back().text, "Nieprawidłowa nazwa pliku: ..\\..\\AUTOEXEC.BAT");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 2); // raport.txt and CENNIK.TXT
}

TEST(MainForm, TheRealFileDialogChoosesTheFileToSend) {
    SettingsFolder settings;
    QTemporaryDir download;
    QTemporaryDir local;
    SimulatorProcess sim({QStringLiteral("--download"), download.path()});
    ASSERT_TRUE(sim.Started());
    TMainForm form; // the application's own prompt: real dialogs
    form.TCP1.SetBlockingTimeout(5000);
    form.show();
    form.Hosts->setEditText(sim.HostText());
    form.Mnu_ConnectClick();
    ASSERT_TRUE(WaitUntil([&] { return form.LStations->count() > 0; }));
    const QString path = local.filePath(QStringLiteral("wybrany.txt"));
    WriteFile(path, "z prawdziwego okna");
    bool seenDialog = false;
    QTimer poll; // the dialog runs its own event loop: it is looked for until it shows
    int polls = 0;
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
    QObject::connect(form.Dlg_Upload, &TDlg_Upload::transferEnded, [&](TTransferOutcome) { ended = true; });
    form.Btn_SendClick();
    EXPECT_TRUE(seenDialog);
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    EXPECT_EQ(ReadFile(QDir(download.path()).filePath(QStringLiteral("WYBRANY.TXT"))), "z prawdziwego okna");
}

TEST(MainForm, AboutBoxAndASplashThatLetsTheProgramRun) {
    Window w;
    QString version;
    w.form.execDialog = [&](QDialog& dialog) {
        if (auto* about = qobject_cast<TAboutBox*>(&dialog)) {
            EXPECT_EQ(about->windowTitle(), "Informacje o terminalu...");
            EXPECT_EQ(about->ProductName->text(), "Kelmo Remote Terminal");
            version = about->Version->text();
        }
        return static_cast<int>(QDialog::Accepted);
    };
    w.form.About1->trigger();
    EXPECT_EQ(version, QStringLiteral("Wersja ") + BuildVersion());
    EXPECT_FALSE(BuildVersion().isEmpty());

    auto* splash = new TSplash(w.form);
    QPointer<TSplash> watched(splash);
    splash->Start();
    EXPECT_FALSE(w.form.isEnabled());
    bool timerRan = false;
    QTimer::singleShot(50, [&] { timerRan = true; });
    ASSERT_TRUE(WaitUntil([&] { return timerRan; })); // the event loop is not held
    EXPECT_FALSE(w.form.isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return watched.isNull(); }, 5000));
    EXPECT_TRUE(w.form.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
