/*
 * Runs the overview. Start rebuilds the tiles, keeping the last screen of any entry seen before,
 * and starts a TModeProbe; its answer reaches ModeDecided, which picks one of two paths. With
 * several connections, Pump (on pumpTimer and after each failure) gives each due tile without a
 * session its own TTileSession on a TQueuedChannel, with no more than timings.maxOpening still
 * opening. With one connection, VisitNext (on the single-shot visitTimer) picks the next due tile
 * in turn from nextVisit, and StartVisit runs a capture session over a TSharedChannel on the
 * operator's connection; EndVisit frees it and arms the next turn. runs[i] always belongs to
 * tiles[i].
 */
#include "terminal/overview/TOverviewScheduler.h"

#include "terminal/overview/TModeProbe.h"
#include "terminal/overview/TQueuedChannel.h"
#include "terminal/overview/TSharedChannel.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/session/TScreenReceiver.h"

#include <algorithm>

namespace kelmo::terminal {

namespace {
// Tiles of their own connections that wait for their turn to be set up are looked at this often.
constexpr int PumpIntervalMs = 250;

// Zeroes the characters in place before the optional is emptied; nothing happens when no password
// is held.
void Wipe(std::optional<std::string>& secret) {
    if (!secret)
        return;
    std::fill(secret->begin(), secret->end(), '\0');
    secret.reset();
}
} // namespace

// The clock starts here, so every NowMs and retryAtMs counts from construction. pumpTimer repeats,
// while visitTimer fires once and is armed again for each later turn.
TOverviewScheduler::TOverviewScheduler(QObject* parent)
    : QObject(parent), backoff(timings.retryBaseMs, timings.retryCapMs) {
    clock.start();
    pumpTimer.setInterval(PumpIntervalMs);
    connect(&pumpTimer, &QTimer::timeout, this, &TOverviewScheduler::Pump);
    visitTimer.setSingleShot(true);
    connect(&visitTimer, &QTimer::timeout, this, &TOverviewScheduler::VisitNext);
}

TOverviewScheduler::~TOverviewScheduler() {
    // The probe goes first, so no decided signal can arrive while the sessions are being disposed.
    probe.reset();
    DisposeAll();
    Wipe(password);
}

void TOverviewScheduler::SetTimings(const TOverviewTimings& chosen) {
    timings = chosen;
    // The backoff was built from the old base and cap, so it must be rebuilt. Only delays that
    // RecordFailure works out from now on use the new values.
    backoff = TRetryBackoff(timings.retryBaseMs, timings.retryCapMs);
}

void TOverviewScheduler::Start(const QString& hostText, const std::vector<std::string>& entries,
                               TControlConnection* sharedConnection, std::function<bool()> busy) {
    // Everything of a previous run is torn down before the new host and connection are taken, so
    // no old session can report into the new tiles.
    probe.reset();
    DisposeAll();
    pumpTimer.stop();
    visitTimer.stop();
    host = hostText;
    shared = sharedConnection;
    ownerBusy = std::move(busy);
    visiting = -1;
    nextVisit = 0;
    releasing = false;

    // A station seen before (the same server again) keeps its last screen until a new one comes.
    std::vector<TStationTile> fresh;
    fresh.reserve(entries.size());
    for (const std::string& entry : entries) {
        TStationTile tile;
        // The lookup still runs against the old tiles, because they are replaced only after the
        // loop. A known entry that has a screen copies its whole tile, screen included. The state
        // fields below are then reset, so every tile starts Waiting and due at once.
        if (const int known = IndexOf(entry); known >= 0 && tiles[static_cast<std::size_t>(known)].hasScreen)
            tile = tiles[static_cast<std::size_t>(known)];
        tile.entry = entry;
        tile.name = StationName(entry);
        tile.condition = TTileCondition::Waiting;
        tile.reason.clear();
        tile.failures = 0;
        tile.retryAtMs = 0;
        fresh.push_back(std::move(tile));
    }
    tiles = std::move(fresh);
    runs.clear();
    // runs gets one empty TRun per tile, at the same index.
    runs.resize(tiles.size());
    emit tilesReset();

    SetMode(TOverviewMode::Probing);
    probe = std::make_unique<TModeProbe>(host, timings.probeTimeoutMs);
    connect(probe.get(), &TModeProbe::decided, this, &TOverviewScheduler::ModeDecided);
    probe->Start();
}

void TOverviewScheduler::ModeDecided(bool severalConnections) {
    // Decided from inside the probe's own signal: it goes once that returns.
    probe.release()->deleteLater();
    if (severalConnections) {
        SetMode(TOverviewMode::SeveralConnections);
        pumpTimer.start();
        // Called at once, so the first tiles start opening without waiting 250 ms for the timer.
        Pump();
        return;
    }
    SetMode(TOverviewMode::OneConnection);
    // With no operator connection there is nothing to visit over, so every tile becomes Stopped.
    // Stopped tiles are never Due, so the retry time that RecordFailure sets has no effect.
    if (!shared) {
        for (std::size_t i = 0; i < tiles.size(); ++i)
            RecordFailure(static_cast<int>(i), TTileCondition::Stopped,
                          QStringLiteral("Moduł przyjmuje jedno połączenie naraz"));
        return;
    }
    VisitNext();
}

// Tiles keep their cells. Tiles that are already Stopped keep their reason and emit nothing.
void TOverviewScheduler::Stop() {
    probe.reset();
    DisposeAll();
    pumpTimer.stop();
    visitTimer.stop();
    visiting = -1;
    releasing = false;
    Wipe(password);
    SetMode(TOverviewMode::Idle);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].condition == TTileCondition::Stopped)
            continue;
        tiles[i].condition = TTileCondition::Stopped;
        tiles[i].reason = QStringLiteral("Podgląd zatrzymany");
        emit tileChanged(static_cast<int>(i));
    }
}

