/*
 * The owner's thread drives a single worker loop. Restart and Stop set flags under the mutex and
 * wake run(); AbortPass only raises the atomic flag that CheckAbort polls. run() waits for a
 * restart or a stop, runs DoWork with the latest pass number, and turns any exception into
 * PassFinished's kind and message. Several Restarts during one pass merge into one following pass
 * that carries the newest number.
 */
#include "netware/widgets/TRestartableThread.h"

#include "gui/Cp1250Codec.h"
#include "netware/NetWareErrors.h"

#include <exception>

namespace kelmo::netware {

TRestartableThread::TRestartableThread(QObject* parent) : QThread(parent) {}

TRestartableThread::~TRestartableThread() {
    Stop();
}

quint64 TRestartableThread::Restart() {
    quint64 number = 0;
    {
        std::lock_guard lock(mutex);
        // Cleared here rather than when the pass starts, so that an abort asked right after this
        // restart reaches the new pass.
        abortRequested = false;
        restartRequested = true;
        stopping = false;
        // Set at once, so PassRunning answers true even before the worker picks the pass up.
        passRunning = true;
        number = ++passNumber;
    }
    wake.notify_all();
    // start() runs only the first time or after Stop has let run() return; otherwise the notify
    // above wakes the waiting loop.
    if (!isRunning())
        start();
    return number;
}

void TRestartableThread::AbortPass() {
    abortRequested = true;
}

void TRestartableThread::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        restartRequested = false;
        abortRequested = true;
    }
    wake.notify_all();
    // Joins the thread, which blocks for as long as DoWork runs without reaching a CheckAbort.
    wait();
    std::lock_guard lock(mutex);
    // Cleared after the join because run() returns on stopping without clearing it.
    passRunning = false;
}

bool TRestartableThread::PassRunning() const {
    std::lock_guard lock(mutex);
    return passRunning;
}

bool TRestartableThread::CurrentPassAbandoned() {
    const auto* self = qobject_cast<const TRestartableThread*>(QThread::currentThread());
    // Stop also raises abortRequested, so a stopping thread counts as abandoned.
    return self && self->abortRequested.load();
}

void TRestartableThread::CheckAbort() const {
    if (abortRequested.load())
        throw PassAborted{};
}

void TRestartableThread::run() {
    for (;;) {
        quint64 pass = 0;
        {
            std::unique_lock lock(mutex);
            // The predicate also covers a notify that was sent before the wait began.
            wake.wait(lock, [this] { return restartRequested || stopping; });
            if (stopping)
                return;
            // Cleared before DoWork, so a Restart during the pass sets it again and queues the
            // next pass.
            restartRequested = false;
            pass = passNumber;
        }
        bool aborted = false;
        QString kind;
        QString failure;
        try {
            DoWork(pass);
        } catch (const PassAborted&) {
            aborted = true;
        } catch (const TNWException& error) {
            kind = QStringLiteral("TNWException");
            failure = gui::fromCp1250(error.what());
        } catch (const TNDSException& error) {
            kind = QStringLiteral("TNDSException");
            failure = gui::fromCp1250(error.what());
        } catch (const std::exception& error) {
            kind = QStringLiteral("Exception");
            failure = gui::fromCp1250(error.what());
        } catch (...) {
            kind = QStringLiteral("Exception");
            failure = QStringLiteral("unknown error");
        }
        {
            std::lock_guard lock(mutex);
            // A Restart during the pass keeps passRunning true for the pass it queued.
            if (!restartRequested)
                passRunning = false;
        }
        emit PassFinished(pass, aborted, kind, failure);
    }
}

} // namespace kelmo::netware
