/*
 * Drives one tile's session as a chain of channel callbacks: opened starts a password probe, then
 * station selection, then the screen listener and the port exchange, and screen packets end the
 * chain when capturing. Every callback returns at once when running is false, so anything still
 * pending after Stop or Halt does nothing. Finish and Fail both go through Stop, which clears
 * running, so each session reports captured, failed or reclaimed at most once.
 */
#include "terminal/overview/TTileSession.h"

#include "terminal/protocol/ControlProtocol.h"
#include "terminal/protocol/TextWords.h"

#include <algorithm>

namespace kelmo::terminal {

namespace {
// Appends the carried bytes raw after the command word; callers that send a string frame it
// themselves with EncodeCountedString.
std::string Command(std::uint16_t code, std::uint16_t argument, std::string_view carried = {}) {
    return EncodeCommand(code, argument) + std::string(carried);
}

// Overwrites the characters in the string's own buffer before clearing it, so the password bytes
// do not stay in that memory.
void Wipe(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}
} // namespace

TTileSession::TTileSession(TTileChannel& tileChannel, std::string stationEntry, TTileMode tileMode, QObject* parent)
    : QObject(parent), channel(tileChannel), entry(std::move(stationEntry)), mode(tileMode) {
    screenTimer.setSingleShot(true);
    settleTimer.setSingleShot(true);
    // Fires when no first screen arrived in time after the port exchange succeeded.
    connect(&screenTimer, &QTimer::timeout, this,
            [this] { Fail(TTileCondition::Lost, QStringLiteral("Brak obrazu ze stacji")); });
    // In capture mode, a quiet period after a non-packed packet means the screen is complete.
    connect(&settleTimer, &QTimer::timeout, this, &TTileSession::Finish);
    connect(&screen, &TScreenReceiver::screenShown, this, &TTileSession::ScreenShown);
    connect(&screen, &TScreenReceiver::streamEnded, this, [this](bool connectionLost) {
        selected = false; // the module ended the station's session itself
        // A station that goes away after its screen was taken still leaves that screen.
        if (mode == TTileMode::Capture && screen.PacketsShown() > 0) {
            Finish();
            return;
        }
        Fail(TTileCondition::Lost, connectionLost ? QStringLiteral("Połączenie ze stacją przerwane")
                                                  : QStringLiteral("Stacja zakończyła sesję"));
    });
    // The first exchange sends an empty password that is not marked as given, to learn whether the
    // module wants one.
    connect(&channel, &TTileChannel::opened, this, [this] {
        if (running)
            AskPassword(std::string(), false);
    });
    connect(&channel, &TTileChannel::lost, this, [this](const QString& reason) {
        selected = false;
        Fail(TTileCondition::Lost, reason);
    });
    // Uses Halt, not Stop: no end-session command goes out on a connection that is now the
    // owner's, and reclaimed is emitted instead of failed.
    connect(&channel, &TTileChannel::reclaimed, this, [this] {
        if (!running)
            return;
        // Whatever was started there is the owner's to end now.
        selected = false;
        Halt();
        emit reclaimed();
    });
}

TTileSession::~TTileSession() {
    if (givenPassword)
        Wipe(*givenPassword);
}

// running is set before Open so the opened handler goes on with the password probe.
void TTileSession::Start() {
    running = true;
    channel.Open();
}

void TTileSession::Stop() {
    if (!running)
        return;
    // cmdEndSession goes out only once the station was selected; Send does not wait for a reply.
    if (selected && channel.IsOpen())
        channel.Send(Command(cmdEndSession, 0));
    selected = false;
    Halt();
}

void TTileSession::Halt() {
    // Clearing running first makes every callback still queued on the channel return without
    // acting.
    running = false;
    screenTimer.stop();
    settleTimer.stop();
    screen.Close();
    channel.Close();
}

// A nonzero reply means the module accepts and the station can be selected; a reply of 0 means it
// wants a password, or that the one given was wrong.
void TTileSession::AskPassword(const std::string& password, bool given) {
    channel.Exchange(Command(cmdPassword, 0, EncodeCountedString(password)), [this, given](std::int32_t reply) {
        if (!running)
            return;
        if (reply != 0) {
            SelectStation();
            return;
        }
        if (given) {
            Fail(TTileCondition::Refused, QStringLiteral("Błędne hasło"));
            return;
        }
        // With no password given, selection is still tried: the module may guard only some
        // stations.
        passwordWanted = true;
        if (givenPassword)
            AskPassword(*givenPassword, true);
        else
            SelectStation();
    });
}

void TTileSession::SelectStation() {
    const TStationAddress address = StationAddressFromEntry(entry);
    // Marked before the reply comes, so a Stop while the select exchange is pending still ends the
    // session on the module.
    selected = true;
    channel.Exchange(
        Command(cmdSelectStation, 0, std::string_view(reinterpret_cast<const char*>(address.data()), address.size())),
        [this](std::int32_t reply) {
            if (!running)
                return;
            if (reply == 0) {
                OpenScreen();
                return;
            }
            selected = false;
            // NeedsPassword only when the module asked for a password and none was given; any
            // other refusal shows the reply code.
            if (passwordWanted && !givenPassword)
                Fail(TTileCondition::NeedsPassword, QStringLiteral("Wymaga hasła"));
            else
                Fail(TTileCondition::Refused, QStringLiteral("Brak połączenia (%1)").arg(reply));
        });
}

void TTileSession::OpenScreen() {
    screen.Reset();
    // Any free port: the terminal's own port may be taken by the operator's session, and every tile needs its own.
    if (!screen.Listen(channel.LocalAddress(), channel.PeerAddress(), 0)) {
        Fail(TTileCondition::Lost, QStringLiteral("Nie można przyjąć połączenia ekranu"));
        return;
    }
    AskScreenPort(1);
}

void TTileSession::AskScreenPort(int attempt) {
    channel.Exchange(Command(cmdScreenPort, screen.Port()), [this, attempt](std::int32_t reply) {
        if (!running)
            return;
        if (reply == 0) {
            // No control is asked for: the tile only watches.
            if (screen.PacketsShown() == 0)
                screenTimer.start(timings.screenTimeoutMs);
            return;
        }
        // The module is asked once more, as the terminal does.
        if (attempt < 2) {
            AskScreenPort(attempt + 1);
            return;
        }
        Fail(TTileCondition::Refused, QStringLiteral("Moduł nie otworzył ekranu (%1)").arg(reply));
    });
}

void TTileSession::ScreenShown(screenpack::TPacketType type) {
    screenTimer.stop();
    emit screenChanged();
    if (!running || mode != TTileMode::Capture)
        return;
    // A packed screen covers all of it; other packets may come in several parts, so the screen is taken once
    // the stream pauses.
    if (type == screenpack::TPacketType::Packed)
        Finish();
    else
        settleTimer.start(timings.settleMs);
}

void TTileSession::Finish() {
    if (!running)
        return;
    // Stop runs before the signal so that listeners see a session that has already stopped.
    Stop();
    emit captured();
}

void TTileSession::Fail(TTileCondition condition, const QString& reason) {
    if (!running)
        return;
    Stop();
    emit failed(condition, reason);
}

} // namespace kelmo::terminal
