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
#include <memory>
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

struct TelsimOptions {
    QHostAddress listenAddress = QHostAddress::LocalHost;
    quint16 port = 2000;
    bool viewOnly = false;
    TFault fault = TFault::None;
    QString downloadDir;        // host folder listed as the download directory
    QString uploadDir;          // host folder uploads are stored in (default: the download folder)
    int clockIntervalMs = 1000; // 0: no clock
};

class TelsimServer;

class TelsimClient : public QObject {
    Q_OBJECT
public:
    TelsimClient(TelsimServer& server, QTcpSocket* control);
    void StationChanged(const SimStation* station);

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

private:
    void OnConnection();
    void OnClock();

    TelsimConfig config;
    TelsimOptions options;
    std::vector<std::unique_ptr<SimStation>> stations;
    QTcpServer listener;
    QTimer clock;
};

} // namespace kelmo::telsim
