#pragma once
// The record of one installation: every file, folder and setting it wrote, so that an uninstallation
// removes exactly those. Stored as JSON next to the installed data (docs/install.md).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmo::install {

struct ManifestFile {
    std::string path;       // where the file lies on this machine
    std::string serverPath; // "\\SERVER\..." for a file on a server, else empty
};

struct ManifestSetting {
    std::string application;
    std::string key;
    std::string value; // as written; a value changed since belongs to the user and stays
};

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InstallManifest {
    static constexpr int FormatVersion = 1;

    std::string product;
    std::string destination;
    std::string server;
    std::vector<ManifestFile> files;
    std::vector<std::string> directories; // created by the installation, parents before children
    std::vector<ManifestSetting> settings;

    std::string toJson() const;
    // Throws ManifestError for anything but a manifest of this format.
    static InstallManifest fromJson(const std::string& text);
    static InstallManifest load(const std::filesystem::path& file);

    // Adds what another manifest lists and this one does not (a reinstallation keeps what the previous
    // one wrote on the list).
    void merge(const InstallManifest& older);
};

} // namespace kelmo::install
