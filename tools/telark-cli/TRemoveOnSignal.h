#pragma once
// A temporary file that an interrupted run must not leave behind. While one of these lives, SIGINT, SIGTERM and
// SIGHUP remove the file and then end the process by the same signal, as it would have ended without (so a shell
// sees the interruption). A signal the process was started ignoring (nohup, a background job) stays ignored.
//
// The handler does only what is safe in one: it removes a path copied beforehand and raises the signal again. One
// file at a time.

#include <filesystem>

namespace kelmo::terminal {

class TRemoveOnSignal {
public:
    explicit TRemoveOnSignal(const std::filesystem::path& file);
    ~TRemoveOnSignal();
    TRemoveOnSignal(const TRemoveOnSignal&) = delete;
    TRemoveOnSignal& operator=(const TRemoveOnSignal&) = delete;
};

} // namespace kelmo::terminal
