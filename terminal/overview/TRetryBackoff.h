#pragma once
// How long a station that failed is left alone before it is asked again: the first wait is the base, and every
// further failure in a row doubles it, up to the cap.

#include <cstdint>

namespace kelmo::terminal {

class TRetryBackoff {
public:
    TRetryBackoff(std::int64_t baseMs = 2000, std::int64_t capMs = 60000) : base(baseMs), cap(capMs) {}

    // The wait after the given number of failures in a row (0 or fewer: none).
    std::int64_t DelayMs(int failures) const;

private:
    std::int64_t base;
    std::int64_t cap;
};

} // namespace kelmo::terminal
