#pragma once
// The server module's settings file, read as the module reads it: comments, "key=value" lines for the
// download and upload folders and the password, and one station a line.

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

// Throws std::runtime_error when the file cannot be read.
TelsimConfig ReadTelsimConfig(const std::string& path);
TelsimConfig ParseTelsimConfig(const std::string& text);

} // namespace kelmo::telsim
