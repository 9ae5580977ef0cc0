#pragma once
// telark-cli's overview: every station's screen once, in turn over the one connection (select, one full screen,
// end, next), printed as text or as JSON, for scripts and monitoring. It watches only: no key, no keyboard lock,
// no control asked for.

namespace kelmo::terminal {

class TControlConnection;
class TCliSessionUi;
struct TCliOptions;

// Prints the overview of the stations the module lists; the exit code (TCliExit): 0 every station's screen was
// taken, 1 some station gave none (each is told why), 2 the connection failed (what was taken is printed first).
int PrintOverview(TControlConnection& connection, TCliSessionUi& ui, const TCliOptions& options);

} // namespace kelmo::terminal
