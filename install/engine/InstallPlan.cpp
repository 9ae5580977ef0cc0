#include "install/engine/InstallPlan.h"

#include <algorithm>
#include <system_error>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Adds the files that exist; answers whether any did.
bool addExisting(FileGroup& group, const fs::path& folder, const std::vector<std::string>& names,
                 const std::string& targetFolder = {}) {
    bool any = false;
    for (const std::string& name : names) {
        std::error_code error;
        if (fs::is_regular_file(folder / name, error)) {
            group.files.push_back({folder / name, targetFolder.empty() ? name : targetFolder + "/" + name});
            any = true;
        }
    }
    return any;
}

std::vector<std::string> filesIn(const fs::path& folder, const std::string& extension = {}) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && (extension.empty() || entry.path().extension() == extension))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ProgramEntry {
    const char* program;
    const char* id; // of its desktop entry and icon, after "kelmo-"
    const char* name;
    const char* comment;
};

constexpr ProgramEntry Programs[] = {
    {"tavolo", "tavolo", "Edytor menu Kelmo", "Edycja plików menu stacji DOS i praw użytkowników"},
    {"ortconf", "ortconf", "Konfiguracja Kelmo", "Pliki konfiguracyjne powłoki, terminal zdalny, użytkownicy poczty"},
    {"telark", "telark", "Terminal zdalny Kelmo", "Przejmowanie ekranu i klawiatury stacji DOS"},
    {"postvak", "postvak", "Powiadamianie o poczcie Kelmo", "Zawiadamia o nowych wiadomościach na serwerze"},
    {"kelmo-install", "install", "Instalacja Kelmo Ortana", "Instalacja i usuwanie pakietu Kelmo"},
};

} // namespace

std::uint64_t FileGroup::size() const {
    std::uint64_t total = 0;
    for (const FileItem& file : files) {
        std::error_code error;
        const auto bytes = fs::file_size(file.source, error);
        if (!error)
            total += bytes;
    }
    return total;
}

FileGroup* InstallPlan::group(const std::string& id) {
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const FileGroup& g) { return g.id == id; });
    return found == groups.end() ? nullptr : &*found;
}

const FileGroup* InstallPlan::group(const std::string& id) const {
    return const_cast<InstallPlan*>(this)->group(id);
}

void InstallPlan::applySetupType(SetupType type) {
    if (type == SetupType::Custom)
        return;
    for (FileGroup& g : groups) {
        if (type == SetupType::Full)
            g.selected = true;
        else if (type == SetupType::Compact)
            g.selected = g.id == "programs" || g.id == "libraries" || g.id == "plugins";
        else
            g.selected = g.id != "tools";
    }
}

void InstallPlan::chooseServer(const std::string& serverName) {
    server = serverName;
}

std::uint64_t InstallPlan::selectedSize() const {
    std::uint64_t total = 0;
    for (const FileGroup& g : groups)
        if (g.selected)
            total += g.size();
    return total;
}

std::string InstallPlan::expand(const std::string& text) const {
    std::string result = text;
    replaceAll(result, "%DEST%", destination);
    replaceAll(result, "%SERVER%", server);
    return result;
}

InstallPlan SuitePlan(const SuiteSource& source, const std::string& destination) {
    InstallPlan plan;
    plan.destination = destination;

    FileGroup programs{"programs", "Programy", "%DEST%/bin", {}, true, false};
    std::vector<std::string> programNames;
    for (const ProgramEntry& entry : Programs)
        programNames.emplace_back(entry.program);
    addExisting(programs, source.programs, programNames);

    FileGroup tools{"tools", "Narzędzia wiersza poleceń", "%DEST%/bin", {}, false, false};
    addExisting(tools, source.programs,
                {"mnutool", "cfgtool", "nwemu", "telark-cli", "screendump", "crtview", "telsim"});

    FileGroup libraries{"libraries", "Biblioteka netpick", "%DEST%/lib/kelmo", {}, true, false};
    addExisting(libraries, source.libraries, {"libnetpick.so.1"});

    FileGroup plugins{"plugins", "Wtyczki katalogów użytkowników", "%DEST%/lib/kelmo/plugins", {}, true, false};
    addExisting(plugins, source.plugins, filesIn(source.plugins, ".so"));

    FileGroup data{"data", "Dźwięki, przykłady, licencja", "%DEST%/share/kelmo", {}, true, false};
    addExisting(data, source.data, {"Licence.PL", "Readme.PL", "README.md"});
    addExisting(data, source.data / "sounds", filesIn(source.data / "sounds", ".wav"), "sounds");
    addExisting(data, source.data / "examples", filesIn(source.data / "examples"), "examples");
    const fs::path icons = source.data / ".." / "icons" / "hicolor" / "scalable" / "apps";
    addExisting(data, icons, filesIn(icons, ".svg"), "icons");

    FileGroup server{
        "server", "Menu przykładowe dla stacji DOS (na serwerze)", "\\\\SERVER\\SYS\\PUBLIC\\KELMO", {}, true, true};
    addExisting(server, source.data / "examples", {"VELDAR.MNU", "VELDAR.TXT", "VELDAR.INI", "BIND.DAT"});

    for (FileGroup* g : {&programs, &tools, &libraries, &plugins, &data, &server})
        if (!g->files.empty())
            plan.groups.push_back(std::move(*g));

    plan.settings = {
        {"Install", "Path", "%DEST%"},
        {"Install", "BinaryPath", "%DEST%/bin"},
        {"Install", "DataPath", "%DEST%/share/kelmo"},
        {"Install", "Server", "%SERVER%"},
    };

    const FileGroup* installedPrograms = plan.group("programs");
    for (const ProgramEntry& entry : Programs) {
        if (!installedPrograms || std::none_of(installedPrograms->files.begin(), installedPrograms->files.end(),
                                               [&](const FileItem& f) { return f.name == entry.program; }))
            continue;
        const std::string id = std::string("kelmo-") + entry.id;
        plan.desktopEntries.push_back({id, entry.name, entry.comment, std::string("%DEST%/bin/") + entry.program,
                                       "%DEST%/share/kelmo/icons/" + id + ".svg", "programs"});
    }
    return plan;
}

} // namespace kelmo::install
