#pragma once
// telark-cli: server information, the station list and a station's screen as text, for scripts and
// monitoring, on the same connection and session classes as the terminal program.

#include <QStringList>

namespace kelmo::terminal {

enum TCliExit { cliOk = 0, cliRefused = 1, cliConnectionError = 2, cliUsage = 3 };

// arguments without the program name.
int RunTelarkCli(const QStringList& arguments);

} // namespace kelmo::terminal
