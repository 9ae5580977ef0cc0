/*
 * Cuts a station list entry down to its label; when there is no comma, npos keeps the whole entry.
 */
#include "terminal/overview/TStationTile.h"

namespace kelmo::terminal {

std::string StationName(const std::string& entry) {
    return entry.substr(0, entry.find(','));
}

} // namespace kelmo::terminal
