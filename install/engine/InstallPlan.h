#pragma once
// What an installation writes: groups of files with their destination folders, settings entries and
// desktop entries. Text is UTF-8; a destination is a folder of this machine or a server path
// "\\SERVER\VOLUME\DIR" that the installer reaches through the NetWare client.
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
    std::string name; // path below the group's destination, "/"-separated: "bin/tavolo"
};

struct FileGroup {
    std::string id;          // stable name, e.g. "programs"
    std::string caption;     // shown on the components page
    std::string destination; // "%DEST%" or "\\SERVER\SYS\PUBLIC\KELMO"
    std::vector<FileItem> files;
    bool selected = true;
    bool needsServer = false; // destination is a server path
    bool required = false;    // installed whatever the setup type (the programs cannot run without it)

    // Bytes of the files that exist at their source.
    std::uint64_t size() const;
    // The sources that are not regular files.
    std::vector<std::filesystem::path> missing() const;
};

// One value under Kelmo/<application>, written like QSettings("Kelmo", application).
struct SettingsEntry {
    std::string application;
    std::string key;
    std::string value;
    bool skipWhenEmpty = false; // a value that expands to nothing is not written (the server when none was chosen)
};

// Where one setting lives.
struct SettingsKey {
    std::string application;
    std::string key;
    bool operator==(const SettingsKey&) const = default;
};

// A desktop entry for one installed program: the suite's own entry (share/applications) with the program
// and its icon at their installed places, in the chosen program folder of the desktop menu.
struct DesktopEntry {
    std::string id;                    // the program's part of the file name: "tavolo" of kelmo-<...>-tavolo.desktop
    std::filesystem::path entrySource; // the suite's entry, share/applications/kelmo-<id>.desktop
    std::string exec;                  // program path, may name %DEST%
    std::string icon;                  // icon path, may name %DEST%
    std::string group;                 // written only when this file group is installed
};

// The menu-file type (shared-mime-info's package file), registered for the installation's users while
// this group is installed.
struct MimePackage {
    std::filesystem::path source; // share/mime/packages/kelmo-menu.xml
    std::string group;
};

// The kinds of installation of the setup-type page.
enum class SetupType { Typical, Compact, Full, Custom };

// For whom: this user (the user's settings and desktop folders) or everybody (the system's).
enum class InstallScope { User, System };

struct InstallPlan {
    std::string product = "Kelmo Ortana";
    std::string destination;                 // the folder %DEST% stands for
    std::string server;                      // the server %SERVER% stands for; empty when none was chosen
    std::string menuFolder = "Kelmo Ortana"; // the program folder of the desktop menu; empty: none
    InstallScope scope = InstallScope::User;
    std::vector<FileGroup> groups;
    std::vector<SettingsEntry> settings;
    SettingsKey manifestSetting; // where the manifest's path is written; empty application: nowhere
    std::vector<DesktopEntry> desktopEntries;
    MimePackage mimePackage;
    // Desktop files named as the first installer named them, the same for every installation
    // ("kelmo-tavolo.desktop"): only to undo such an installation.
    bool sharedEntryNames = false;

    FileGroup* group(const std::string& id);
    const FileGroup* group(const std::string& id) const;
    // Selects the groups a setup type installs; Custom leaves the selection as it is. Required groups stay
    // selected; server groups need a chosen server.
    void applySetupType(SetupType type);
    // Names the chosen server and rewrites every server destination for it (see RewriteServerPath); without
    // a server, the server groups are not installed.
    void chooseServer(const std::string& serverName);
    // Bytes of the selected groups.
    std::uint64_t selectedSize() const;
    // %DEST% and %SERVER% replaced.
    std::string expand(const std::string& text) const;
    // The start of the names of the files the installation puts into folders that other installations
    // share (desktop entries, menus, the MIME type): "kelmo-" and eight hexadecimal digits of the
    // destination's digest, so that two installations for one user never share a file.
    std::string sharedFilePrefix() const;
    // The ids of the selected groups.
    std::vector<std::string> selectedGroups() const;
};

} // namespace kelmo::install
