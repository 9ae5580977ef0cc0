/*
 * Shows a window of tiles, each a thumbnail of a station's screen. A TOverviewScheduler connects
 * to the stations, and a TOverviewModel built on it feeds the list view drawn by TTileDelegate.
 * The scheduler's mode changes update the header label, and its tile resets update the summary
 * line; a one-second timer also refreshes tile ages. Start passes the host, the station entries,
 * the shared control connection and a busy test for the owning window to the scheduler. Closing
 * stops it. Activating a tile emits openStation with its entry, and thumbnail size and geometry
 * persist in TelarkSettings.
 */
#include "terminal/telark/TOverviewForm.h"

#include "gui/Effects.h"
#include "terminal/telark/TOverviewModel.h"
#include "terminal/telark/TPasswordDlg.h"
#include "terminal/telark/TTileDelegate.h"
#include "terminal/telark/TelarkSettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kelmo::terminal {

namespace {
// The thumbnail sizes offered, by the height of their font in pixels.
struct TThumbnailSize {
    // Label shown in the size box.
    const char* name;
    // Stored as the box item's data and handed to the model.
    int pixels;
};
// LoadSettings falls back to index 1, the middle size of 7 pixels, when the saved value is not one
// of these.
constexpr TThumbnailSize ThumbnailSizes[] = {{"Małe", 5}, {"Średnie", 7}, {"Duże", 9}};
constexpr int AgeIntervalMs = 1000;
// Room for this many tiles of the chosen size across and down when the window first opens.
constexpr int FirstColumns = 3;
constexpr int FirstRows = 3;
} // namespace

// The model is built on the scheduler, so the scheduler must exist first. The model starts at the
// saved thumbnail size.
TOverviewForm::TOverviewForm(QWidget* parent)
    : QWidget(parent, Qt::Window), scheduler(new TOverviewScheduler(this)),
      model(new TOverviewModel(*scheduler, TelarkSettings().Get(TelarkKey::OverviewThumbnailPixels).toInt(), this)) {
    setObjectName(QStringLiteral("TOverviewForm"));
    setWindowTitle(QStringLiteral("Podgląd stacji"));
    BuildLayout();
    connect(scheduler, &TOverviewScheduler::modeChanged, this, &TOverviewForm::ShowMode);
    connect(scheduler, &TOverviewScheduler::tilesReset, this, &TOverviewForm::ShowSummary);
    ageTimer.setInterval(AgeIntervalMs);
    connect(&ageTimer, &QTimer::timeout, this, [this] {
        model->RefreshAges();
        ShowSummary();
    });
    // Called after BuildLayout because it needs the size box and the tile delegate. Its
    // setCurrentIndex can fire ThumbnailSizeChosen through the connection made there.
    LoadSettings();
    ShowMode();
}

// Saving here as well keeps the settings when the window is destroyed without being closed.
TOverviewForm::~TOverviewForm() {
    SaveSettings();
}

void TOverviewForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    LMode = new QLabel(this);
    LMode->setObjectName(QStringLiteral("LMode"));
    bar->addWidget(LMode, 1);

    auto* sizeLabel = new QLabel(QStringLiteral("&Rozmiar:"), this);
    TileSize = new QComboBox(this);
    TileSize->setObjectName(QStringLiteral("TileSize"));
    TileSize->setAccessibleName(QStringLiteral("Rozmiar miniatur"));
    for (const TThumbnailSize& size : ThumbnailSizes)
        TileSize->addItem(QString::fromUtf8(size.name), size.pixels);
    sizeLabel->setBuddy(TileSize);
    bar->addWidget(sizeLabel);
    bar->addWidget(TileSize);

    Btn_Password = new QPushButton(QStringLiteral("&Hasło..."), this);
    Btn_Password->setObjectName(QStringLiteral("Btn_Password"));
    Btn_Password->setAccessibleName(QStringLiteral("Hasło dla stacji, które go wymagają"));
    Btn_Password->setToolTip(
        QStringLiteral("Hasło modułu dla stacji, które go wymagają (pamiętane do zamknięcia podglądu)"));
    bar->addWidget(Btn_Password);

    Btn_Open = new QPushButton(QStringLiteral("&Otwórz sesję"), this);
    Btn_Open->setObjectName(QStringLiteral("Btn_Open"));
    Btn_Open->setAccessibleName(QStringLiteral("Otwórz sesję na wybranej stacji"));
    Btn_Open->setToolTip(QStringLiteral("Terminal na wybranej stacji (także dwukrotne kliknięcie lub Enter)"));
    Btn_Open->setEnabled(false);
    bar->addWidget(Btn_Open);
    layout->addLayout(bar);

    Tiles = new QListView(this);
    Tiles->setObjectName(QStringLiteral("Tiles"));
    Tiles->setAccessibleName(QStringLiteral("Stacje"));
    Tiles->setViewMode(QListView::IconMode);
    Tiles->setFlow(QListView::LeftToRight);
    Tiles->setWrapping(true);
    Tiles->setResizeMode(QListView::Adjust);
    Tiles->setMovement(QListView::Static);
    Tiles->setUniformItemSizes(true);
    Tiles->setSpacing(4);
    Tiles->setSelectionMode(QAbstractItemView::SingleSelection);
    Tiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tiles->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Tiles->setModel(model);
    // The delegate's size hint also sizes the window the first time it opens.
    Tiles->setItemDelegate(new TTileDelegate(*model, Tiles));
    layout->addWidget(Tiles, 1);

    LSummary = new QLabel(this);
    LSummary->setObjectName(QStringLiteral("LSummary"));
    layout->addWidget(LSummary);

    // Double-click or Enter on a tile.
    connect(Tiles, &QListView::activated, this, &TOverviewForm::OpenCurrent);
    connect(Btn_Open, &QPushButton::clicked, this, &TOverviewForm::OpenCurrent);
    connect(Btn_Password, &QPushButton::clicked, this, &TOverviewForm::AskPassword);
    // Open is offered only while a tile is current; a model reset drops the current tile and
    // disables it.
    connect(Tiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Btn_Open->setEnabled(current.isValid()); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Btn_Open->setEnabled(false); });
    connect(TileSize, &QComboBox::currentIndexChanged, this, &TOverviewForm::ThumbnailSizeChosen);
    setFocusProxy(Tiles);
}

