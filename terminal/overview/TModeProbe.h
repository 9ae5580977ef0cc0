#pragma once
// Finds out whether the server module takes a further control connection beside the one the operator holds: a
// second connection that is refused, dropped, or left without an answer to the password exchange means it takes
// one at a time.

#include <QObject>
#include <QString>
#include <memory>

namespace kelmo::terminal {

class TQueuedChannel;

class TModeProbe : public QObject {
    Q_OBJECT
public:
    TModeProbe(const QString& hostText, int timeoutMs, QObject* parent = nullptr);
    ~TModeProbe() override;

    void Start();

signals:
    // severalConnections: the module answered on a connection of its own.
    void decided(bool severalConnections);

private:
    void Decide(bool severalConnections);

    std::unique_ptr<TQueuedChannel> channel;
    bool done = false;
};

} // namespace kelmo::terminal
