#pragma once
// Where an installation puts what the desktop reads, after the XDG base directory rules: for one user the
// user's own data and configuration folders (XDG_DATA_HOME, XDG_CONFIG_HOME), for everybody the first
// folder of XDG_DATA_DIRS (/usr/local/share unless set) and of XDG_CONFIG_DIRS (/etc/xdg unless set),
// where the desktops of every user look and the distribution's packages do not put their files.

#include <filesystem>

namespace kelmo::install {

struct DesktopFolders {
    std::filesystem::path data;   // desktop entries, menu folders, MIME types
    std::filesystem::path config; // the menus that place the entries

    std::filesystem::path applications() const { return data / "applications"; }
    std::filesystem::path directories() const { return data / "desktop-directories"; }
    std::filesystem::path menus() const { return config / "menus" / "applications-merged"; }
    std::filesystem::path mimeDatabase() const { return data / "mime"; }
    std::filesystem::path mimePackages() const { return mimeDatabase() / "packages"; }

    // XDG_DATA_HOME and XDG_CONFIG_HOME, or their defaults below HOME.
    static DesktopFolders ForUser();
    // The first folders of XDG_DATA_DIRS and XDG_CONFIG_DIRS, or their defaults.
    static DesktopFolders ForEverybody();
};

} // namespace kelmo::install
