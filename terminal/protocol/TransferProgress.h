#pragma once
// The figures a transfer's progress is shown with. Sizes are 64-bit so that percentages of large files
// do not overflow.

#include <cstdint>
#include <optional>
#include <string>

namespace kelmo::terminal {

// "%d KB" with size div 1024 + 1, as the size of a file to send is shown (an empty file is 1 KB).
std::string SizeInKilobytes(std::int64_t size);

// transferred x 100 div size; 100 for an empty transfer.
int ProgressPercent(std::int64_t transferred, std::int64_t size);

// The estimate appears once some bytes went and a little time passed, so that a first fast block does not
// promise too much.
inline constexpr double EstimateAfterSeconds = 0.00003 * 24 * 60 * 60;

// Seconds still to go: elapsed x size / transferred - elapsed; nothing while no estimate is shown.
std::optional<double> EstimatedSecondsLeft(double elapsedSeconds, std::int64_t transferred, std::int64_t size);

// A size announced by the module that a download may accept: not negative.
inline bool IsAcceptableAnnouncedSize(std::int32_t size) {
    return size >= 0;
}

} // namespace kelmo::terminal
