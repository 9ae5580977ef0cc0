#include "install/engine/Installer.h"

#include "base/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

std::string describe(const std::error_code& error) {
    return error.message();
}

// Text for a desktop entry value: one line, backslashes escaped.
std::string desktopValue(const std::string& value) {
    std::string result;
    for (const char c : value) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '\n')
            result += "\\n";
        else if (c == '\r' || c == '\t')
            result += ' ';
        else
            result += c;
    }
    return result;
}

// A program path for Exec=: quoted, with the characters the quoting reserves escaped.
std::string execArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return desktopValue(quoted + "\"");
}

std::string xmlText(const std::string& text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// "Kelmo Ortana" gives "kelmo-ortana": a file name part of the menu folder.
std::string slug(const std::string& name) {
    std::string result;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80)
            result += static_cast<char>(std::tolower(u));
        else if (!result.empty() && result.back() != '-')
            result += '-';
    }
    while (!result.empty() && result.back() == '-')
        result.pop_back();
    return result.empty() ? "folder" : result;
}

std::string joinServerPath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    for (const char c : name)
        path += c == '/' ? '\\' : c;
    return path;
}

// The work done so far and how to undo it; also what the manifest will list.
class Transaction {
public:
    explicit Transaction(InstallManifest& record) : manifest(record) {}
    ~Transaction() {
        if (!committed)
            rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void createDirectories(const fs::path& folder) {
        std::vector<fs::path> missing;
        std::error_code error;
        for (fs::path p = folder; !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path())
                break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!fs::create_directory(*it, error) && error)
                throw InstallError("Nie można utworzyć katalogu " + it->string() + ": " + describe(error));
            const fs::path created = *it;
            undo.push_back([created] {
                std::error_code ignored;
                fs::remove(created, ignored); // only when empty
            });
            manifest.directories.push_back(created.string());
        }
        if (!fs::is_directory(folder, error))
            throw InstallError("Nie można utworzyć katalogu " + folder.string());
    }

    // Puts a file in place; an existing one is kept aside until the installation ends.
    void placeFile(const fs::path& target, const std::function<void(const fs::path& temp)>& produce,
                   const std::string& serverPath = {}) {
        createDirectories(target.parent_path());
        const fs::path temp = target.string() + ".kelmo-new";
        std::error_code error;
        fs::remove(temp, error);
        try {
            produce(temp);
        } catch (...) {
            fs::remove(temp, error);
            throw;
        }
        std::optional<fs::path> backup;
        if (fs::exists(fs::symlink_status(target, error))) {
            backup = target.string() + ".kelmo-old";
            fs::remove(*backup, error);
            fs::rename(target, *backup, error);
            if (error) {
                fs::remove(temp, error);
                throw InstallError("Nie można zastąpić pliku " + target.string() + ": " + describe(error));
            }
        }
        fs::rename(temp, target, error);
        if (error) {
            const std::string reason = describe(error);
            fs::remove(temp, error);
            if (backup)
                fs::rename(*backup, target, error);
            throw InstallError("Nie można zapisać pliku " + target.string() + ": " + reason);
        }
        undo.push_back([target, backup] {
            std::error_code ignored;
            fs::remove(target, ignored);
            if (backup)
                fs::rename(*backup, target, ignored);
        });
        if (backup)
            onCommit.push_back([backup] {
                std::error_code ignored;
                fs::remove(*backup, ignored);
            });
        recordFile(target, serverPath);
    }

    void writeSetting(SettingsStore& store, const std::string& application, const std::string& key,
                      const std::string& value) {
        const std::optional<std::string> previous = store.read(application, key);
        try {
            store.write(application, key, value);
        } catch (const std::exception& error) {
            throw InstallError("Nie można zapisać ustawienia " + application + "/" + key + ": " + error.what());
        }
        undo.push_back([&store, application, key, previous] {
            try {
                if (previous)
                    store.write(application, key, *previous);
                else
                    store.remove(application, key);
            } catch (const std::exception&) {
                // Undo goes on with the rest.
            }
        });
        manifest.settings.push_back({application, key, value});
    }

    void commit() {
        committed = true;
        for (const auto& step : onCommit)
            step();
    }

    void rollback() noexcept {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            try {
                (*it)();
            } catch (...) {
                // Undo the rest regardless.
            }
        }
        undo.clear();
    }