// The first tile is made current so the keys act at once, and ages start counting.
void TOverviewForm::Start(const QString& hostText, const std::vector<std::string>& entries, TControlConnection* shared,
                          std::function<bool()> ownerBusy) {
    host = hostText;
    setWindowTitle(QStringLiteral("Podgląd stacji – %1").arg(host));
    scheduler->Start(hostText, entries, shared, std::move(ownerBusy));
    if (model->rowCount() > 0)
        Tiles->setCurrentIndex(model->index(0));
    ageTimer.start();
    ShowSummary();
}

void TOverviewForm::Stop() {
    scheduler->Stop();
    ageTimer.stop();
    ShowSummary();
}

void TOverviewForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keys move between tiles from the start.
    Tiles->setFocus();
}

void TOverviewForm::closeEvent(QCloseEvent* event) {
    // A closed overview watches nothing: every tile's session is ended.
    Stop();
    SaveSettings();
    QWidget::closeEvent(event);
}

// The entry bytes let the main window find the matching row of its station list.
void TOverviewForm::OpenCurrent() {
    const QModelIndex current = Tiles->currentIndex();
    if (current.isValid())
        emit openStation(current.data(TOverviewModel::EntryRole).toByteArray());
}

// A cancelled dialog leaves the scheduler's password as it was.
void TOverviewForm::AskPassword() {
    TPasswordDlg dialog(this);
    if (gui::runDialog(dialog) != QDialog::Accepted)
        return;
    scheduler->SetPassword(dialog.TakePassword());
}

void TOverviewForm::ShowMode() {
    switch (scheduler->Mode()) {
    case TOverviewMode::Idle:
        LMode->setText(QStringLiteral("Podgląd zatrzymany"));
        break;
    case TOverviewMode::Probing:
        LMode->setText(QStringLiteral("Sprawdzanie, ile połączeń przyjmuje moduł..."));
        break;
    case TOverviewMode::SeveralConnections:
        LMode->setText(QStringLiteral("Każda stacja na własnym połączeniu: ekrany na żywo"));
        break;
    case TOverviewMode::OneConnection:
        LMode->setText(QStringLiteral("Moduł przyjmuje jedno połączenie: stacje odczytywane po kolei"));
        break;
    }
}

// Live and Captured tiles count as having a picture. Waiting and Connecting tiles count in neither
// number, and every other condition counts as unavailable. For example, tiles Live, Captured,
// Waiting and one failed give 4, 2 and 1.
void TOverviewForm::ShowSummary() {
    int live = 0;
    int failing = 0;
    for (const TStationTile& tile : scheduler->Tiles()) {
        if (tile.condition == TTileCondition::Live || tile.condition == TTileCondition::Captured)
            ++live;
        else if (tile.condition != TTileCondition::Waiting && tile.condition != TTileCondition::Connecting)
            ++failing;
    }
    LSummary->setText(QStringLiteral("Stacji: %1   z obrazem: %2   niedostępnych: %3")
                          .arg(scheduler->Tiles().size())
                          .arg(live)
                          .arg(failing));
}

// The row is kept before resizing and chosen again afterwards, in case the size change resets the
// model and drops the current tile.
void TOverviewForm::ThumbnailSizeChosen(int index) {
    const int row = Tiles->currentIndex().row();
    model->SetThumbnailPixels(TileSize->itemData(index).toInt());
    if (row >= 0)
        Tiles->setCurrentIndex(model->index(row));
}

// If the saved geometry is missing or fails to restore, the window is sized from the delegate's
// tile size instead.
void TOverviewForm::LoadSettings() {
    const TelarkSettings settings;
    const int pixels = model->ThumbnailPixels();
    const int index = TileSize->findData(pixels);
    TileSize->setCurrentIndex(index >= 0 ? index : 1);
    if (settings.Contains(TelarkKey::OverviewGeometry) &&
        restoreGeometry(settings.Get(TelarkKey::OverviewGeometry).toByteArray()))
        return;
    const QSize tile = Tiles->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex());
    // For a 200×150 tile hint, this gives 3×208+40 = 664 by 3×158+100 = 574.
    QSize wanted(FirstColumns * (tile.width() + 8) + 40, FirstRows * (tile.height() + 8) + 100);
    if (const QScreen* where = screen())
        wanted = wanted.boundedTo(where->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

void TOverviewForm::SaveSettings() const {
    TelarkSettings settings;
    settings.Set(TelarkKey::OverviewGeometry, saveGeometry());
    settings.Set(TelarkKey::OverviewThumbnailPixels, model->ThumbnailPixels());
}

} // namespace kelmo::terminal
