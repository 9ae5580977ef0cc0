#include "install/engine/DesktopFolders.h"

#include "install/engine/ContainedPath.h"

#include <cstdlib>
#include <string_view>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// A folder variable of the user's own: used when it is a full path, else HOME/fallback.
fs::path HomeFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return NormalPath(value);
    const char* home = std::getenv("HOME");
    return NormalPath(fs::path(home && *home ? home : "/") / fallback);
}

// The first full path of a list of folders separated by ":", else the fallback.
fs::path FirstFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string_view list = value ? value : "";
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string_view folder = list.substr(0, end);
        if (!folder.empty() && folder.front() == '/')
            return NormalPath(folder);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return fallback;
}

} // namespace

DesktopFolders DesktopFolders::ForUser() {
    return {HomeFolder("XDG_DATA_HOME", ".local/share"), HomeFolder("XDG_CONFIG_HOME", ".config")};
}

DesktopFolders DesktopFolders::ForEverybody() {
    return {FirstFolder("XDG_DATA_DIRS", "/usr/local/share"), FirstFolder("XDG_CONFIG_DIRS", "/etc/xdg")};
}

} // namespace kelmo::install
