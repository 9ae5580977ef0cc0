/*
 * Builds the suite's InstallPlan from three fixed tables: Groups gives each wizard component with
 * its destination and flags; Files gives every file with its group, the kind of source folder it
 * comes from and its place below the destination; Programs names the desktop entries. SuitePlan
 * walks Groups in order and collects each group's files from Files in list order, resolving every
 * source through FoldersOf and Find. It then adds one desktop entry per program and the menu-file
 * MIME package, all tied to the programs group.
 */
#include "install/engine/SuitePlan.h"

#include <system_error>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The kind of source folder a file comes from; FoldersOf maps each kind to the folders searched.
enum class From { Programs, Libraries, Plugins, Data, Docs, Icons, Applications, Mime };

struct GroupEntry {
    const char* id;
    const char* caption;
    const char* destination;
    // needsServer is set only for the server group, whose destination names the placeholder server
    // SERVER; required is set only for libraries.
    bool needsServer;
    bool required;
};

constexpr GroupEntry Groups[] = {
    {"programs", "Programy", "%DEST%", false, false},
    {"tools", "Narzędzia wiersza poleceń", "%DEST%", false, false},
    {"libraries", "Biblioteki: klient NetWare i netpick", "%DEST%", false, true},
    {"plugins", "Wtyczki katalogów użytkowników", "%DEST%", false, false},
    {"data", "Przykłady i opis pakietu", "%DEST%", false, false},
    {"server", "Menu przykładowe dla stacji DOS (na serwerze)", "\\\\SERVER\\SYS\\PUBLIC\\KELMO", true, false},
};

struct SuiteFile {
    const char* group;
    From from;
    const char* name;   // in its source folder
    const char* target; // below the group's destination
};

// The suite, file by file. cmake/KelmoInstall.cmake lays out the same files; the installed-tree test
// installs from a `cmake --install` tree and checks that the two agree. The programs carry what the
// installer needs to install them again (the licence, the readme, the desktop entries, the icons and the
// menu-file type) and the notifier's chime.
constexpr SuiteFile Files[] = {
    {"programs", From::Programs, "tavolo", "bin/tavolo"},
    {"programs", From::Programs, "ortconf", "bin/ortconf"},
    {"programs", From::Programs, "telark", "bin/telark"},
    {"programs", From::Programs, "postvak", "bin/postvak"},
    {"programs", From::Programs, "kelmo-install", "bin/kelmo-install"},
    {"programs", From::Icons, "kelmo-tavolo.svg", "share/kelmo/icons/kelmo-tavolo.svg"},
    {"programs", From::Icons, "kelmo-ortconf.svg", "share/kelmo/icons/kelmo-ortconf.svg"},
    {"programs", From::Icons, "kelmo-telark.svg", "share/kelmo/icons/kelmo-telark.svg"},
    {"programs", From::Icons, "kelmo-postvak.svg", "share/kelmo/icons/kelmo-postvak.svg"},
    {"programs", From::Icons, "kelmo-install.svg", "share/kelmo/icons/kelmo-install.svg"},
    {"programs", From::Applications, "kelmo-tavolo.desktop", "share/kelmo/applications/kelmo-tavolo.desktop"},
    {"programs", From::Applications, "kelmo-ortconf.desktop", "share/kelmo/applications/kelmo-ortconf.desktop"},
    {"programs", From::Applications, "kelmo-telark.desktop", "share/kelmo/applications/kelmo-telark.desktop"},
    {"programs", From::Applications, "kelmo-postvak.desktop", "share/kelmo/applications/kelmo-postvak.desktop"},
    {"programs", From::Applications, "kelmo-install.desktop", "share/kelmo/applications/kelmo-install.desktop"},
    {"programs", From::Mime, "kelmo-menu.xml", "share/kelmo/mime/kelmo-menu.xml"},
    {"programs", From::Data, "NEWMAIL.WAV", "share/kelmo/NEWMAIL.WAV"},
    {"programs", From::Data, "Licence.PL", "share/kelmo/Licence.PL"},
    {"programs", From::Data, "Readme.PL", "share/kelmo/Readme.PL"},
    {"tools", From::Programs, "mnutool", "bin/mnutool"},
    {"tools", From::Programs, "cfgtool", "bin/cfgtool"},
    {"tools", From::Programs, "nwemu", "bin/nwemu"},
    {"tools", From::Programs, "telsim", "bin/telsim"},
    {"tools", From::Programs, "telark-cli", "bin/telark-cli"},
    {"tools", From::Programs, "screendump", "bin/screendump"},
    {"tools", From::Programs, "crtview", "bin/crtview"},
    {"libraries", From::Libraries, "libkelmo-netware.so.1", "lib/kelmo/libkelmo-netware.so.1"},
    {"libraries", From::Libraries, "libnetpick.so.1", "lib/kelmo/libnetpick.so.1"},
    {"plugins", From::Plugins, "libntusr.so", "lib/kelmo/plugins/libntusr.so"},
    {"plugins", From::Plugins, "libnwusr.so", "lib/kelmo/plugins/libnwusr.so"},
    {"data", From::Docs, "README.md", "share/doc/kelmo/README.md"},
    {"data", From::Data, "examples/VELDAR.MNU", "share/kelmo/examples/VELDAR.MNU"},
    {"data", From::Data, "examples/VELDAR.TXT", "share/kelmo/examples/VELDAR.TXT"},
    {"data", From::Data, "examples/VELDAR.INI", "share/kelmo/examples/VELDAR.INI"},
    {"data", From::Data, "examples/BIND.DAT", "share/kelmo/examples/BIND.DAT"},
    {"data", From::Docs, "examples/README.md", "share/doc/kelmo/examples/README.md"},
    {"server", From::Data, "examples/VELDAR.MNU", "VELDAR.MNU"},
    {"server", From::Data, "examples/VELDAR.TXT", "VELDAR.TXT"},
    {"server", From::Data, "examples/VELDAR.INI", "VELDAR.INI"},
    {"server", From::Data, "examples/BIND.DAT", "BIND.DAT"},
};

