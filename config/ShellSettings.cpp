/*
 * Converts in both directions between the configuration window's values (TShellSettings) and the
 * shell configuration file's option bytes and setting lines, and wraps file reading, writing and
 * formatting around that conversion. SettingsFromFile takes the checkboxes and the emulation from
 * option bytes and the text fields from lines looked up by name. FileFromSettings rebuilds every
 * option byte and writes only the lines that carry a value. Reading runs ReadShellConfig and then
 * SettingsFromFile; writing and formatting both run FileFromSettings first, so they produce the
 * same option bytes and lines.
 */
#include "config/ShellSettings.h"

#include "config/ConfigError.h"

namespace kelmo::config {

namespace {

std::uint8_t Bit(bool on) {
    return on ? 1 : 0;
}

// The setting's name: what its line holds before the "=".
std::string_view NameOf(std::string_view line) {
    // With no "=", find gives npos and the whole line is the name: "NDS=1" gives "NDS", and
    // "ALC=/D-" gives "ALC".
    return line.substr(0, line.find('='));
}

// What a line holds after its name and "=" before the value ("/D-" for the switcher's line).
std::string_view ValuePrefixOf(std::string_view line) {
    // For "DSERVER=" the prefix is empty, and for "ALC=/D-" it is "/D-"; with no "=", npos + 1
    // wraps to 0 and the whole line is returned.
    return line.substr(line.find('=') + 1);
}

// The prefix is removed only when the value starts with it, so "/D-C:\TMP" gives "C:\TMP", while a
// value without "/D-" is kept whole.
std::string ValueOf(const std::vector<std::string>& lines, std::string_view line) {
    std::string value = LineValue(lines, NameOf(line));
    if (value.starts_with(ValuePrefixOf(line)))
        value.erase(0, ValuePrefixOf(line).size());
    return value;
}

// An empty field writes no line at all.
void AddLine(std::vector<std::string>& lines, std::string_view line, const std::string& text) {
    if (!text.empty())
        lines.push_back(std::string(line) + text);
}

} // namespace

TShellSettings SettingsFromFile(const ShellConfigFile& file) {
    const ShellOptions& o = file.options;
    // The code page byte is checked only when emulation is on: on with code page 7 throws, while
    // off with any code page reads as emulation 0.
    if (o[soEmulationOn] != 0 && o[soEmulationCodePage] >= EmulationNames.size())
        throw EConfigError(std::string(DamagedShellConfigText) + ": nieznana emulacja polskich liter " +
                           std::to_string(o[soEmulationCodePage]));
    TShellSettings s;
    s.leftAlt = o[soLeftAlt] != 0;
    s.showLoginScript = o[soShowLoginScript] != 0;
    s.graphicFrames = o[soGraphicFrames] != 0;
    s.noMasterEnvironment = o[soNoMasterEnvironment] != 0;
    s.loadResponder = o[soLoadResponder] != 0;
    s.minimalVersion = o[soFullVersion] == 0;
    s.emulation = o[soEmulationOn] == 0 ? 0 : o[soEmulationCodePage];

    // Bindery login is on when the NDS name has no value; FileFromSettings writes the whole
    // "NDS=1" line only when bindery login is off.
    s.binderyLogin = LineValue(file.lines, NameOf(ShellLine::Nds)).empty();
    s.loginServer = ValueOf(file.lines, ShellLine::LoginServer);
    s.batchPath = ValueOf(file.lines, ShellLine::BatchPath);
    s.defaultDirectory = ValueOf(file.lines, ShellLine::DefaultDirectory);
    s.switcherDirectory = ValueOf(file.lines, ShellLine::Switcher);
    // Any value turns history on, and "1" means there is no path: "AHISTORY=1" gives history with
    // an empty path, and "AHISTORY=C:\H" gives the path "C:\H".
    const std::string history = LineValue(file.lines, NameOf(ShellLine::History));
    s.history = !history.empty();
    s.historyPath = history == "1" ? std::string() : history;
    return s;
}

ShellConfigFile FileFromSettings(const TShellSettings& s) {
    ShellConfigFile file;
    ShellOptions& o = file.options;
    // Out-of-range indices such as -1 or 5 become 0, which turns emulation off and stores code
    // page byte 0.
    const int emulation = s.emulation >= 0 && s.emulation < static_cast<int>(EmulationNames.size()) ? s.emulation : 0;
    o[soEmulationOn] = Bit(emulation != 0);
    o[soShowLoginScript] = Bit(s.showLoginScript);
    o[soGraphicFrames] = Bit(s.graphicFrames);
    o[soNoMasterEnvironment] = Bit(s.noMasterEnvironment);
    o[soFullVersion] = Bit(!s.minimalVersion);
    o[soLoadResponder] = Bit(s.loadResponder);
    o[soLeftAlt] = Bit(s.leftAlt);
    o[soEmulationCodePage] = static_cast<std::uint8_t>(emulation);

    if (!s.binderyLogin)
        file.lines.emplace_back(ShellLine::Nds);
    AddLine(file.lines, ShellLine::LoginServer, s.loginServer);
    AddLine(file.lines, ShellLine::BatchPath, s.batchPath);
    AddLine(file.lines, ShellLine::DefaultDirectory, s.defaultDirectory);
    AddLine(file.lines, ShellLine::Switcher, s.switcherDirectory);
    // An empty path is written as "AHISTORY=1" so that history still reads back as on.
    if (s.history)
        file.lines.emplace_back(s.historyPath.empty() ? std::string(ShellLine::HistoryWithoutPath)
                                                      : std::string(ShellLine::History) + s.historyPath);
    return file;
}

TShellSettings ReadShellSettings(const std::string& path) {
    ShellConfigFile file;
    ReadShellConfig(path, file.options, file.lines);
    // Only errors from the conversion get the path put in front of them; errors thrown by
    // ReadShellConfig pass through unchanged.
    try {
        return SettingsFromFile(file);
    } catch (const EConfigError& e) {
        throw EConfigError(path + ": " + e.what());
    }
}

void WriteShellSettings(const std::string& path, const TShellSettings& settings) {
    const ShellConfigFile file = FileFromSettings(settings);
    WriteShellConfig(path, file.options, file.lines);
}

std::string FormatShellSettings(const TShellSettings& settings) {
    const ShellConfigFile file = FileFromSettings(settings);
    return FormatShellConfig(file.options, file.lines);
}

} // namespace kelmo::config
