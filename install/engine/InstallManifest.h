#pragma once
// The record of one installation: every file, folder and setting it wrote, with what each held, so that an
// uninstallation removes exactly those and only while they are as installed. Stored as JSON in
// <destination>/share/kelmo/install-manifest.json (docs/install.md).

#include "install/engine/FileDigest.h"
#include "install/engine/InstallPlan.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmo::install {

struct ManifestFile {
    std::string path;       // a file of this machine; empty for a server file
    std::string serverPath; // "\\SERVER\VOLUME\..." for a file on a server, else empty
    FileFacts facts;        // as installed; unknown in a manifest of format 1
};

struct ManifestSetting {
    std::string application;
    std::string key;
    std::string value;                   // as written; a value changed since belongs to the user and stays
    std::optional<std::string> previous; // the value before the installation; none when there was none
};

// The server's bindery context before the installation and as the installation left it.
struct ManifestBinderyContext {
    std::string server;
    std::string previous;
    std::string installed;
};

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InstallManifest {
    static constexpr int FormatVersion = 3;
    // The largest manifest read; a real one is a few kilobytes.
    static constexpr std::size_t MaxBytes = 16 * 1024 * 1024;

    int format = FormatVersion; // as read: 1 and 2 record no choices (below) and name shared desktop files alike
    std::string product;
    std::string destination;
    std::string server; // the last chosen server
    // The choices the installations into this destination made: with the destination they say what was
    // installed where, and only that may be removed again. None in a manifest of format 1 or 2.
    std::optional<InstallScope> scope;
    std::vector<std::string> components;  // the groups installed
    std::vector<std::string> servers;     // the servers that received the server group
    std::vector<std::string> menuFolders; // the desktop menu folders (none: no folder)
    std::vector<ManifestFile> files;
    std::vector<std::string> directories;       // created by the installation, parents before children
    std::vector<std::string> serverDirectories; // likewise on the server ("\\SERVER\...")
    std::vector<ManifestSetting> settings;
    std::optional<ManifestBinderyContext> binderyContext;

    std::string toJson() const;
    // Throws ManifestError for anything but a manifest of format 1 to 3 (format 1 records no file facts). A list of
    // the installation's server folders, which format 2 wrote, is not read: the plan says where they are.
    static InstallManifest fromJson(const std::string& text);
    // Reads a regular file only (a FIFO or device is refused without waiting), at most MaxBytes; throws
    // ManifestError naming the file.
    static InstallManifest load(const std::filesystem::path& file);

    // Adds what an older manifest of the same destination lists and this one does not (a reinstallation
    // keeps what the previous one wrote on the list, and the choices it made). A setting or context both
    // list keeps the older previous value: the one from before any installation.
    void merge(const InstallManifest& older);
};

} // namespace kelmo::install