// The programs with a desktop entry: the program and the name of its entry and icon after "kelmo-".
struct ProgramEntry {
    const char* program;
    const char* id;
};

// program is the executable below bin/, and id follows "kelmo-" in the entry and icon names, so
// kelmo-install has id install and gets kelmo-install.desktop, not kelmo-kelmo-install.desktop.
constexpr ProgramEntry Programs[] = {
    {"tavolo", "tavolo"},   {"ortconf", "ortconf"},       {"telark", "telark"},
    {"postvak", "postvak"}, {"kelmo-install", "install"},
};

// The folders a kind of file is looked for in: the package's layout first, then an installation's.
std::vector<fs::path> FoldersOf(const SuiteSource& source, From from) {
    // Icons, desktop entries and the MIME type have a second folder below share/kelmo/, where an
    // installation keeps them; every other kind has one folder.
    switch (from) {
    case From::Programs:
        return {source.programs()};
    case From::Libraries:
        return {source.libraries()};
    case From::Plugins:
        return {source.plugins()};
    case From::Icons:
        return {source.icons(), source.data() / "icons"};
    case From::Applications:
        return {source.applications(), source.data() / "applications"};
    case From::Mime:
        return {source.mimePackages(), source.data() / "mime"};
    case From::Docs:
        return {source.documents()};
    case From::Data:
        // Data leaves the switch and gets the single folder after it, share/kelmo.
        break;
    }
    return {source.data()};
}

// The first of the folders that holds the file; the first folder when none does.
fs::path Find(const SuiteSource& source, From from, const std::string& name) {
    const std::vector<fs::path> folders = FoldersOf(source, from);
    for (const fs::path& folder : folders) {
        // The error_code overload keeps a missing or unreadable folder from throwing; such a
        // folder simply does not hold the file.
        std::error_code error;
        if (fs::is_regular_file(folder / name, error))
            return folder / name;
    }
    // front() is valid because FoldersOf never answers an empty list; a missing icon is named at
    // root/share/icons/hicolor/scalable/apps/kelmo-tavolo.svg, the package's place.
    return folders.front() / name;
}

} // namespace

InstallPlan SuitePlan(const SuiteSource& source, const std::string& destination, std::vector<SettingsEntry> settings) {
    InstallPlan plan;
    plan.destination = destination;
    for (const GroupEntry& entry : Groups) {
        // Groups keep table order, and each group's files keep the order of Files.
        FileGroup group{entry.id, entry.caption, entry.destination, {}, true, entry.needsServer, entry.required};
        // Every group scans the whole Files list, so examples/VELDAR.MNU is planned twice: below
        // share/kelmo/examples in data and flat in the server folder.
        for (const SuiteFile& file : Files)
            if (group.id == file.group)
                group.files.push_back({Find(source, file.from, file.name), file.target});
        plan.groups.push_back(std::move(group));
    }
    plan.settings = std::move(settings);
    for (const ProgramEntry& entry : Programs) {
        const std::string name = std::string("kelmo-") + entry.id;
        // For kelmo-install: the entry kelmo-install.desktop is found among the Applications
        // folders, the program is %DEST%/bin/kelmo-install and the icon
        // %DEST%/share/kelmo/icons/kelmo-install.svg.
        plan.desktopEntries.push_back({entry.id, Find(source, From::Applications, name + ".desktop"),
                                       std::string("%DEST%/bin/") + entry.program,
                                       "%DEST%/share/kelmo/icons/" + name + ".svg", "programs"});
    }
    plan.mimePackage = {Find(source, From::Mime, "kelmo-menu.xml"), "programs"};
    return plan;
}

} // namespace kelmo::install
