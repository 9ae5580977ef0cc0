#pragma once
// One notifier per user session. The first start listens on a local socket that only its user can reach,
// named after the session's display; a later start connects to it, hands over its command line and ends.

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace kelmo::mailnotify {

class SessionInstance : public QObject {
    Q_OBJECT
public:
    // The most a handed-over command line may take; more is not read.
    static constexpr qint64 MaxHandedOverBytes = 64 * 1024;

    // socketPath: where the session's socket lies (SessionSocketPath() for the program).
    explicit SessionInstance(QString socketPath, QObject* parent = nullptr);
    ~SessionInstance() override;

    // The socket of this user's session: in the user's runtime folder, named after the display.
    static QString SessionSocketPath();

    // True when this process is now the session's notifier (it listens from now on); false when another one
    // runs and was handed the parameters, or could not be told (a line on stderr says which).
    bool Claim(const QStringList& parameters);

signals:
    // Another start of the program in this session, with its parameters.
    void HandedOver(const QStringList& parameters);

private:
    bool handOver(const QStringList& parameters) const;
    void receive();

    QString path;
    QLocalServer* server;
};

} // namespace kelmo::mailnotify
