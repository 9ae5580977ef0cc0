#pragma once
// A worker thread that runs one pass of work each time it is restarted and sleeps in between. The owner
// (on its own thread) restarts it, asks a running pass to end, and stops it for good; a pass learns of an
// abort at its next CheckAbort(). A pass that fails ends: its failure is reported with PassFinished and
// the thread waits for the next restart. Results reach the owner through signals, which Qt queues to
// the owner's thread.

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kelmo::netware {

// Thrown by CheckAbort() to leave a pass the owner abandoned; the thread catches it.
struct PassAborted {};

class TRestartableThread : public QThread {
    Q_OBJECT
public:
    explicit TRestartableThread(QObject* parent = nullptr);
    // Stops and joins the thread.
    ~TRestartableThread() override;

    // Starts a pass (the thread itself the first time). Restarting during a pass runs another pass
    // after it. Answers the new pass's number.
    quint64 Restart();
    // Asks the running pass to end at its next check.
    void AbortPass();
    // Ends the thread: the running pass is aborted and the call waits until the thread has left.
    void Stop();
    // Whether a pass runs or is about to.
    bool PassRunning() const;
    // On a worker thread: whether its owner abandoned the running pass or stops the thread, so that a slow
    // step may end early. False on any other thread.
    static bool CurrentPassAbandoned();

signals:
    // A pass ended. A failed pass names the kind of error that ended it and its message; both are empty
    // when it ran through or was aborted.
    void PassFinished(quint64 pass, bool aborted, const QString& failureKind, const QString& failure);

protected:
    // One pass; runs on the worker thread.
    virtual void DoWork(quint64 pass) = 0;
    // Raises PassAborted when the owner abandoned the pass or stops the thread.
    void CheckAbort() const;
    bool AbortRequested() const { return abortRequested.load(); }

private:
    void run() override;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool restartRequested = false;
    bool stopping = false;
    bool passRunning = false;
    quint64 passNumber = 0;
    std::atomic<bool> abortRequested{false};
};

} // namespace kelmo::netware
