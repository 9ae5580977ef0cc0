/*
 * Computes the figures a progress display shows from byte counts and elapsed time, in 64-bit
 * arithmetic.
 */
#include "terminal/protocol/TransferProgress.h"

namespace kelmo::terminal {

namespace {
constexpr std::int64_t Kilobyte = 1024;
constexpr std::int64_t Hundred = 100;
} // namespace

std::string SizeInKilobytes(std::int64_t size) {
    // Integer division, then one added: 0 bytes gives "1 KB", and 1024 bytes gives "2 KB".
    return std::to_string(size / Kilobyte + 1) + " KB";
}

int ProgressPercent(std::int64_t transferred, std::int64_t size) {
    // This guard also keeps the division below from dividing by zero.
    if (size <= 0)
        return static_cast<int>(Hundred);
    return static_cast<int>(transferred * Hundred / size);
}

std::optional<double> EstimatedSecondsLeft(double elapsedSeconds, std::int64_t transferred, std::int64_t size) {
    if (transferred <= 0 || elapsedSeconds <= EstimateAfterSeconds)
        return std::nullopt;
    // The total time is projected from the rate so far, and the time already spent is subtracted:
    // 10 s for 250 of 1000 bytes gives 40 - 10 = 30 s.
    return elapsedSeconds * static_cast<double>(size) / static_cast<double>(transferred) - elapsedSeconds;
}

} // namespace kelmo::terminal
