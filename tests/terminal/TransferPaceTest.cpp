#include "terminal/session/TTransferPace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

using kelmo::terminal::TTransferPace;

namespace {
// The first time (in 50 ms steps, up to `horizonMs`) at which the pace says the transfer is too slow.
std::optional<std::int64_t> GivenUpAt(TTransferPace pace, const std::function<std::int64_t(std::int64_t)>& movedBy,
                                      std::int64_t horizonMs) {
    for (std::int64_t t = 0; t <= horizonMs; t += 50)
        if (!pace.Note(t, movedBy(t)))
            return t;
    return std::nullopt;
}
} // namespace

TEST(TransferPace, AnAverageBelowTheFloorForAWholeWindowEndsTheTransferAndNothingElseDoes) {
    constexpr std::int64_t Floor = 4096; // bytes a second
    constexpr std::int64_t Window = 30000;
    struct Case {
        const char* name;
        std::function<std::int64_t(std::int64_t)> movedBy; // bytes moved by a time (ms)
        std::optional<std::int64_t> givenUpFrom;           // not before this
        std::optional<std::int64_t> givenUpBy;             // nor after this
    };
    const Case cases[] = {
        {"steady at the floor", [](std::int64_t t) { return t * Floor / 1000; }, std::nullopt, std::nullopt},
        // A module that trickles 1 KB every 1.8 s: each piece comes soon, the whole would take weeks.
        {"1 KB every 1.8 s", [](std::int64_t t) { return (t / 1800 + 1) * 1024; }, Window, Window},
        {"nothing at all", [](std::int64_t) { return 0; }, Window, Window},
        // Bursts well above the floor on average, with long gaps between them, are a transfer that goes on.
        {"200 KB every 10 s", [](std::int64_t t) { return (t / 10000 + 1) * 200 * 1024; }, std::nullopt, std::nullopt},
        // Fast at first, then stalled: the stall is caught a window after it began, whatever came before.
        {"stalled after a fast start",
         [](std::int64_t t) { return std::min<std::int64_t>(t, 60000) * 100 * 1024 / 1000; }, 60000 + Window - 2000,
         60000 + Window},
    };
    for (const Case& c : cases) {
        const auto at = GivenUpAt(TTransferPace(Floor, Window), c.movedBy, 200000);
        ASSERT_EQ(at.has_value(), c.givenUpFrom.has_value()) << c.name;
        if (at) {
            EXPECT_GE(*at, *c.givenUpFrom) << c.name;
            EXPECT_LE(*at, *c.givenUpBy) << c.name;
        }
    }
}
