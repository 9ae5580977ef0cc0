/*
 * Reads and writes the terminal server's settings file. ParseTerminalSettings splits the text into
 * lines and sends lines with "=" to the three known settings. It sends comma lines to station
 * parsing, and keeps every other line as a verbatim TTerminalLine in file order.
 * FormatTerminalSettings runs CheckTerminalSettings first, then writes a fixed comment header, the
 * three settings and each line entry in order. Stations and SetStations let the station list be
 * edited while verbatim lines keep their places. Reading goes through ReadFileBytes and writing
 * through WriteFileAtomically.
 */
#include "config/TerminalSettings.h"

#include "base/AtomicFile.h"
#include "base/Cp1250Text.h"
#include "base/Trim.h"
#include "config/ConfigError.h"
#include "config/FieldText.h"
#include "config/FileBytes.h"

namespace kelmo::config {

namespace {

constexpr std::string_view LineEnd = "\r\n";

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Reads a "key=value" line into its setting; false when the key names none of them.
bool ReadSetting(TTerminalSettings& settings, std::string_view line) {
    // The key is compared in upper case, so "Download=" matches, while the value keeps its case
    // from the text after the first "=". The caller passes only lines that contain "=".
    const std::string_view trimmed = base::TrimControls(line);
    const std::string key = base::UpperCase(trimmed);
    const std::string value(trimmed.substr(trimmed.find('=') + 1));
    // If a key appears more than once, the later line wins and the earlier one is not kept. A key
    // that matches none of the three returns false, and the caller keeps the line verbatim.
    if (key.starts_with("DOWNLOAD"))
        settings.download = value;
    else if (key.starts_with("UPLOAD"))
        settings.upload = value;
    else if (key.starts_with("PASSWORD"))
        settings.password = value;
    else
        return false;
    return true;
}

void KeepVerbatim(TTerminalSettings& settings, std::string_view line) {
    TTerminalLine kept;
    kept.isStation = false;
    kept.verbatim = line;
    settings.lines.push_back(std::move(kept));
}

} // namespace

std::string TTerminalStation::Address() const {
    return PadHex(network, NetworkDigits) + "," + PadHex(node, NodeDigits);
}

std::vector<TTerminalStation> TTerminalSettings::Stations() const {
    std::vector<TTerminalStation> stations;
    for (const TTerminalLine& line : lines)
        if (line.isStation)
            stations.push_back(line.station);
    return stations;
}

// Walks the old lines. Verbatim lines stay in place and each old station slot takes the next new
// station; old slots left over are dropped. For [S, V, S], one new station X gives [X, V], and [A,
// B, C] gives [A, V, B, C]. The old lines are moved out, so lines is replaced only at the end.
void TTerminalSettings::SetStations(const std::vector<TTerminalStation>& stations) {
    std::vector<TTerminalLine> result;
    std::size_t next = 0;
    for (TTerminalLine& line : lines) {
        if (!line.isStation)
            result.push_back(std::move(line));
        else if (next < stations.size())
            result.push_back(TTerminalLine{true, stations[next++], {}});
    }
    for (; next < stations.size(); ++next)
        result.push_back(TTerminalLine{true, stations[next], {}});
    lines = std::move(result);
}

bool IsHexNumber(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits)
        return false;
    for (const char c : text)
        if (!IsHexDigit(c))
            return false;
    return true;
}

// ("1A", 8) gives "0000001A".
std::string PadHex(std::string_view text, std::size_t digits) {
    std::string padded(text);
    if (padded.size() < digits)
        padded.insert(0, digits - padded.size(), '0');
    return padded;
}

// The "=" check comes first, then the line break check, then the general field text check.
std::string StationDescriptionProblem(std::string_view description) {
    if (description.find('=') != std::string_view::npos)
        return "Opis stacji nie może zawierać znaku \"=\".";
    if (description.find_first_of("\r\n") != std::string_view::npos)
        return "Opis stacji nie może zawierać końca wiersza.";
    return FieldTextMessage("Opis", CheckFieldText(description));
}

