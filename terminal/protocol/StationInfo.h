#pragma once
// The comma-separated station information text the server module sends for the station in session.

#include <string>
#include <string_view>

namespace kelmo::terminal {

struct TStationInfo {
    std::string user;
    std::string program;
    std::string memory; // with " KB" appended
    std::string dosVersion;
    bool launcherLoaded = false; // a task switcher is loaded
    std::string cpu;
};

TStationInfo ParseStationInfo(std::string_view text);

} // namespace kelmo::terminal
