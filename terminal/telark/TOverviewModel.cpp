/*
 * Serves the scheduler's station tiles to a list view. For each row it keeps a drawn thumbnail,
 * the cells it was drawn from and the update count it reflects. The scheduler's tilesReset
 * rebuilds every row, tileChanged redraws one row when its update count has moved, and modeChanged
 * refreshes every row's status line. Thumbnails come from a TCrtThumbnail sized by font pixels,
 * and changing that size discards every kept image and draws each again. Status lines are built on
 * demand from the scheduler's tile state and clock, and RefreshAges announces again the ones that
 * show an age.
 */
#include "terminal/telark/TOverviewModel.h"

#include "gui/Cp1250Codec.h"
#include "terminal/crt/TCrtThumbnail.h"
#include "terminal/overview/TOverviewScheduler.h"

namespace kelmo::terminal {

namespace {
// A tile without a screen yet.
const QColor NoScreen(0x30, 0x30, 0x30);
} // namespace

TOverviewModel::TOverviewModel(TOverviewScheduler& tiles, int thumbnailPixels, QObject* parent)
    : QAbstractListModel(parent), scheduler(tiles), thumbnail(std::make_unique<crt::TCrtThumbnail>(thumbnailPixels)) {
    connect(&scheduler, &TOverviewScheduler::tilesReset, this, &TOverviewModel::Reset);
    connect(&scheduler, &TOverviewScheduler::tileChanged, this, &TOverviewModel::TileChanged);
    // Which row is being visited changes the Captured status text, so the status of every row is
    // announced; with no rows there is nothing to announce.
    connect(&scheduler, &TOverviewScheduler::modeChanged, this, [this] {
        if (!shown.empty())
            emit dataChanged(index(0), index(rowCount() - 1), {StatusRole});
    });
    // Builds rows for the tiles the scheduler already holds when the model is made.
    Reset();
}

TOverviewModel::~TOverviewModel() = default;

void TOverviewModel::SetThumbnailPixels(int pixels) {
    // The same font size keeps the kept images and leaves the view untouched.
    if (pixels == thumbnail->FontPixels())
        return;
    beginResetModel();
    thumbnail = std::make_unique<crt::TCrtThumbnail>(pixels);
    for (std::size_t row = 0; row < shown.size(); ++row) {
        // Clearing the row empties its image and its drawn flag, so Draw makes an image at the new
        // size and paints it whole instead of diffing against cells drawn at the old size.
        shown[row] = TShown{};
        Draw(static_cast<int>(row));
    }
    endResetModel();
}

int TOverviewModel::ThumbnailPixels() const {
    return thumbnail->FontPixels();
}

QSize TOverviewModel::ThumbnailSize() const {
    return thumbnail->Size();
}

void TOverviewModel::Reset() {
    beginResetModel();
    // The row count follows the scheduler's tile list, and every row starts undrawn, so each one
    // is painted in full.
    shown.assign(scheduler.Tiles().size(), TShown{});
    for (std::size_t row = 0; row < shown.size(); ++row)
        Draw(static_cast<int>(row));
    endResetModel();
}

void TOverviewModel::TileChanged(int row) {
    // Ignores rows the model does not have, for example a signal for a tile that is not yet
    // counted here.
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size())
        return;
    // The update counter decides whether to redraw, but dataChanged is sent anyway because the
    // condition or the reason can change without a new screen.
    if (scheduler.Tiles()[static_cast<std::size_t>(row)].updates != shown[static_cast<std::size_t>(row)].updates)
        Draw(row);
    emit dataChanged(index(row), index(row));
}

void TOverviewModel::Draw(int row) {
    const TStationTile& tile = scheduler.Tiles()[static_cast<std::size_t>(row)];
    TShown& mine = shown[static_cast<std::size_t>(row)];
    // A row with a null image, or one sized for an earlier thumbnail, gets a new image first.
    if (mine.image.size() != thumbnail->Size())
        mine.image = thumbnail->NewImage();
    // The count is recorded before the hasScreen check, so a tile without a screen also counts as
    // handled for that update.
    mine.updates = tile.updates;
    if (!tile.hasScreen) {
        mine.image.fill(NoScreen);
        // With drawn false, the next screen that arrives is drawn whole, not as a diff against
        // stale cells.
        mine.drawn = false;
        return;
    }
    // Only what changed since the thumbnail was drawn is drawn again; rows that scrolled are moved.
    if (mine.drawn)
        thumbnail->Redraw(mine.cells, tile.cells, mine.image);
    else
        thumbnail->Draw(tile.cells, mine.image);
    // The copied cells are the baseline for the next Redraw.
    mine.cells = tile.cells;
    mine.drawn = true;
}

int TOverviewModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent index has no children.
    return parent.isValid() ? 0 : static_cast<int>(shown.size());
}

QVariant TOverviewModel::data(const QModelIndex& at, int role) const {
    // An index outside the kept rows gives an empty QVariant.
    if (!at.isValid() || static_cast<std::size_t>(at.row()) >= shown.size())
        return {};
    const int row = at.row();
    const TStationTile& tile = scheduler.Tiles()[static_cast<std::size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
        return gui::fromCp1250(tile.name);
    case Qt::ToolTipRole:
        return QStringLiteral("%1\n%2").arg(gui::fromCp1250(tile.entry), StatusText(row));
    case Qt::AccessibleDescriptionRole:
    case StatusRole:
        return StatusText(row);
    case ThumbnailRole:
        return shown[static_cast<std::size_t>(row)].image;
    case ConditionRole:
        return static_cast<int>(tile.condition);
    case EntryRole:
        // The entry bytes are copied unchanged, without Windows-1250 decoding, so openStation
        // receives exactly the list entry.
        return QByteArray(tile.entry.data(), static_cast<qsizetype>(tile.entry.size()));
    case HasScreenRole:
        return tile.hasScreen;
    case VisitingRole:
        return scheduler.Visiting() == row;
    default:
        return {};
    }
}

QString TOverviewModel::AgeText(std::int64_t milliseconds) {
    // Truncates to whole seconds and clamps a negative age to zero. For example 75000 ms is 75 s,
    // giving "1 min temu", and 7200000 ms gives "2 godz. temu".
    const std::int64_t seconds = std::max<std::int64_t>(0, milliseconds / 1000);
    if (seconds < 5)
        return QStringLiteral("przed chwilą");
    if (seconds < 60)
        return QStringLiteral("%1 s temu").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min temu").arg(seconds / 60);
    return QStringLiteral("%1 godz. temu").arg(seconds / 3600);
}

QString TOverviewModel::StatusText(int row) const {
    const TStationTile& tile = scheduler.Tiles()[static_cast<std::size_t>(row)];
    // Without a screen the age part is empty.
    const QString age =
        tile.hasScreen ? QStringLiteral("ekran ") + AgeText(scheduler.NowMs() - tile.updatedAtMs) : QString();
    switch (tile.condition) {
    case TTileCondition::Waiting:
        return QStringLiteral("Oczekuje");
    case TTileCondition::Connecting:
        return QStringLiteral("Łączenie…");
    case TTileCondition::Live:
        return QStringLiteral("Na żywo");
    case TTileCondition::Captured:
        // A Captured tile shows its age alone, or "Odczyt… (age)" while this row is the one being
        // visited.
        return scheduler.Visiting() == row ? QStringLiteral("Odczyt… (%1)").arg(age) : age;
    default:
        // Any other condition shows the tile's reason, with the age in parentheses when an older
        // screen is still kept.
        return tile.hasScreen ? QStringLiteral("%1 (%2)").arg(tile.reason, age) : tile.reason;
    }
}

bool TOverviewModel::TellsAge(int row) const {
    const TStationTile& tile = scheduler.Tiles()[static_cast<std::size_t>(row)];
    // True exactly for the rows whose status text above embeds the age, because Waiting,
    // Connecting and Live return fixed text.
    return tile.hasScreen && tile.condition != TTileCondition::Live && tile.condition != TTileCondition::Connecting &&
           tile.condition != TTileCondition::Waiting;
}

void TOverviewModel::RefreshAges() {
    // Only rows whose text moves with the clock are signalled, so the per-second refresh repaints
    // only tiles that show an age.
    for (int row = 0; row < rowCount(); ++row)
        if (TellsAge(row))
            emit dataChanged(index(row), index(row), {StatusRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

} // namespace kelmo::terminal
