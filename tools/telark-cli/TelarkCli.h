#pragma once
// telark-cli: server information, the station list and a station's screen as text, for scripts and
// monitoring, on the same connection and session classes as the terminal program.

#include <QStringList>

namespace kelmo::terminal {

// Exit codes; a usage error is ExitUsage (2), told by base::RunTool.
enum TCliExit { cliOk = 0, cliRefused = 1, cliConnectionError = 2 };

// arguments without the program name. Throws base::UsageError for a command line it does not understand.
int RunTelarkCli(const QStringList& arguments);

} // namespace kelmo::terminal
