#pragma once
// The server module's settings file as the simulator uses it: the download and upload folders, the password
// and the valid stations, read by the configuration program's own reader (config/TerminalSettings.h).

#include <string>
#include <vector>

namespace kelmo::telsim {

struct TSimStationConfig {
    std::string network;     // hexadecimal, as written
    std::string node;        // hexadecimal, as written
    std::string description; // the rest of the line, commas included
};

struct TelsimConfig {
    std::string download;
    std::string upload;
    std::string password;
    std::vector<TSimStationConfig> stations;
};

// Throws std::runtime_error (config::EConfigError) when the file cannot be read.
TelsimConfig ReadTelsimConfig(const std::string& path);
TelsimConfig ParseTelsimConfig(const std::string& text);

} // namespace kelmo::telsim
