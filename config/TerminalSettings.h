#pragma once
// telsrv.cfg, the remote terminal server module's settings: the download and upload folders, the access
// password and the stations that may be taken over, one a line ("network,node,1,description"). Lines that
// are neither a setting nor a valid station are kept as they stand, so that saving never loses them.

#include <string>
#include <string_view>
#include <vector>

namespace kelmo::config {

inline constexpr const char* TerminalSettingsFileName = "telsrv.cfg";
inline constexpr std::size_t NetworkDigits = 8;
inline constexpr std::size_t NodeDigits = 12;
// The longest description a station may be given. The server module lists a station to the terminal as one
// counted string of at most 1024 bytes: the description, a comma, the 8-digit network number, a colon and the
// 12-digit node number; a longer description would cut the address off.
inline constexpr std::size_t MaxStationDescription = 1024 - (1 + NetworkDigits + 1 + NodeDigits);

struct TTerminalStation {
    std::string network;     // hexadecimal, at most 8 digits
    std::string node;        // hexadecimal, at most 12 digits
    std::string description; // the rest of the line, commas included

    // "network,node" as the station list shows it, both padded with leading zeros.
    std::string Address() const;
    bool operator==(const TTerminalStation&) const = default;
};

// One line of the station part: a station, or a line kept verbatim.
struct TTerminalLine {
    bool isStation = true;
    TTerminalStation station;
    std::string verbatim;

    bool operator==(const TTerminalLine&) const = default;
};

struct TTerminalSettings {
    std::string download;
    std::string upload;
    std::string password;
    std::vector<TTerminalLine> lines; // file order

    std::vector<TTerminalStation> Stations() const;
    // Puts the stations in the places of the old ones, in order, so that lines kept verbatim stay where
    // they were; stations beyond the old count are appended.
    void SetStations(const std::vector<TTerminalStation>& stations);
    bool operator==(const TTerminalSettings&) const = default;
};

// True for 1 to maxDigits hexadecimal digits.
bool IsHexNumber(std::string_view text, std::size_t maxDigits);
// Hexadecimal text padded with leading zeros to digits characters (longer text is left as it is).
std::string PadHex(std::string_view text, std::size_t digits);
// Why a station's description cannot be written in its line, empty when it can: a "=" would make the line
// read back as a setting line, a line break would end it.
std::string StationDescriptionProblem(std::string_view description);
// A station from its line, or false when the line is not a valid station.
bool ParseStationLine(std::string_view line, TTerminalStation& station);

// Parses the text of a file (lines end in CR LF or LF). Never fails.
TTerminalSettings ParseTerminalSettings(std::string_view text);
// Throws EConfigError when a value holds a line break, a station's address is not hexadecimal, a station's
// description cannot be written (StationDescriptionProblem) or the file would be larger than a reader takes
// (MaxConfigFileBytes).
void CheckTerminalSettings(const TTerminalSettings& settings);
// The file's text (checked first): two comment lines, the three settings, then the station part, CR LF after each line.
std::string FormatTerminalSettings(const TTerminalSettings& settings);

// Reads a file by its host path; throws EConfigError when it cannot be read.
TTerminalSettings ReadTerminalSettingsFile(const std::string& path);
// Writes it complete or not at all; throws std::system_error.
void WriteTerminalSettingsFile(const std::string& path, const TTerminalSettings& settings);

} // namespace kelmo::config
