#pragma once
// Shared helpers of the terminal tests: waiting on the event loop, and a simulator process.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>

// Runs the event loop until done() or the time is up; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Runs the event loop until everything posted before this call has been handled (queued signals included).
inline void DrainPostedEvents() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    while (!reached)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A telsim process on a free loopback port, with a settings file of its own; stopped when destroyed.
class SimulatorProcess {
public:
    static constexpr const char* Password = "Tajne1";
    // Three stations: Mazovia, Latin 2, Mazovia.
    static std::string DefaultConfig(const std::string& password = Password);

    explicit SimulatorProcess(const QStringList& options = {}, const std::string& config = DefaultConfig());
    ~SimulatorProcess();
    bool Started() const { return port != 0; }
    quint16 Port() const { return port; }
    QString HostText() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

private:
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
};
