#pragma once
// telark-cli's command line: the command, its arguments and options, range-checked.

#include "terminal/protocol/ControlProtocol.h"
#include "terminal/session/TTransferPace.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace kelmo::terminal {

// The longest a recording may run, and the longest a timeout or settling time may be.
inline constexpr int MaxRecordSeconds = 24 * 60 * 60;
inline constexpr int MaxWaitMs = 24 * 60 * 60 * 1000;
// A recording's cap: by default 64 MiB (hours of a busy station), at most what screendump replays (512 MiB).
inline constexpr int DefaultMaxRecordMiB = 64;
inline constexpr int MaxRecordMiB = 512;
// The highest floor a transfer's pace may be given (1 GiB a second).
inline constexpr int MaxMinRate = 1 << 30;

struct TCliOptions {
    QString host;
    QString command;
    QString station; // or the file name of get and put
    QString file;    // record's file
    QString folder = QStringLiteral(".");
    bool force = false;
    int seconds = 0;
    QString typed;
    bool mayAskPassword = false;
    int timeoutMs = DefaultBlockingTimeoutMs;
    int settleMs = 400;
    // The floor under a transfer's pace: at least this many bytes a second on average over every window.
    std::int64_t minRate = DefaultTransferFloorBytesPerSecond;
    int rateWindowSeconds = static_cast<int>(DefaultTransferWindowMs / 1000);
    // record: the largest recording, in MiB.
    int maxRecordMiB = DefaultMaxRecordMiB;
};

// The options of a command line (without the program name); nothing when it asked for the help, which is then
// printed. Throws base::UsageError for anything it does not understand or a value out of its range.
std::optional<TCliOptions> ParseCliOptions(const QStringList& arguments);

} // namespace kelmo::terminal
