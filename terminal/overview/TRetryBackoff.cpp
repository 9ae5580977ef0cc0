/*
 * Computes how long to wait before a failed station is asked again, doubling from the base up to
 * the cap.
 */
#include "terminal/overview/TRetryBackoff.h"

#include <algorithm>

namespace kelmo::terminal {

std::int64_t TRetryBackoff::DelayMs(int failures) const {
    if (failures <= 0 || base <= 0)
        return 0;
    std::int64_t delay = base;
    for (int i = 1; i < failures && delay < cap; ++i)
        delay *= 2;
    // When the cap is below the base, the base is returned; with the defaults, six failures reach
    // 64000 and return 60000.
    return std::min(delay, std::max(cap, base));
}

} // namespace kelmo::terminal
