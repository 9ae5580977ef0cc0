// telark's station overview, the real windows against the simulator: the overview beside the main window's own
// session, in both ways the module may take connections, with a station that is refused, one that wants the
// password and one that goes away; the grid's keys, its reflow, its names for screen readers and its settings.

#include "TestSupport.h"
#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/overview/TOverviewScheduler.h"
#include "terminal/telark/TMainForm.h"
#include "terminal/telark/TOverviewForm.h"
#include "terminal/telark/TOverviewModel.h"
#include "terminal/telark/TPasswordDlg.h"
#include "tests/support/AccessibilityCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmo::terminal;

namespace {

template <typename T> T* Find(const QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void Press(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text) {
    for (const QChar c : text)
        Press(target, c.toUpper().unicode(), QString(c));
    Press(target, Qt::Key_Return, QStringLiteral("\r"));
}

// Settings of the tests go to a folder of their own.
struct SettingsFolder {
    QTemporaryDir dir;
    SettingsFolder() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};

TOverviewTimings QuickTimings() {
    TOverviewTimings timings;
    timings.exchangeTimeoutMs = 5000;
    timings.tile = TTileTimings{5000, 100};
    timings.cyclePauseMs = 20;
    timings.retryBaseMs = 300;
    timings.retryCapMs = 600;
    return timings;
}

// The main window with scripted questions: every password dialog is given the simulator's password.
struct Telark {
    SettingsFolder settings;
    kelmo::gui::ScriptedPromptGuard prompts;
    kelmo::gui::ScriptedEffectsGuard effects;
    TMainForm form;
    int passwordDialogs = 0;

    Telark() {
        Find<TControlConnection>(form, "TCP1")->SetBlockingTimeout(5000);
        Session().SetPreferredScreenPort(0);
        AnswerDialogs();
        form.show();
    }
    void AnswerDialogs() {
        effects->dialogHandlers.clear();
        effects->answerDialog([this](QDialog& dialog) {
            AnswerDialogs();
            if (qobject_cast<TPasswordDlg*>(&dialog) != nullptr) {
                ++passwordDialogs;
                Find<QLineEdit>(dialog, "Password")->setText(QString::fromLatin1(SimulatorProcess::Password));
            }
            return static_cast<int>(QDialog::Accepted);
        });
    }

    template <typename T> T* Get(const char* name) { return Find<T>(form, name); }
    QAction* Action(const char* name) { return Get<QAction>(name); }
    TTerminalSession& Session() { return *Get<TTerminalSession>("Session"); }
    QListWidget* Stations() { return Get<QListWidget>("LStations"); }
    std::string Entry(int row) { return Stations()->item(row)->data(Qt::UserRole).toByteArray().toStdString(); }

    bool Connect(const QString& host) {
        Get<QComboBox>("Hosts")->setEditText(host);
        Action("Btn_Connect")->trigger();
        return WaitUntil([&] { return Get<QTabWidget>("Pages")->isVisible() && Stations()->count() > 0; });
    }
    // Opens the overview as the operator does, with short waits after failures.
    TOverviewForm* OpenOverview() {
        Action("Mnu_Overview")->trigger();
        auto* overview = form.findChild<TOverviewForm*>(QStringLiteral("TOverviewForm"));
        if (overview != nullptr)
            overview->Scheduler().SetTimings(QuickTimings());
        return overview;
    }
};

// What the overview shows of one tile.
struct TileView {
    TOverviewForm& overview;
    QListView* Tiles() { return Find<QListView>(overview, "Tiles"); }
    QModelIndex At(int row) { return Tiles()->model()->index(row, 0); }
    QString Status(int row) { return At(row).data(TOverviewModel::StatusRole).toString(); }
    bool HasScreen(int row) { return At(row).data(TOverviewModel::HasScreenRole).toBool(); }
    const TStationTile& Tile(int row) { return overview.Scheduler().Tiles()[static_cast<std::size_t>(row)]; }
    bool Shows(int row, const std::string& text) {
        return DisplayText(Tile(row).cells).find(text) != std::string::npos;
    }
};

// Six stations: the second is refused, the third wants the password, the fourth goes away after its first screen.
QStringList FaultyStations(bool oneConnection) {
    QStringList options{QStringLiteral("--clock-ms"),      QStringLiteral("200"),
                        QStringLiteral("--stations"),      QStringLiteral("6"),
                        QStringLiteral("--station-fault"), QStringLiteral("2:refuse"),
                        QStringLiteral("--station-fault"), QStringLiteral("3:password"),
                        QStringLiteral("--station-fault"), QStringLiteral("4:gone")};
    if (oneConnection)
        options << QStringLiteral("--single-connection");
    return options;
}

void WatchBesideANormalSession(bool oneConnection) {
    SimulatorProcess sim(FaultyStations(oneConnection));
    ASSERT_TRUE(sim.Started());
    Telark t;
    EXPECT_FALSE(t.Action("Mnu_Overview")->isEnabled());
    EXPECT_FALSE(t.Get<QPushButton>("Btn_Overview")->isEnabled());
    ASSERT_TRUE(t.Connect(sim.HostText()));
    EXPECT_TRUE(t.Action("Mnu_Overview")->isEnabled());
    EXPECT_TRUE(t.Get<QPushButton>("Btn_Overview")->isEnabled());

    TOverviewForm* overview = t.OpenOverview();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isVisible());
    TileView view{*overview};
    ASSERT_EQ(view.Tiles()->model()->rowCount(), 6);
    EXPECT_EQ(view.At(0).data().toString(), "Księgowość");
    const TOverviewMode mode = oneConnection ? TOverviewMode::OneConnection : TOverviewMode::SeveralConnections;
    ASSERT_TRUE(WaitUntil([&] { return overview->Scheduler().Mode() == mode; }));
    EXPECT_EQ(Find<QLabel>(*overview, "LMode")->text(),
              oneConnection ? "Moduł przyjmuje jedno połączenie: stacje odczytywane po kolei"
                            : "Każda stacja na własnym połączeniu: ekrany na żywo");

    // Stations show their screens; those the module refuses without the password say so.
    ASSERT_TRUE(WaitUntil([&] {
        return view.HasScreen(0) && view.HasScreen(4) && view.HasScreen(5) && view.Status(2) == "Wymaga hasła";
    }));
    EXPECT_TRUE(view.Shows(0, "Zdalna stacja: Księgowość"));
    EXPECT_EQ(view.Status(0), oneConnection ? "ekran przed chwilą" : "Na żywo");
    EXPECT_EQ(t.passwordDialogs, 0); // the overview never asks on its own

    // The password given once serves every tile.
    Find<QPushButton>(*overview, "Btn_Password")->click();
    EXPECT_EQ(t.passwordDialogs, 1);
    ASSERT_TRUE(WaitUntil([&] {
        return view.HasScreen(2) && view.Status(1) == "Brak połączenia (3)" &&
               view.Status(3).startsWith("Brak połączenia (2) (ekran");
    }));
    // The station that went away keeps its last screen.
    EXPECT_TRUE(view.HasScreen(3));
    EXPECT_FALSE(view.HasScreen(1));

    // Enter on a tile opens the normal session on its station.
    view.Tiles()->setFocus();
    view.Tiles()->setCurrentIndex(view.At(4));
    Press(view.Tiles(), Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(WaitUntil([&] { return t.Session().State() == TTerminalState::tsActive; }));
    EXPECT_EQ(t.Session().StationEntry(), t.Entry(4));
    EXPECT_EQ(t.Get<QTabWidget>("Pages")->currentWidget(), t.Get<QWidget>("PgTerminal"));
    EXPECT_EQ(t.passwordDialogs, 2); // the window's own session asks as it always does

    // What the operator types shows on the station's tile too.
    auto* display = t.Get<kelmo::crt::TWCrt>("WCrt1");
    ASSERT_TRUE(WaitUntil([&] { return display->isVisible(); }));
    Type(display, QStringLiteral("ver"));
    ASSERT_TRUE(WaitUntil([&] { return view.Shows(4, "MS-DOS Wersja 6.22"); }));
    EXPECT_EQ(view.Status(4), "Na żywo");

    const std::uint64_t before = view.Tile(0).updates;
    if (oneConnection) {
        // The one connection is the session's: the other tiles wait, showing their age.
        WaitUntil([] { return false; }, 600);
        EXPECT_EQ(view.Tile(0).updates, before);
        EXPECT_TRUE(view.Status(0).startsWith("ekran ")) << view.Status(0).toStdString();
    } else {
        ASSERT_TRUE(WaitUntil([&] { return view.Tile(0).updates > before; }));
    }

    // Back to the station list: the session ends and the overview goes on.
    t.Get<QTabWidget>("Pages")->setCurrentWidget(t.Get<QWidget>("PgServer"));
    EXPECT_EQ(t.Session().State(), TTerminalState::tsEnded);
    const std::uint64_t after = view.Tile(0).updates;
    ASSERT_TRUE(WaitUntil([&] { return view.Tile(0).updates > after; }));

    // The window's connection closed: the overview stops, its tiles keep their screens.
    t.Action("Btn_Disconnect")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return overview->Scheduler().Mode() == TOverviewMode::Idle; }));
    EXPECT_EQ(view.Status(1), "Podgląd zatrzymany");
    EXPECT_TRUE(view.HasScreen(0));
    EXPECT_FALSE(t.Action("Mnu_Overview")->isEnabled());
    EXPECT_TRUE(t.prompts->messages.empty());
}

