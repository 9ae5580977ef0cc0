#pragma once
// telark-cli's command line: the command, its arguments and options, range-checked.

#include "terminal/protocol/ControlProtocol.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kelmo::terminal {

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
    bool json = false; // overview: JSON instead of text
};

// The longest a recording may run, and the longest a timeout or settling time may be.
inline constexpr int MaxRecordSeconds = 24 * 60 * 60;
inline constexpr int MaxWaitMs = 24 * 60 * 60 * 1000;

// The options of a command line (without the program name); nothing when it asked for the help, which is then
// printed. Throws base::UsageError for anything it does not understand or a value out of its range.
std::optional<TCliOptions> ParseCliOptions(const QStringList& arguments);

} // namespace kelmo::terminal
