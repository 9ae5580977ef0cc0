#include "terminal/session/TTransferPace.h"

#include <algorithm>

namespace kelmo::terminal {

namespace {
// How finely the window is sampled: the stretch measured is at most this fraction of a window longer than one.
constexpr std::int64_t SamplesPerWindow = 32;
} // namespace

TTransferPace::TTransferPace(std::int64_t floorBytesPerSecond, std::int64_t windowMs)
    : floor(std::max<std::int64_t>(1, floorBytesPerSecond)), window(std::max<std::int64_t>(1, windowMs)) {}

bool TTransferPace::Note(std::int64_t elapsedMs, std::int64_t moved) {
    if (elapsedMs - samples.back().atMs >= std::max<std::int64_t>(1, window / SamplesPerWindow))
        samples.push_back({elapsedMs, moved});
    const std::int64_t windowStart = elapsedMs - window;
    while (samples.size() > 1 && samples[1].atMs <= windowStart)
        samples.pop_front();
    if (windowStart < 0)
        return true; // not a whole window yet
    // Measured from the latest sample at or before the window's start: a stretch a little longer than the window,
    // so the measure errs on the transfer's side.
    return (moved - samples.front().moved) * 1000 >= floor * window;
}

} // namespace kelmo::terminal
