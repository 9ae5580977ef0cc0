#pragma once
// The station overview's schedule: which station is watched when, over which connection. It asks the module first
// whether it takes more control connections than the operator's own. When it does, every station is watched live
// on a connection of its own (a few set up at a time). When it takes one at a time, the stations are visited in
// turn over the operator's connection (select, one full screen, end, next) whenever its owner does not need it,
// and the tiles show how old their screens are. A station that fails is asked again after a growing wait.

#include "terminal/overview/TRetryBackoff.h"
#include "terminal/overview/TStationTile.h"
#include "terminal/overview/TTileSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::terminal {

class TControlConnection;
class TModeProbe;
class TScreenReceiver;

enum class TOverviewMode { Idle, Probing, SeveralConnections, OneConnection };

struct TOverviewTimings {
    int exchangeTimeoutMs = 10000; // an answer of the module on a tile's own connection
    int probeTimeoutMs = 3000;     // the module's answer on a further connection, before one at a time is chosen
    TTileTimings tile;
    int cyclePauseMs = 50; // between two stations visited in turn: the operator's connection is free meanwhile
    std::int64_t retryBaseMs = 2000;
    std::int64_t retryCapMs = 60000;
    int maxOpening = 8; // tiles of their own connections being set up at once
};

class TOverviewScheduler : public QObject {
    Q_OBJECT
public:
    explicit TOverviewScheduler(QObject* parent = nullptr);
    ~TOverviewScheduler() override;

    void SetTimings(const TOverviewTimings& timings);
    const TOverviewTimings& Timings() const { return timings; }

    // Watches the stations of the list entries of the module at hostText. `shared` is the connection the operator
    // holds to the module; the stations are visited in turn over it when the module takes one connection at a
    // time, but never while `ownerBusy` says its owner needs it.
    void Start(const QString& hostText, const std::vector<std::string>& entries, TControlConnection* shared,
               std::function<bool()> ownerBusy);
    // Stops watching: sessions are ended and every tile keeps its last screen. The password is forgotten.
    void Stop();

    // A password for the stations that want one, kept in memory only until Stop; the tiles that wanted one (or
    // were refused it) are asked again at once.
    void SetPassword(std::optional<std::string> password);
    bool HasPassword() const { return password.has_value(); }

    TOverviewMode Mode() const { return mode; }
    const std::vector<TStationTile>& Tiles() const { return tiles; }
    int IndexOf(const std::string& entry) const;
    // The overview's clock, which the tiles' times are on.
    std::int64_t NowMs() const { return clock.elapsed(); }
    // The station visited right now on the one connection, or -1.
    int Visiting() const;

    // The operator's own session shows this station (one connection at a time: its tile follows that session).
    void ShowOwnerScreen(const std::string& entry, const TScreenReceiver& screen);
    void OwnerSessionEnded(const std::string& entry);

    // Lets go of the operator's connection and then runs `then` from the event loop, once nothing of the overview
    // waits on it (opening a station's session from its tile).
    void ReleaseThen(std::function<void()> then);

signals:
    // Start made a new set of tiles.
    void tilesReset();
    void tileChanged(int index);
    void modeChanged(TOverviewMode mode);

private:
    struct TRun {
        QPointer<TTileSession> session;
        bool opening = true;
    };

    void SetMode(TOverviewMode next);
    void ModeDecided(bool severalConnections);
    void Pump();
    void StartOwn(int index);
    void VisitNext();
    void StartVisit(int index);
    void EndVisit(int index, bool next);
    void RecordScreen(int index, const TScreenReceiver& screen, TTileCondition condition);
    void RecordFailure(int index, TTileCondition condition, const QString& reason);
    void Dispose(TRun& run);
    void DisposeAll();
    void RunWhenFree(std::function<void()> then);
    bool Due(const TStationTile& tile) const;

    TOverviewTimings timings;
    TRetryBackoff backoff;
    QElapsedTimer clock;
    TOverviewMode mode = TOverviewMode::Idle;
    QString host;
    QPointer<TControlConnection> shared;
    std::function<bool()> ownerBusy;
    std::optional<std::string> password;
    std::vector<TStationTile> tiles;
    std::vector<TRun> runs; // one a tile
    std::unique_ptr<TModeProbe> probe;
    QTimer pumpTimer;
    QTimer visitTimer;
    int visiting = -1;
    int nextVisit = 0;
    bool releasing = false;
};

} // namespace kelmo::terminal