// The third field is skipped, and the description is everything after the third comma, with its
// commas and untrimmed. "1A,C0FFEE,1,Room, 2" gives network "1A", node "C0FFEE" and description
// "Room, 2". With only two fields the description is empty. On false, station is left untouched.
bool ParseStationLine(std::string_view line, TTerminalStation& station) {
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos)
        return false;
    const std::size_t second = line.find(',', first + 1);
    const std::string_view network = base::TrimControls(line.substr(0, first));
    const std::string_view node = base::TrimControls(
        line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (!IsHexNumber(network, NetworkDigits) || !IsHexNumber(node, NodeDigits))
        return false;
    const std::size_t third = second == std::string_view::npos ? second : line.find(',', second + 1);
    station.network = network;
    station.node = node;
    station.description = third == std::string_view::npos ? std::string() : std::string(line.substr(third + 1));
    return true;
}

TTerminalSettings ParseTerminalSettings(std::string_view text) {
    TTerminalSettings settings;
    std::size_t start = 0;
    // Lines are split at LF and a trailing CR is removed. A last line with no LF is still read,
    // and text that ends in LF yields no empty line after it. An empty line in the middle has no
    // comma, so it is kept verbatim.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Comment lines are dropped; FormatTerminalSettings writes its own two comment lines in
        // their place.
        if (line.starts_with(';'))
            continue;
        // A line holding "=" never becomes a station, which is why a description may not contain
        // "=".
        if (line.find('=') != std::string_view::npos) {
            if (!ReadSetting(settings, line))
                KeepVerbatim(settings, line);
            continue;
        }
        TTerminalLine station;
        if (ParseStationLine(line, station.station))
            settings.lines.push_back(std::move(station));
        else
            KeepVerbatim(settings, line);
    }
    return settings;
}

void CheckTerminalSettings(const TTerminalSettings& settings) {
    // A line break inside a value would split it into extra lines when the file is read back.
    auto oneLine = [](std::string_view value, const char* what) {
        if (value.find_first_of("\r\n") != std::string_view::npos)
            throw EConfigError(std::string(what) + ": znak końca wiersza w wartości");
    };
    oneLine(settings.download, "download");
    oneLine(settings.upload, "upload");
    oneLine(settings.password, "password");
    for (const TTerminalLine& entry : settings.lines) {
        if (!entry.isStation) {
            oneLine(entry.verbatim, "wiersz");
            continue;
        }
        if (!IsHexNumber(entry.station.network, NetworkDigits) || !IsHexNumber(entry.station.node, NodeDigits))
            throw EConfigError("Błędny adres stacji: " + entry.station.network + "," + entry.station.node);
        if (const std::string problem = StationDescriptionProblem(entry.station.description); !problem.empty())
            throw EConfigError(entry.station.Address() + ": " + problem);
    }
}

std::string FormatTerminalSettings(const TTerminalSettings& settings) {
    CheckTerminalSettings(settings);
    std::string text;
    auto line = [&text](std::string_view content) {
        text += content;
        text += LineEnd;
    };
    line("; Konfiguracja Morvane");
    line(";");
    line("download=" + settings.download);
    line("upload=" + settings.upload);
    line("password=" + settings.password);
    for (const TTerminalLine& entry : settings.lines) {
        if (entry.isStation)
            line(entry.station.Address() + ",1," + entry.station.description);
        else
            line(entry.verbatim);
    }
    // The size is checked on the fully built text, CR LF pairs included.
    if (text.size() > MaxConfigFileBytes)
        throw EConfigError(std::string(TerminalSettingsFileName) + ": więcej niż " +
                           std::to_string(MaxConfigFileBytes) + " bajtów");
    return text;
}

TTerminalSettings ReadTerminalSettingsFile(const std::string& path) {
    return ParseTerminalSettings(ReadFileBytes(path));
}

void WriteTerminalSettingsFile(const std::string& path, const TTerminalSettings& settings) {
    base::WriteFileAtomically(path, FormatTerminalSettings(settings));
}

} // namespace kelmo::config
