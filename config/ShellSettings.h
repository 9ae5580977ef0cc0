#pragma once
// What the configuration window's controls show of VELDAR.CFG, and the mapping both ways between those
// values and the file's option bytes and setting lines.

#include "config/ShellConfig.h"

#include <array>
#include <string>
#include <string_view>

namespace kelmo::config {

// The entries of the emulation list, in order: their index is the emulation code page id.
inline constexpr std::array<std::string_view, 5> EmulationNames = {"Bez emulacji", "Mazovia", "Latin2 (852)",
                                                                   "Windows 1250", "Iso Latin2"};
inline constexpr int EmulationLatin2 = 2;

// How the setting lines of the texts start; a line holds at most ShellLineLimit characters with its start.
namespace ShellLine {
inline constexpr std::string_view Nds = "NDS=1";
inline constexpr std::string_view LoginServer = "DSERVER=";
inline constexpr std::string_view BatchPath = "BPATH=";
inline constexpr std::string_view DefaultDirectory = "DEFDIR=";
inline constexpr std::string_view Switcher = "ALC=/D-"; // the program switcher's work files
inline constexpr std::string_view History = "AHISTORY=";
inline constexpr std::string_view HistoryWithoutPath = "AHISTORY=1";
} // namespace ShellLine

// The values shown before any file was read.
struct TShellSettings {
    int emulation = EmulationLatin2;     // index into EmulationNames
    bool showLoginScript = false;        // "Pokaż okno loginscryptu"
    bool graphicFrames = true;           // "Graficzne ramki"
    bool noMasterEnvironment = true;     // "Nie używaj głównej kopi środowiska pod Windows"
    bool minimalVersion = false;         // "Wersja minimalna" (the file stores the full version)
    bool loadResponder = true;           // "Ładuj responder"
    bool leftAlt = false;                // "Polskie znaki również z lewym klawiszem ALT"
    bool binderyLogin = false;           // "Logowanie w trybie bindery"
    std::string loginServer;             // "Loguj zawsze do serwera:" (DSERVER)
    std::string batchPath;               // command (.bat) files (BPATH)
    std::string defaultDirectory = "U:"; // default working directory (DEFDIR)
    std::string switcherDirectory;       // the program switcher's work files (ALC, without "/D-")
    bool history = false;                // "Włącz globalny zapis histori wykonań programów"
    std::string historyPath;             // AHISTORY

    bool operator==(const TShellSettings&) const = default;
};

// The controls' values of a file. Throws EConfigError when an option byte is outside what the controls can
// show (emulation on with a code page above 4), so that such a file counts as unreadable.
TShellSettings SettingsFromFile(const ShellConfigFile& file);
// The option bytes and lines that saving writes for these values.
ShellConfigFile FileFromSettings(const TShellSettings& settings);

// Reads the values of a file by its host path; throws EConfigError naming the file and the cause.
TShellSettings ReadShellSettings(const std::string& path);
// Writes them complete or not at all; throws std::system_error.
void WriteShellSettings(const std::string& path, const TShellSettings& settings);
// The bytes WriteShellSettings writes.
std::string FormatShellSettings(const TShellSettings& settings);

} // namespace kelmo::config
