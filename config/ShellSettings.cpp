#include "config/ShellSettings.h"

#include "config/ConfigError.h"

namespace kelmo::config {

namespace {

constexpr std::string_view SwitcherPrefix = "/D-";

std::uint8_t Bit(bool on) {
    return on ? 1 : 0;
}

void AddLine(std::vector<std::string>& lines, std::string_view name, const std::string& text) {
    if (!text.empty())
        lines.push_back(std::string(name) + "=" + text);
}

} // namespace

TShellSettings SettingsFromFile(const ShellConfigFile& file) {
    const ShellOptions& o = file.options;
    if (o[soEmulationOn] != 0 && o[soEmulationCodePage] >= EmulationNames.size())
        throw EConfigError("Nieznana emulacja polskich liter w pliku konfiguracji");
    TShellSettings s;
    s.leftAlt = o[soLeftAlt] != 0;
    s.showLoginScript = o[soShowLoginScript] != 0;
    s.graphicFrames = o[soGraphicFrames] != 0;
    s.noMasterEnvironment = o[soNoMasterEnvironment] != 0;
    s.loadResponder = o[soLoadResponder] != 0;
    s.minimalVersion = o[soFullVersion] == 0;
    s.emulation = o[soEmulationOn] == 0 ? 0 : o[soEmulationCodePage];

    s.binderyLogin = LineValue(file.lines, "NDS").empty();
    s.loginServer = LineValue(file.lines, "DSERVER");
    s.batchPath = LineValue(file.lines, "BPATH");
    s.defaultDirectory = LineValue(file.lines, "DEFDIR");
    s.switcherDirectory = LineValue(file.lines, "ALC");
    if (s.switcherDirectory.starts_with(SwitcherPrefix))
        s.switcherDirectory.erase(0, SwitcherPrefix.size());
    const std::string history = LineValue(file.lines, "AHISTORY");
    s.history = !history.empty();
    s.historyPath = history == "1" ? std::string() : history;
    return s;
}

ShellConfigFile FileFromSettings(const TShellSettings& s) {
    ShellConfigFile file;
    ShellOptions& o = file.options;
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
        file.lines.emplace_back("NDS=1");
    AddLine(file.lines, "DSERVER", s.loginServer);
    AddLine(file.lines, "BPATH", s.batchPath);
    AddLine(file.lines, "DEFDIR", s.defaultDirectory);
    if (!s.switcherDirectory.empty())
        file.lines.push_back("ALC=" + std::string(SwitcherPrefix) + s.switcherDirectory);
    if (s.history)
        file.lines.push_back(s.historyPath.empty() ? std::string("AHISTORY=1") : "AHISTORY=" + s.historyPath);
    return file;
}

TShellSettings ReadShellSettings(const std::string& path) {
    ShellConfigFile file;
    ReadShellConfig(path, file.options, file.lines);
    return SettingsFromFile(file);
}

void WriteShellSettings(const std::string& path, const TShellSettings& settings) {
    const ShellConfigFile file = FileFromSettings(settings);
    WriteShellConfig(path, file.options, file.lines);
}

} // namespace kelmo::config
