#pragma once
// One file transfer on a connection of its own, as the server module offers it: the terminal connects,
// sends the size and the file name, and then either sends the file or receives it.

#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace kelmo::telsim {

class SimTransfer : public QObject {
    Q_OBJECT
public:
    // Misbehaviour on request, for tests of the terminal's side.
    struct TFaults {
        bool closeEarly = false;   // close after half the file
        bool announceMore = false; // a download announces more bytes than it sends
        bool trickle = false;      // a download announces 2 GB and sends 1 KB every 1.8 s
    };

    SimTransfer(const QDir& folder, bool upload, TFaults faults, QObject* parent);
    // The port the terminal is to connect to; 0 when none could be opened.
    quint16 Listen(const QHostAddress& address);

    // The plain file name of a path the terminal names; empty for names that would leave the folder.
    static QString SafeName(const QByteArray& name);

private:
    void OnConnection();
    void OnData();
    bool ReadHeader();
    void StartDownload(const QString& path);
    void Trickle(const QByteArray& bytes);
    void Finish();

    QDir folder;
    bool upload;
    TFaults faults;
    qint64 uploadHalf = -1; // with closeEarly: close once this many bytes remain
    QTcpServer listener;
    QPointer<QTcpSocket> socket;
    QByteArray header;
    bool headerDone = false;
    qint64 remaining = 0;
    std::unique_ptr<QSaveFile> target;
};

} // namespace kelmo::telsim
