#pragma once
// What the station overview knows of one station: its list entry, its last screen and how it is doing.

#include "terminal/session/DisplayCells.h"

#include <QString>
#include <cstdint>
#include <string>

namespace kelmo::terminal {

enum class TTileCondition : std::uint8_t {
    Waiting,       // not asked yet (or waiting for its turn on the one connection)
    Connecting,    // its session is being set up
    Live,          // its screen follows the station
    Captured,      // its last screen was taken in turn; it shows that screen's age
    NeedsPassword, // the module wants a password the overview has not been given
    Refused,       // the module refused the station, its screen or the password given
    Lost,          // the station or the module went away
    Stopped,       // the overview stopped watching (the operator's connection closed)
};

struct TStationTile {
    std::string entry; // the station list entry, Windows-1250, as the module sent it
    std::string name;  // its label: the text before the first comma
    TTileCondition condition = TTileCondition::Waiting;
    QString reason; // why it is not live, as the tile shows it
    TDisplayCells cells{};
    bool hasScreen = false;
    std::uint8_t cursorColumn = 0;
    std::uint8_t cursorRow = 0;
    bool mazovia = false;
    // On the overview's clock (milliseconds since it started): the last screen, and when a failed station is asked
    // again.
    std::int64_t updatedAtMs = -1;
    std::int64_t retryAtMs = 0;
    int failures = 0;
    // Screens received, all told.
    std::uint64_t updates = 0;
};

// The station's label: the text of the entry before its first comma (the whole entry when it has none).
std::string StationName(const std::string& entry);

} // namespace kelmo::terminal
