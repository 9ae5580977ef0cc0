#include "install/engine/SuitePlan.h"

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

enum class From { Programs, Libraries, Plugins, Data, Icons };

struct GroupEntry {
    const char* id;
    const char* caption;
    const char* destination;
    bool needsServer;
    bool required;
};

constexpr GroupEntry Groups[] = {
    {"programs", "Programy", "%DEST%", false, false},
    {"tools", "Narzędzia wiersza poleceń", "%DEST%", false, false},
    {"libraries", "Biblioteki: klient NetWare i netpick", "%DEST%", false, true},
    {"plugins", "Wtyczki katalogów użytkowników", "%DEST%", false, false},
    {"data", "Dźwięk, przykłady, licencja", "%DEST%", false, false},
    {"server", "Menu przykładowe dla stacji DOS (na serwerze)", "\\\\SERVER\\SYS\\PUBLIC\\KELMO", true, false},
};

struct SuiteFile {
    const char* group;
    From from;
    const char* name;   // in its source folder
    const char* target; // below the group's destination
};

// The suite, file by file. cmake/KelmoInstall.cmake lays out the same files; the installed-tree test
// installs from a `cmake --install` tree and checks that the two agree.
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
    {"data", From::Data, "Licence.PL", "share/kelmo/Licence.PL"},
    {"data", From::Data, "Readme.PL", "share/kelmo/Readme.PL"},
    {"data", From::Data, "README.md", "share/kelmo/README.md"},
    {"data", From::Data, "NEWMAIL.WAV", "share/kelmo/NEWMAIL.WAV"},
    {"data", From::Data, "examples/VELDAR.MNU", "share/kelmo/examples/VELDAR.MNU"},
    {"data", From::Data, "examples/VELDAR.TXT", "share/kelmo/examples/VELDAR.TXT"},
    {"data", From::Data, "examples/VELDAR.INI", "share/kelmo/examples/VELDAR.INI"},
    {"data", From::Data, "examples/BIND.DAT", "share/kelmo/examples/BIND.DAT"},
    {"data", From::Data, "examples/README.md", "share/kelmo/examples/README.md"},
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

constexpr ProgramEntry Programs[] = {
    {"tavolo", "tavolo"},   {"ortconf", "ortconf"},       {"telark", "telark"},
    {"postvak", "postvak"}, {"kelmo-install", "install"},
};

fs::path FolderOf(const SuiteSource& source, From from) {
    switch (from) {
    case From::Programs:
        return source.programs();
    case From::Libraries:
        return source.libraries();
    case From::Plugins:
        return source.plugins();
    case From::Icons:
        return source.icons();
    case From::Data:
        break;
    }
    return source.data();
}

} // namespace

InstallPlan SuitePlan(const SuiteSource& source, const std::string& destination, std::vector<SettingsEntry> settings) {
    InstallPlan plan;
    plan.destination = destination;
    for (const GroupEntry& entry : Groups) {
        FileGroup group{entry.id, entry.caption, entry.destination, {}, true, entry.needsServer, entry.required};
        for (const SuiteFile& file : Files)
            if (group.id == file.group)
                group.files.push_back({FolderOf(source, file.from) / file.name, file.target});
        plan.groups.push_back(std::move(group));
    }
    plan.settings = std::move(settings);
    for (const ProgramEntry& entry : Programs) {
        const std::string id = std::string("kelmo-") + entry.id;
        plan.desktopEntries.push_back({id, source.applications() / (id + ".desktop"),
                                       std::string("%DEST%/bin/") + entry.program,
                                       "%DEST%/share/kelmo/icons/" + id + ".svg", "programs"});
    }
    return plan;
}

} // namespace kelmo::install
