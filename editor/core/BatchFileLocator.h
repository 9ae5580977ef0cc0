#pragma once
// Which batch file a menu item's command starts. Commands, folders and the search path are DOS paths of
// the stations ("F:\PUBLIC\START.BAT"); they are found through the workstation's drive table of the
// network, never as host files.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::editor {

// Where a DOS path lies on this machine, or nothing when it maps nowhere.
using DosPathResolver = std::function<std::optional<std::string>(const std::string& dosPath)>;
// The resolver of the NetWare client in force (drive letters, UNC and SERVER/VOLUME: paths).
DosPathResolver NetWareResolver();

// The DOS path by which the workstation reaches a host folder or file ("F:\PUBLIC"), through the drive
// that leads there most closely; nothing when no mapped drive does.
std::optional<std::string> DosPathOfHost(const std::string& hostPath);

// A drive of the workstation that leads into the network: its letter ("F:") and the host folder of its root.
struct NetworkDrive {
    std::string letter;
    std::string hostRoot;
};
// The mapped drives, A: to Z:.
std::vector<NetworkDrive> NetworkDrives();

struct BatchSearch {
    std::string command;    // the item's command line
    std::string workDir;    // the item's working directory
    std::string searchPath; // ";"-separated folders, searched in order
    std::string newBatchPath;
};

struct BatchLookup {
    std::string fileName; // upper case DOS path; empty: none
    bool showPage = false;
};

// The search path of the settings: PATH (at most 255 characters) when searching on the path, else the
// configured folders; then the working directory and the folder for new batch files.
std::string BatchSearchPath(bool searchOnPath, std::string_view configured, std::string_view workDir,
                            std::string_view newBatchPath);

// The command's program (its first word, or the word after CALL) as given, then in each folder of the search path. When
// it is not found and names no folder, the candidate lies in the working directory (else the folder for new batch
// files). The page is offered for a ".BAT" file or a name without extension.
BatchLookup FindBatchFile(const BatchSearch& search, const DosPathResolver& resolve);

} // namespace kelmo::editor