// The old password is wiped before it is replaced. Tiles that wanted a password or were refused
// have failures and retryAtMs zeroed, so Due holds for them at once while their condition is
// unchanged. With one connection they are picked up now only when no visit runs and no release is
// pending; otherwise the next armed turn finds them.
void TOverviewScheduler::SetPassword(std::optional<std::string> given) {
    Wipe(password);
    password = std::move(given);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        TStationTile& tile = tiles[i];
        if (tile.condition == TTileCondition::NeedsPassword || tile.condition == TTileCondition::Refused) {
            tile.retryAtMs = 0;
            tile.failures = 0;
        }
    }
    if (mode == TOverviewMode::SeveralConnections)
        Pump();
    else if (mode == TOverviewMode::OneConnection && visiting < 0 && !releasing)
        VisitNext();
}

// Returns the first tile with an equal entry, or -1. Duplicate entries always resolve to the first
// one.
int TOverviewScheduler::IndexOf(const std::string& entry) const {
    const auto found =
        std::find_if(tiles.begin(), tiles.end(), [&](const TStationTile& t) { return t.entry == entry; });
    return found == tiles.end() ? -1 : static_cast<int>(found - tiles.begin());
}

int TOverviewScheduler::Visiting() const {
    return visiting;
}

void TOverviewScheduler::SetMode(TOverviewMode next) {
    if (mode == next)
        return;
    mode = next;
    emit modeChanged(mode);
}

// A retryAtMs of 0, set after a screen or a reset, makes a tile due at once.
bool TOverviewScheduler::Due(const TStationTile& tile) const {
    return tile.condition != TTileCondition::Stopped && tile.retryAtMs <= NowMs();
}

// Several connections: every station on a connection of its own, a few set up at a time.
void TOverviewScheduler::Pump() {
    if (mode != TOverviewMode::SeveralConnections)
        return;
    // Only sessions that have not yet delivered a first screen count toward the limit. For
    // example, with maxOpening 8 and 3 still opening, this pass starts at most 5 new sessions, in
    // tile order, skipping tiles that already have a session or are not due.
    int opening = 0;
    for (const TRun& run : runs)
        if (run.session && run.opening)
            ++opening;
    for (std::size_t i = 0; i < tiles.size() && opening < timings.maxOpening; ++i) {
        if (runs[i].session || !Due(tiles[i]))
            continue;
        StartOwn(static_cast<int>(i));
        ++opening;
    }
}

