#pragma once
// What an installation writes: groups of files with their destination folders, settings entries and
// desktop entries. Text is UTF-8; a destination is a folder of this machine or a server path
// "\\SERVER\VOLUME\DIR" that the installer resolves through the NetWare client.
//
// Values and destinations may name the variables %DEST% (the chosen destination folder) and %SERVER%
// (the chosen server); they are expanded when the installation runs, so the plan can be shown and
// changed on the wizard's pages first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelmo::install {

struct FileItem {
    std::filesystem::path source;
    std::string name; // file name in the destination folder
};

struct FileGroup {
    std::string id;          // stable name, e.g. "programs"
    std::string caption;     // shown on the components page
    std::string destination; // "%DEST%/bin" or "\\SERVER\SYS\PUBLIC\KELMO"
    std::vector<FileItem> files;
    bool selected = true;
    bool needsServer = false; // destination is a server path

    // Bytes of the files that exist at their source.
    std::uint64_t size() const;
};

// One value under Kelmo/<application>, written like QSettings("Kelmo", application).
struct SettingsEntry {
    std::string application;
    std::string key;
    std::string value;
};

// A desktop entry for one installed program, placed in the chosen program folder of the desktop menu.
struct DesktopEntry {
    std::string id;      // file name without ".desktop", e.g. "kelmo-tavolo"
    std::string name;    // Polish name shown in the menu
    std::string comment; // tool tip
    std::string exec;    // program path, may name %DEST%
    std::string icon;    // icon path or name, may name %DEST%
    std::string group;   // written only when this file group is installed
};

// The kinds of installation of the setup-type page.
enum class SetupType { Typical, Compact, Full, Custom };

struct InstallPlan {
    std::string product = "Kelmo Ortana";
    std::string destination;                 // the folder %DEST% stands for
    std::string server;                      // the server %SERVER% stands for; empty when none was chosen
    std::string menuFolder = "Kelmo Ortana"; // the program folder of the desktop menu; empty: none
    std::vector<FileGroup> groups;
    std::vector<SettingsEntry> settings;
    std::vector<DesktopEntry> desktopEntries;

    FileGroup* group(const std::string& id);
    const FileGroup* group(const std::string& id) const;
    // Selects the groups a setup type installs; Custom leaves the selection as it is.
    void applySetupType(SetupType type);
    // Rewrites every server destination for the chosen server (see RewriteServerPath).
    void chooseServer(const std::string& serverName);
    // Bytes of the selected groups.
    std::uint64_t selectedSize() const;
    // %DEST% and %SERVER% replaced.
    std::string expand(const std::string& text) const;
};

// Where the suite is installed from: the folders of an installed or built suite.
struct SuiteSource {
    std::filesystem::path programs;  // the programs and tools
    std::filesystem::path libraries; // libnetpick.so.1
    std::filesystem::path plugins;
    std::filesystem::path data; // share/kelmo: sounds, examples, licence and readme
};

// The suite's installation: programs, libraries and plug-ins, shared data, the sample menus for the DOS
// stations on the server (\\SERVER\SYS\PUBLIC\KELMO), the settings the programs read and a desktop entry
// per program. Files missing at the source are left out.
InstallPlan SuitePlan(const SuiteSource& source, const std::string& destination);

} // namespace kelmo::install
