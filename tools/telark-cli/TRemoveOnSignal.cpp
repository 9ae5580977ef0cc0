/*
 * Removes a file when the process is ended by an interrupt, termination or hangup signal, and then
 * lets the signal end the process as before. The constructor copies the path into a fixed buffer
 * and installs the handler; the destructor restores the previous handlers and disarms. The buffer
 * and flag are shared by every instance, so a newer one replaces the path.
 */
#include "tools/telark-cli/TRemoveOnSignal.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kelmo::terminal {

namespace {

#ifdef SIGHUP
constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr std::array<int, 2> Signals = {SIGINT, SIGTERM};
#endif

// The path the handler removes, copied in before it is armed.
char pendingFile[4096];
// Set only after the path is fully copied, so the handler never unlinks a half-written name.
volatile std::sig_atomic_t armed = 0;

extern "C" void RemoveAndEnd(int signal) {
    if (armed != 0) {
#ifdef _WIN32
        std::remove(pendingFile);
#else
        ::unlink(pendingFile);
#endif
    }
    // The default action is restored and the signal raised again, so the process ends with that
    // signal's usual status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#ifndef _WIN32
// The handlers found at install time, put back by Restore.
std::array<struct sigaction, Signals.size()> previous{};

void Install() {
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        struct sigaction handler {};
        handler.sa_handler = RemoveAndEnd;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESTART;
        sigaction(Signals[i], nullptr, &previous[i]);
        // A signal the process ignores, for example under nohup, stays ignored.
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(Signals[i], &handler, nullptr);
    }
}

void Restore() {
    for (std::size_t i = 0; i < Signals.size(); ++i)
        sigaction(Signals[i], &previous[i], nullptr);
}
#else
void Install() {
    for (const int signal : Signals)
        std::signal(signal, RemoveAndEnd);
}
void Restore() {
    for (const int signal : Signals)
        std::signal(signal, SIG_DFL);
}
#endif

} // namespace

TRemoveOnSignal::TRemoveOnSignal(const std::filesystem::path& file) {
    const std::string path = file.string();
    // A path too long for the buffer is not armed rather than cut to another file's name.
    if (path.size() < sizeof pendingFile) {
        std::memcpy(pendingFile, path.c_str(), path.size() + 1);
        // The path includes its terminating NUL, copied by size() + 1.
        armed = 1;
    }
    Install();
}

TRemoveOnSignal::~TRemoveOnSignal() {
    Restore();
    // Disarmed after Restore, so a signal arriving in between still removes the file.
    armed = 0;
}

} // namespace kelmo::terminal
