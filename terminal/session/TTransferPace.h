#pragma once
// The floor under a transfer's pace. A transfer must move, over every stretch of `window`, at least floor x window
// bytes on average; one that falls below for a whole window is too slow and is given up. Unlike a floor per short
// period, this bounds the whole: a file of S bytes takes no longer than about S / floor plus one window, however
// the module spaces its bytes.
//
// Pure arithmetic on the times and byte counts it is told; the caller keeps the clock.

#include <cstdint>
#include <deque>

namespace kelmo::terminal {

// The floor a transfer keeps unless told otherwise: far below any network the module is reached over, far above a
// module that trickles a byte now and then.
inline constexpr std::int64_t DefaultTransferFloorBytesPerSecond = 4096;
inline constexpr std::int64_t DefaultTransferWindowMs = 30000;

class TTransferPace {
public:
    // floor in bytes a second (at least 1), window in milliseconds (at least 1).
    TTransferPace(std::int64_t floorBytesPerSecond, std::int64_t windowMs);

    // Notes that `moved` bytes have gone in all by `elapsedMs` since the transfer started (both never decrease).
    // False once the bytes moved over the last whole window fall short of the floor.
    bool Note(std::int64_t elapsedMs, std::int64_t moved);

    std::int64_t FloorBytesPerSecond() const { return floor; }
    std::int64_t WindowMs() const { return window; }

private:
    struct TSample {
        std::int64_t atMs;
        std::int64_t moved;
    };

    std::int64_t floor;
    std::int64_t window;
    // Samples at least window / SamplesPerWindow apart; the first is the latest at or before the window's start.
    std::deque<TSample> samples{TSample{0, 0}};
};

} // namespace kelmo::terminal
