#pragma once
// One station watched for the overview, without taking control: the password exchange, selecting the station and
// its screen connection, over a tile channel, never waiting in anyone's event loop. It sends no key, never locks
// the keyboard and never asks for control. Watching keeps the screen live until something fails; capturing takes
// one full screen (a packed whole screen, or the screen once it has been quiet for a moment) and ends the session.
//
// A module that wants a password and was given none is still asked for the station: a module may guard only some
// of its stations, and one that guards them all refuses the station, which is then told as wanting a password.

#include "terminal/overview/TStationTile.h"
#include "terminal/overview/TTileChannel.h"
#include "terminal/session/TScreenReceiver.h"

#include <QObject>
#include <QTimer>
#include <optional>
#include <string>

namespace kelmo::terminal {

enum class TTileMode { Watch, Capture };

struct TTileTimings {
    int screenTimeoutMs = 10000; // for the module's screen connection and its first screen
    int settleMs = 300;          // capturing without a packed whole screen: quiet time after the last packet
};

class TTileSession : public QObject {
    Q_OBJECT
public:
    TTileSession(TTileChannel& channel, std::string entry, TTileMode mode, QObject* parent = nullptr);
    ~TTileSession() override;

    void SetPassword(const std::optional<std::string>& password) { givenPassword = password; }
    void SetTimings(const TTileTimings& chosen) { timings = chosen; }
    void Start();
    // Ends the session as the terminal ends one (when the station was selected) and lets the channel go. Nothing
    // is reported afterwards.
    void Stop();

    const std::string& Entry() const { return entry; }
    const TScreenReceiver& Screen() const { return screen; }
    // The station is selected on the module (its session runs or is being set up).
    bool Selected() const { return selected; }

signals:
    // A packet was applied: the screen is current.
    void screenChanged();
    // Capturing: a full screen is in and the session has ended.
    void captured();
    // It stopped, and why: nothing more follows.
    void failed(TTileCondition condition, const QString& reason);
    // The borrowed connection went back to its owner: it stopped without ending anything there.
    void reclaimed();

private:
    void AskPassword(const std::string& password, bool given);
    void SelectStation();
    void OpenScreen();
    void AskScreenPort(int attempt);
    void ScreenShown(screenpack::TPacketType type);
    void Finish();
    void Fail(TTileCondition condition, const QString& reason);
    void Halt();

    TTileChannel& channel;
    std::string entry;
    TTileMode mode;
    TTileTimings timings;
    std::optional<std::string> givenPassword;
    TScreenReceiver screen;
    QTimer screenTimer;
    QTimer settleTimer;
    bool passwordWanted = false;
    bool selected = false;
    bool running = false;
};

} // namespace kelmo::terminal
