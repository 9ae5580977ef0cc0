#pragma once
// A temporary file that an interrupted run must not leave behind. While one of these lives, SIGINT, SIGTERM and
// SIGHUP remove the file and then end the process by the same signal, as it would have ended without (so a shell
// sees the interruption). A signal the process was started ignoring (nohup, a background job) stays ignored.
//
// The handler does only what is safe in one: it removes a path copied beforehand and raises the signal again. One
// file at a time.

#include <filesystem>

namespace kelmo::terminal {

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, until a TRemoveOnSignal is armed: a signal that comes
// between a temporary file's making and the arming of its removal waits for the arming, and then removes the file.
// Made before the file, it closes that gap. (Nothing is held on Windows, which has no signal masks.)
class THeldSignals {
public:
    THeldSignals();
    ~THeldSignals();
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;
};

class TRemoveOnSignal {
public:
    // Arms the removal, and lets any signal held by a THeldSignals through.
    explicit TRemoveOnSignal(const std::filesystem::path& file);
    ~TRemoveOnSignal();
    TRemoveOnSignal(const TRemoveOnSignal&) = delete;
    TRemoveOnSignal& operator=(const TRemoveOnSignal&) = delete;
};

} // namespace kelmo::terminal