private:
    void recordFile(const fs::path& target, const std::string& serverPath) {
        const std::string path = target.string();
        if (std::none_of(manifest.files.begin(), manifest.files.end(),
                         [&](const ManifestFile& f) { return f.path == path; }))
            manifest.files.push_back({path, serverPath});
    }

    InstallManifest& manifest;
    std::vector<std::function<void()>> undo;
    std::vector<std::function<void()>> onCommit;
    bool committed = false;
};

void copyInto(const fs::path& source, const fs::path& temp) {
    std::error_code error;
    if (!fs::copy_file(source, temp, fs::copy_options::overwrite_existing, error) || error)
        throw InstallError("Nie można skopiować pliku " + source.string() + ": " + describe(error));
    // The copy reaches the disk before it replaces anything.
    std::FILE* file = std::fopen(temp.c_str(), "rb+");
    if (!file)
        throw InstallError("Nie można skopiować pliku " + source.string());
    try {
        base::SyncFileToDisk(file, temp);
    } catch (const std::exception& e) {
        std::fclose(file);
        throw InstallError("Nie można skopiować pliku " + source.string() + ": " + e.what());
    }
    std::fclose(file);
}

void writeText(const fs::path& temp, const std::string& content) {
    try {
        base::WriteFileAtomically(temp, content);
    } catch (const std::exception& e) {
        throw InstallError("Nie można zapisać pliku " + temp.string() + ": " + e.what());
    }
}

std::string desktopEntryText(const InstallPlan& plan, const DesktopEntry& entry, const std::string& category) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           desktopValue(entry.name) + "\nComment=" + desktopValue(entry.comment) +
           "\nExec=" + execArgument(plan.expand(entry.exec)) + "\nIcon=" + desktopValue(plan.expand(entry.icon)) +
           "\nTerminal=false\nCategories=" + category + "\n";
}

fs::path homeFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / fallback;
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
    const fs::path data = homeFolder("XDG_DATA_HOME", ".local/share");
    const fs::path config = homeFolder("XDG_CONFIG_HOME", ".config");
    return {data / "applications", data / "desktop-directories", config / "menus" / "applications-merged"};
}

Installer::Installer(SettingsStore& settings, ServerPathResolver resolver, DesktopFolders desktop)
    : store(settings), resolveServer(std::move(resolver)), desktopFolders(std::move(desktop)) {}

fs::path Installer::ManifestPath(const std::string& destination) {
    return fs::path(destination) / "share" / "kelmo" / "install-manifest.json";
}

