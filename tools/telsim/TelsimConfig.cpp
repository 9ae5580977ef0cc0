#include "tools/telsim/TelsimConfig.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelmo::telsim {

namespace {
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void ReadSetting(TelsimConfig& config, const std::string& line) {
    const std::string trimmed = Trim(line);
    const std::string key = Upper(trimmed);
    const std::string value = trimmed.substr(trimmed.find('=') + 1);
    if (key.starts_with("DOWNLOAD"))
        config.download = value;
    else if (key.starts_with("UPLOAD"))
        config.upload = value;
    else if (key.starts_with("PASSWORD"))
        config.password = value;
}

void ReadStation(TelsimConfig& config, const std::string& line) {
    const auto first = line.find(',');
    if (first == std::string::npos)
        return;
    const auto second = line.find(',', first + 1);
    if (second == std::string::npos)
        return;
    const auto third = line.find(',', second + 1);
    TSimStationConfig station;
    station.network = Trim(line.substr(0, first));
    station.node = Trim(line.substr(first + 1, second - first - 1));
    station.description = third == std::string::npos ? std::string() : line.substr(third + 1);
    config.stations.push_back(std::move(station));
}
} // namespace

TelsimConfig ParseTelsimConfig(const std::string& text) {
    TelsimConfig config;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (Trim(line).empty() || line.starts_with(";"))
            continue;
        if (line.find('=') != std::string::npos)
            ReadSetting(config, line);
        else
            ReadStation(config, line);
    }
    return config;
}

TelsimConfig ReadTelsimConfig(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return ParseTelsimConfig(text.str());
}

} // namespace kelmo::telsim