void TOverviewScheduler::StartOwn(int index) {
    const auto at = static_cast<std::size_t>(index);
    // The channel is reparented to the session, so deleting the session in Dispose also deletes
    // the channel. The handlers capture index, which stays valid because Start disposes every run
    // before it rebuilds the tiles.
    auto* channel = new TQueuedChannel(host, timings.exchangeTimeoutMs);
    auto* session = new TTileSession(*channel, tiles[at].entry, TTileMode::Watch, this);
    channel->setParent(session);
    runs[at] = TRun{session, true};
    session->SetPassword(password);
    session->SetTimings(timings.tile);
    connect(session, &TTileSession::screenChanged, this, [this, index, session] {
        runs[static_cast<std::size_t>(index)].opening = false;
        RecordScreen(index, session->Screen(), TTileCondition::Live);
    });
    // The freed run is disposed before the failure is recorded, and Pump is called again so
    // another due tile can take the free slot.
    connect(session, &TTileSession::failed, this, [this, index](TTileCondition condition, const QString& reason) {
        Dispose(runs[static_cast<std::size_t>(index)]);
        RecordFailure(index, condition, reason);
        Pump();
    });
    // The tile shows Connecting before the session starts.
    tiles[at].condition = TTileCondition::Connecting;
    tiles[at].reason.clear();
    emit tileChanged(index);
    session->Start();
}

// One connection: the stations in turn over the operator's connection, whenever its owner does not need it.
void TOverviewScheduler::VisitNext() {
    // When the shared connection is missing or closed, the function returns without arming
    // visitTimer; turns resume only through a later call such as SetPassword or ReleaseThen.
    if (mode != TOverviewMode::OneConnection || visiting >= 0 || releasing || !shared || !shared->IsOpen() ||
        tiles.empty())
        return;
    // The owner needs the connection, or an exchange still waits on it, so the turn is retried
    // after cyclePauseMs.
    if ((ownerBusy && ownerBusy()) || shared->IsWaiting()) {
        visitTimer.start(timings.cyclePauseMs);
        return;
    }
    const std::size_t count = tiles.size();
    for (std::size_t step = 0; step < count; ++step) {
        // The search goes in turn from nextVisit. For example, with 4 tiles and nextVisit 3, it
        // tries 3, 0, 1 and then 2.
        const std::size_t i = (static_cast<std::size_t>(nextVisit) + step) % count;
        if (Due(tiles[i])) {
            StartVisit(static_cast<int>(i));
            return;
        }
    }
    // Every station waits after a failure: the first of them is visited when its wait is over.
    std::int64_t soonest = -1;
    for (const TStationTile& tile : tiles)
        if (tile.condition != TTileCondition::Stopped && (soonest < 0 || tile.retryAtMs < soonest))
            soonest = tile.retryAtMs;
    if (soonest >= 0)
        visitTimer.start(static_cast<int>(std::max<std::int64_t>(timings.cyclePauseMs, soonest - NowMs())));
}

void TOverviewScheduler::StartVisit(int index) {
    const auto at = static_cast<std::size_t>(index);
    // visiting is set before anything else, so any VisitNext reached during the visit returns at
    // once.
    visiting = index;
    auto* channel = new TSharedChannel(*shared);
    auto* session = new TTileSession(*channel, tiles[at].entry, TTileMode::Capture, this);
    channel->setParent(session);
    runs[at] = TRun{session, true};
    session->SetPassword(password);
    session->SetTimings(timings.tile);
    connect(session, &TTileSession::screenChanged, this,
            [this, index, session] { RecordScreen(index, session->Screen(), TTileCondition::Captured); });
    // A capture or a failure moves on to the next station, whereas a reclaim keeps nextVisit at
    // this station.
    connect(session, &TTileSession::captured, this, [this, index] { EndVisit(index, true); });
    connect(session, &TTileSession::failed, this, [this, index](TTileCondition condition, const QString& reason) {
        RecordFailure(index, condition, reason);
        EndVisit(index, true);
    });
    // The owner took its connection back: this station's turn comes again as soon as the owner lets go.
    connect(session, &TTileSession::reclaimed, this, [this, index] { EndVisit(index, false); });
    // A tile that already has a screen keeps its condition while it is fetched again. tileChanged
    // is still emitted so that Visiting is seen.
    if (!tiles[at].hasScreen)
        tiles[at].condition = TTileCondition::Connecting;
    emit tileChanged(index);
    session->Start();
}

void TOverviewScheduler::EndVisit(int index, bool next) {
    Dispose(runs[static_cast<std::size_t>(index)]);
    visiting = -1;
    // For example, with 4 tiles and index 3, nextVisit becomes 0 when next is true and stays 3
    // when it is false.
    nextVisit = next ? static_cast<int>((static_cast<std::size_t>(index) + 1) % tiles.size()) : index;
    emit tileChanged(index);
    // While a release is pending, the timer is left alone; the callback of ReleaseThen arms it.
    if (!releasing)
        visitTimer.start(timings.cyclePauseMs);
}

