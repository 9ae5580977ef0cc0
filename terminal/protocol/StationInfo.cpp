#include "terminal/protocol/StationInfo.h"

#include "terminal/protocol/TextWords.h"

namespace kelmo::terminal {

TStationInfo ParseStationInfo(std::string_view text) {
    std::string full(text);
    // Nobody logged in leaves the first field empty, and ExtractWord would skip it.
    if (!full.empty() && full.front() == ',')
        full.insert(0, "NIE-ZALOGOWANY");
    TStationInfo info;
    info.user = ExtractWord(1, full, ",");
    info.program = ExtractWord(2, full, ",");
    info.memory = ExtractWord(3, full, ",") + " KB";
    info.dosVersion = ExtractWord(4, full, ",");
    info.launcherLoaded = ExtractWord(5, full, ",") != "0";
    info.cpu = ExtractWord(6, full, ",");
    return info;
}

} // namespace kelmo::terminal