TEST(OverviewWindow, EveryStationLiveOnItsOwnConnectionBesideANormalSession) {
    WatchBesideANormalSession(false);
}

TEST(OverviewWindow, StationsInTurnOnTheOneConnectionBesideANormalSession) {
    WatchBesideANormalSession(true);
}

// The columns of the grid: tiles on the first row.
int Columns(QListView* tiles) {
    const int top = tiles->visualRect(tiles->model()->index(0, 0)).top();
    int columns = 0;
    while (columns < tiles->model()->rowCount() && tiles->visualRect(tiles->model()->index(columns, 0)).top() == top)
        ++columns;
    return columns;
}

TEST(OverviewWindow, ArrowsMoveBetweenTilesTheGridReflowsAndEveryControlHasAName) {
    SimulatorProcess sim({QStringLiteral("--stations"), QStringLiteral("12")}, SimulatorProcess::DefaultConfig(""));
    ASSERT_TRUE(sim.Started());
    Telark t;
    ASSERT_TRUE(t.Connect(sim.HostText()));
    TOverviewForm* overview = t.OpenOverview();
    ASSERT_NE(overview, nullptr);
    TileView view{*overview};
    QListView* tiles = view.Tiles();
    ASSERT_TRUE(WaitUntil([&] { return view.HasScreen(0) && view.HasScreen(11); }));

    // The grid reflows with the window.
    const QSize tile = tiles->visualRect(view.At(0)).size();
    overview->resize(tile.width() * 4 + 80, tile.height() * 2 + 120);
    ASSERT_TRUE(WaitUntil([&] { return Columns(tiles) >= 3; }));
    const int wide = Columns(tiles);
    overview->resize(tile.width() * 2 + 80, tile.height() * 2 + 120);
    ASSERT_TRUE(WaitUntil([&] { return Columns(tiles) < wide; }));
    const int columns = Columns(tiles);
    EXPECT_GE(columns, 1);

    // Arrows, Home and End move between tiles.
    tiles->setFocus();
    tiles->setCurrentIndex(view.At(0));
    struct Step {
        int key;
        int row;
    };
    const std::vector<Step> steps = {{Qt::Key_Right, 1}, {Qt::Key_Down, 1 + columns}, {Qt::Key_Left, columns},
                                     {Qt::Key_Up, 0},    {Qt::Key_End, 11},           {Qt::Key_Home, 0}};
    for (const Step& step : steps) {
        Press(tiles, step.key);
        EXPECT_EQ(tiles->currentIndex().row(), step.row) << "key " << step.key;
    }
    EXPECT_TRUE(Find<QPushButton>(*overview, "Btn_Open")->isEnabled());

    // A screen reader can name every control of the overview, and the main window's new ones.
    EXPECT_EQ(kelmo::testing::UnnamedFocusableControls(overview), QStringList());
    EXPECT_FALSE(t.Get<QPushButton>("Btn_Overview")->accessibleName().isEmpty());
    EXPECT_EQ(tiles->accessibleName(), "Stacje");

    // Thumbnails are drawn by the display: the station's blue text area shows in the picture.
    const QImage picture = view.At(0).data(TOverviewModel::ThumbnailRole).value<QImage>();
    const QRgb navy = kelmo::crt::TWCrt::TextPalette()[1].rgb();
    int navyPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            navyPixels += picture.pixel(x, y) == navy ? 1 : 0;
    EXPECT_GT(navyPixels, picture.width() * picture.height() / 3);

    // The size of the thumbnails is the operator's, and kept for the next time.
    auto* size = Find<QComboBox>(*overview, "TileSize");
    const int before = tiles->visualRect(view.At(0)).width();
    size->setCurrentIndex(size->findText("Duże"));
    EXPECT_GT(view.At(0).data(TOverviewModel::ThumbnailRole).value<QImage>().width(), picture.width());
    ASSERT_TRUE(WaitUntil([&] { return tiles->visualRect(view.At(0)).width() > before; }));

    // Closing the overview ends every tile's session.
    overview->close();
    EXPECT_EQ(overview->Scheduler().Mode(), TOverviewMode::Idle);
    for (const TStationTile& station : overview->Scheduler().Tiles())
        EXPECT_EQ(station.condition, TTileCondition::Stopped);
    TOverviewForm second;
    EXPECT_EQ(Find<QComboBox>(second, "TileSize")->currentText(), "Duże");
}

} // namespace
