/*
 * Turns the settings returned by the configuration program's reader into the simulator's own
 * configuration; parsing text and reading a file share one conversion.
 */
#include "tools/telsim/TelsimConfig.h"

#include "config/TerminalSettings.h"

namespace kelmo::telsim {

namespace {
// Stations keep the reader's order, and TelsimServer uses that order as each station's index.
TelsimConfig FromSettings(const config::TTerminalSettings& settings) {
    TelsimConfig result;
    result.download = settings.download;
    result.upload = settings.upload;
    result.password = settings.password;
    for (const config::TTerminalStation& station : settings.Stations())
        result.stations.push_back({station.network, station.node, station.description});
    return result;
}
} // namespace

TelsimConfig ParseTelsimConfig(const std::string& text) {
    return FromSettings(config::ParseTerminalSettings(text));
}

TelsimConfig ReadTelsimConfig(const std::string& path) {
    return FromSettings(config::ReadTerminalSettingsFile(path));
}

} // namespace kelmo::telsim