InstallResult Installer::run(const InstallPlan& plan, const InstallCallbacks& callbacks) {
    InstallResult result;
    result.manifest = ManifestPath(plan.destination);
    InstallManifest manifest;
    manifest.product = plan.product;
    manifest.destination = plan.destination;
    manifest.server = plan.server;
    try {
        if (plan.destination.empty() || !fs::path(plan.destination).is_absolute())
            throw InstallError("Katalog docelowy musi być podany pełną ścieżką.");
        Transaction work(manifest);
        const std::uint64_t total = std::max<std::uint64_t>(plan.selectedSize(), 1);
        std::uint64_t done = 0;
        const auto report = [&](const std::string& text) {
            const int percent = static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
            if (callbacks.progress && !callbacks.progress(percent, text))
                throw InstallError("Instalacja została przerwana.");
        };

        for (const FileGroup& group : plan.groups) {
            if (!group.selected)
                continue;
            const std::string destination = plan.expand(group.destination);
            const bool onServer = IsServerPath(destination);
            if (onServer && plan.server.empty())
                throw InstallError("Nie wskazano serwera NetWare dla składnika \"" + group.caption + "\".");
            const fs::path folder = onServer ? resolveServer(destination) : fs::path(destination);
            for (const FileItem& file : group.files) {
                report(file.name);
                work.placeFile(
                    folder / file.name, [&](const fs::path& temp) { copyInto(file.source, temp); },
                    onServer ? joinServerPath(destination, file.name) : std::string());
                std::error_code error;
                const auto bytes = fs::file_size(file.source, error);
                done += error ? 0 : bytes;
            }
        }

        report("Ustawienia");
        for (const SettingsEntry& entry : plan.settings)
            work.writeSetting(store, entry.application, entry.key, plan.expand(entry.value));
        work.writeSetting(store, "Install", "Manifest", result.manifest.string());

        const std::string category =
            plan.menuFolder.empty() ? "System;Network;" : "X-Kelmo-" + slug(plan.menuFolder) + ";";
        std::vector<std::string> written;
        for (const DesktopEntry& entry : plan.desktopEntries) {
            const FileGroup* owner = plan.group(entry.group);
            if (!entry.group.empty() && (!owner || !owner->selected))
                continue;
            const std::string content = desktopEntryText(plan, entry, category);
            work.placeFile(desktopFolders.applications / (entry.id + ".desktop"),
                           [&](const fs::path& temp) { writeText(temp, content); });
            written.push_back(entry.id + ".desktop");
        }
        if (!plan.menuFolder.empty() && !written.empty()) {
            const std::string id = "kelmo-" + slug(plan.menuFolder);
            const std::string directory =
                "[Desktop Entry]\nType=Directory\nName=" + desktopValue(plan.menuFolder) +
                "\nIcon=" + desktopValue(plan.expand("%DEST%/share/kelmo/icons/kelmo-tavolo.svg")) + "\n";
            work.placeFile(desktopFolders.directories / (id + ".directory"),
                           [&](const fs::path& temp) { writeText(temp, directory); });
            std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                               " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                               "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                               xmlText(plan.menuFolder) + "</Name>\n    <Directory>" + id +
                               ".directory</Directory>\n    <Include>\n";
            for (const std::string& file : written)
                menu += "      <Filename>" + xmlText(file) + "</Filename>\n";
            menu += "    </Include>\n  </Menu>\n</Menu>\n";
            work.placeFile(desktopFolders.menus / (id + ".menu"), [&](const fs::path& temp) { writeText(temp, menu); });
        }

        // A reinstallation keeps on the list what the previous installation wrote.
        std::error_code error;
        if (fs::exists(result.manifest, error)) {
            try {
                manifest.merge(InstallManifest::load(result.manifest));
            } catch (const ManifestError&) {
                // An unreadable old record is replaced.
            }
        }
        work.placeFile(result.manifest, [&](const fs::path& temp) {
            InstallManifest complete = manifest;
            const std::string self = result.manifest.string();
            if (std::none_of(complete.files.begin(), complete.files.end(),
                             [&](const ManifestFile& f) { return f.path == self; }))
                complete.files.push_back({self, {}});
            writeText(temp, complete.toJson());
        });

        report("Zapisywanie zmian");
        if (callbacks.commit)
            callbacks.commit();
        work.commit();
        done = total;
        if (callbacks.progress)
            callbacks.progress(100, {});
        result.complete = true;
    } catch (const std::exception& error) {
        // The transaction has undone its work on the way out.
        result.complete = false;
        result.reason = error.what();
    }
    return result;
}

UninstallResult Uninstall(const fs::path& manifestFile, SettingsStore& settings, const ServerPathResolver& resolver) {
    UninstallResult result;
    const InstallManifest manifest = InstallManifest::load(manifestFile);
    std::error_code error;
    for (const ManifestFile& file : manifest.files) {
        fs::path path = file.path;
        if (!file.serverPath.empty() && resolver) {
            try {
                path = resolver(file.serverPath);
            } catch (const std::exception& e) {
                result.failed.push_back(file.serverPath + ": " + e.what());
                continue;
            }
        }
        if (fs::equivalent(path, manifestFile, error))
            continue; // removed last
        if (!fs::remove(path, error) && error)
            result.failed.push_back(path.string() + ": " + describe(error));
    }
    for (const ManifestSetting& setting : manifest.settings) {
        const std::optional<std::string> current = settings.read(setting.application, setting.key);
        if (!current)
            continue;
        if (*current != setting.value) {
            result.kept.push_back(setting.application + "/" + setting.key);
            continue;
        }
        settings.remove(setting.application, setting.key);
    }
    if (!fs::remove(manifestFile, error) && error)
        result.failed.push_back(manifestFile.string() + ": " + describe(error));
    // Children were created after their parents: remove in the opposite order, only when empty.
    for (auto it = manifest.directories.rbegin(); it != manifest.directories.rend(); ++it) {
        if (!fs::exists(*it, error))
            continue;
        if (!fs::remove(*it, error))
            result.kept.push_back(*it);
    }
    return result;
}

} // namespace kelmo::install