// This only applies with one connection. An entry that is not among the tiles is ignored.
void TOverviewScheduler::ShowOwnerScreen(const std::string& entry, const TScreenReceiver& screen) {
    if (mode != TOverviewMode::OneConnection)
        return;
    if (const int index = IndexOf(entry); index >= 0)
        RecordScreen(index, screen, TTileCondition::Live);
}

void TOverviewScheduler::OwnerSessionEnded(const std::string& entry) {
    const int index = IndexOf(entry);
    if (mode != TOverviewMode::OneConnection || index < 0)
        return;
    TStationTile& tile = tiles[static_cast<std::size_t>(index)];
    // Once the owner's session ends, the tile no longer follows it, so a Live tile is shown as
    // Captured.
    if (tile.condition == TTileCondition::Live) {
        tile.condition = TTileCondition::Captured;
        emit tileChanged(index);
    }
}

void TOverviewScheduler::ReleaseThen(std::function<void()> then) {
    // releasing makes VisitNext return until the callback clears it. A visit that is running is
    // dropped and the same station comes next. In the other modes, then is simply run through
    // RunWhenFree.
    if (mode == TOverviewMode::OneConnection) {
        releasing = true;
        visitTimer.stop();
        if (visiting >= 0) {
            const int index = visiting;
            Dispose(runs[static_cast<std::size_t>(index)]);
            visiting = -1;
            nextVisit = index;
            emit tileChanged(index);
        }
    }
    RunWhenFree([this, then = std::move(then)] {
        then();
        releasing = false;
        if (mode == TOverviewMode::OneConnection)
            visitTimer.start(timings.cyclePauseMs);
    });
}

void TOverviewScheduler::RunWhenFree(std::function<void()> then) {
    // A disposed visit can leave an exchange waiting on the shared connection. The handler waits
    // for waitingChanged(false), then disconnects itself through the shared connection handle so
    // that it runs only once. In both branches then is queued, so it never runs inside the caller.
    if (shared && shared->IsWaiting()) {
        // An exchange of the overview that was broken off still waits for its answer on the operator's connection.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(shared, &TControlConnection::waitingChanged, this, [this, once, then](bool waiting) {
            if (waiting)
                return;
            disconnect(*once);
            QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
        });
        return;
    }
    QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
}

// A screen clears failures and the retry time, so the next failure starts the backoff from its
// first step again; updates counts every screen taken.
void TOverviewScheduler::RecordScreen(int index, const TScreenReceiver& screen, TTileCondition condition) {
    TStationTile& tile = tiles[static_cast<std::size_t>(index)];
    tile.cells = screen.Cells();
    tile.cursorColumn = screen.CursorColumn();
    tile.cursorRow = screen.CursorRow();
    tile.mazovia = screen.StationIsMazovia();
    tile.hasScreen = true;
    tile.updatedAtMs = NowMs();
    tile.condition = condition;
    tile.reason.clear();
    tile.failures = 0;
    tile.retryAtMs = 0;
    ++tile.updates;
    emit tileChanged(index);
}

void TOverviewScheduler::RecordFailure(int index, TTileCondition condition, const QString& reason) {
    TStationTile& tile = tiles[static_cast<std::size_t>(index)];
    tile.condition = condition;
    tile.reason = reason;
    ++tile.failures;
    // failures counts failures since the last screen or reset, and backoff turns that count into
    // the wait before the tile is due again.
    tile.retryAtMs = NowMs() + backoff.DelayMs(tile.failures);
    emit tileChanged(index);
}

void TOverviewScheduler::Dispose(TRun& run) {
    if (TTileSession* session = run.session.data()) {
        // The session is disconnected first, so signals from Stop (a failed signal above all)
        // cannot come back into Dispose or Pump. deleteLater is used because Dispose may run
        // inside the session's own signal. A QPointer that is already null is skipped, and the run
        // always ends empty.
        session->disconnect(this);
        session->Stop();
        session->deleteLater();
    }
    run = TRun{};
}

void TOverviewScheduler::DisposeAll() {
    for (TRun& run : runs)
        Dispose(run);
}

} // namespace kelmo::terminal
