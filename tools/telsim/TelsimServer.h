#pragma once
// The server module as the terminal sees it: answers the control connection, keeps the simulated
// stations and streams a station's screen to the terminal over the screen connection it opens back.

#include "terminal/screenpack/TScreenImage.h"
#include "tools/telsim/SimStation.h"
#include "tools/telsim/TelsimConfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kelmo::telsim {

// Ways to misbehave on purpose, for tests of the terminal's fault handling.
enum class TFault {
    None,
    Silent,
    CloseMidString,
    MalformedPacket,
    CloseScreen,
    CloseTransfer,  // a transfer connection closes after half the file
    AnnounceMore,   // a download announces more bytes than it sends
    RefuseTransfer, // transfer requests are answered with an empty port
    EscapingName,   // the listing holds a name that tries to leave the folder
    NoScreen,       // the screen port is accepted, but the screen connection never opened
    FloodScreen,    // after the first screen, whole screens as raw cells as fast as the connection takes them
    TrickleTransfer // a fetch announces 2 GB and sends 1 KB every 1.8 s
};

// Ways a single station misbehaves, for tests of the station overview.
enum class TStationFault {
    Refuse,   // selecting it is answered with 3
    Password, // it needs the module's password (the other stations then need none)
    Gone,     // shortly after its first screen it goes away: its screens close, selecting it is answered with 2
};

struct TelsimOptions {
    QHostAddress listenAddress = QHostAddress::LocalHost;
    quint16 port = 2000;
    bool viewOnly = false;
    TFault fault = TFault::None;
    QString downloadDir;           // host folder listed as the download directory
    QString uploadDir;             // host folder uploads are stored in (default: the download folder)
    int clockIntervalMs = 1000;    // 0: no clock
    bool singleConnection = false; // a further control connection while one is open is dropped at once
    int stationCount = -1;         // stations served: the settings file's first, then made-up ones; -1: the file's
    bool activity = false;         // stations print a line of work at every tick of the clock
    std::map<std::size_t, TStationFault> stationFaults; // by index in the station list, from 0
};

class TelsimServer;

class TelsimClient : public QObject {
    Q_OBJECT
public:
    TelsimClient(TelsimServer& server, QTcpSocket* control);
    void StationChanged(const SimStation* station);
    // The station went away: a screen of it that is streaming closes.
    void StationGone(const SimStation* station);

private:
    void OnData();
    bool HandleNext();
    void Handle(std::uint16_t code, std::uint16_t argument, const QByteArray& extra);
    void Reply(std::int32_t value);
    void SendString(const std::string& text);
    void OpenScreen(quint16 port);
    void SendScreen(bool first);
    // Keeps the screen connection's send buffer full of whole raw screens.
    void Flood();
    void StopScreen(bool withEndMarker);
    void ListDirectory();
    std::string OfferTransfer(bool upload);
    SimStation* Station() const;
    // The answer to selecting a station: 0, or why not.
    std::int32_t SelectionAnswer(std::size_t index) const;

    TelsimServer& server;
    QTcpSocket* control;
    QByteArray buffer;
    bool authorized = false;
    int stationIndex = -1;
    QPointer<QTcpSocket> screen;
    screenpack::TScreenImage sent;
    std::uint8_t sentCursorColumn = 0;
    std::uint8_t sentCursorRow = 0;
    bool streaming = false;
    int packetsSent = 0;
    int floodedScreens = 0;
};

class TelsimServer : public QObject {
    Q_OBJECT
public:
    TelsimServer(TelsimConfig config, TelsimOptions options, QObject* parent = nullptr);
    bool Start(QString& error);
    quint16 Port() const { return listener.serverPort(); }

    const TelsimConfig& Config() const { return config; }
    const TelsimOptions& Options() const { return options; }
    std::vector<std::unique_ptr<SimStation>>& Stations() { return stations; }
    // Tells every client that streams this station to send the change.
    void StationChanged(const SimStation* station);

    std::optional<TStationFault> FaultOf(std::size_t index) const;
    // Whether selecting the station needs the password: with stations marked to need it, only those do.
    bool NeedsPassword(std::size_t index) const;
    bool IsGone(std::size_t index) const { return gone.count(index) > 0; }
    // A station's first screen went out: a station that is to go away goes shortly after.
    void FirstScreenSent(std::size_t index);
    void ClientGone(TelsimClient* client);

private:
    void OnConnection();
    void OnClock();

    TelsimConfig config;
    TelsimOptions options;
    std::vector<std::unique_ptr<SimStation>> stations;
    QTcpServer listener;
    QTimer clock;
    std::set<TelsimClient*> clients;
    std::set<std::size_t> gone;
    std::set<std::size_t> going;
};

// The stations of the settings file, with made-up ones after them up to `count` (fewer cuts the list; -1 keeps it).
std::vector<TSimStationConfig> StationsToServe(const std::vector<TSimStationConfig>& configured, int count);

} // namespace kelmo::telsim
