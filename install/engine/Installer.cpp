#include "install/engine/Installer.h"

#include "base/AtomicFile.h"
#include "base/FileBytes.h"
#include "install/engine/DesktopEntries.h"
#include "install/engine/ErrorText.h"
#include "install/engine/ServerFiles.h"
#include "install/engine/Transaction.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The largest desktop entry of the suite read (they are a few hundred bytes).
constexpr std::size_t MaxDesktopEntryBytes = 64 * 1024;
// The largest file copied to a server (the sample menus are a few kilobytes).
constexpr std::size_t MaxServerFileBytes = 64 * 1024 * 1024;

std::string FileList(const std::vector<fs::path>& files) {
    constexpr std::size_t Shown = 6;
    std::string text;
    for (std::size_t i = 0; i < files.size() && i < Shown; ++i)
        text += (i == 0 ? "" : ", ") + files[i].string();
    if (files.size() > Shown)
        text += " i " + std::to_string(files.size() - Shown) + " innych";
    return text;
}

// A selected component whose files are not all there is not installed at all.
void RequireSources(const InstallPlan& plan) {
    std::string reason;
    for (const FileGroup& group : plan.groups) {
        if (!group.selected)
            continue;
        std::vector<fs::path> missing = group.missing();
        for (const DesktopEntry& entry : plan.desktopEntries) {
            std::error_code error;
            if (entry.group == group.id && !fs::is_regular_file(entry.entrySource, error))
                missing.push_back(entry.entrySource);
        }
        if (!missing.empty())
            reason += (reason.empty() ? "" : "\n") + std::string("Brak plików składnika \"") + group.caption +
                      "\": " + FileList(missing) + ".";
    }
    if (!reason.empty())
        throw InstallError(reason);
}

void CopyInto(const fs::path& source, const fs::path& temp, const fs::path& target) {
    std::error_code error;
    if (!fs::copy_file(source, temp, fs::copy_options::overwrite_existing, error) || error)
        throw InstallError("Nie można skopiować pliku " + source.string() + " do " + target.string() + ": " +
                           SystemErrorText(error));
    // The copy reaches the disk before it replaces anything.
    std::FILE* file = std::fopen(temp.c_str(), "rb+");
    if (!file)
        throw InstallError("Nie można skopiować pliku " + source.string());
    try {
        base::SyncFileToDisk(file, temp);
    } catch (const std::system_error& e) {
        std::fclose(file);
        throw InstallError("Nie można skopiować pliku " + source.string() + ": " + SystemErrorText(e.code()));
    }
    std::fclose(file);
}

void WriteText(const fs::path& temp, const std::string& content) {
    try {
        base::WriteFileAtomically(temp, content);
    } catch (const std::system_error& e) {
        throw InstallError("Nie można zapisać pliku " + temp.string() + ": " + SystemErrorText(e.code()));
    }
}

std::string ReadSource(const fs::path& file, std::size_t maxBytes) {
    try {
        return base::ReadFileBytes(file, maxBytes);
    } catch (const std::system_error& e) {
        throw InstallError("Nie można odczytać pliku " + file.string() + ": " + SystemErrorText(e.code()));
    }
}

fs::path HomeFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / fallback;
}

// Copies a group's files to this machine or, through the NetWare client, to its server.
class GroupCopy {
public:
    GroupCopy(const InstallPlan& plan, Transaction& work, InstallManifest& manifest)
        : installPlan(plan), transaction(work), record(manifest) {}

    void run(const FileGroup& group, const std::function<void(const FileItem&)>& before) {
        const std::string destination = installPlan.expand(group.destination);
        const bool onServer = IsServerPath(destination);
        if (onServer && installPlan.server.empty())
            throw InstallError("Nie wskazano serwera NetWare dla składnika \"" + group.caption + "\".");
        if (onServer) {
            transaction.createServerFolders(destination);
            if (std::find(record.serverFolders.begin(), record.serverFolders.end(), destination) ==
                record.serverFolders.end())
                record.serverFolders.push_back(destination);
        }
        for (const FileItem& file : group.files) {
            before(file);
            if (onServer) {
                transaction.placeServerFile(JoinServerPath(destination, file.name),
                                            ReadSource(file.source, MaxServerFileBytes));
            } else {
                const fs::path target = fs::path(destination) / file.name;
                transaction.placeFile(target, [&](const fs::path& temp) { CopyInto(file.source, temp, target); });
            }
        }
    }

private:
    const InstallPlan& installPlan;
    Transaction& transaction;
    InstallManifest& record;
};

// The program entries of the installed groups, the menu folder's entry and its menu file.
void WriteDesktopEntries(const InstallPlan& plan, const DesktopFolders& folders, Transaction& work) {
    const std::string slug = MenuFolderSlug(plan.menuFolder);
    const std::string categories = plan.menuFolder.empty() ? std::string() : "X-Kelmo-" + slug + ";";
    std::vector<std::string> written;
    for (const DesktopEntry& entry : plan.desktopEntries) {
        const FileGroup* owner = plan.group(entry.group);
        if (!entry.group.empty() && (!owner || !owner->selected))
            continue;
        const std::string content = InstalledDesktopEntry(ReadSource(entry.entrySource, MaxDesktopEntryBytes),
                                                          plan.expand(entry.exec), plan.expand(entry.icon), categories);
        work.placeFile(folders.applications / (entry.id + ".desktop"),
                       [&](const fs::path& temp) { WriteText(temp, content); });
        written.push_back(entry.id + ".desktop");
    }
    if (plan.menuFolder.empty() || written.empty())
        return;
    const std::string id = "kelmo-" + slug;
    const std::string directory =
        MenuDirectoryEntry(plan.menuFolder, plan.expand("%DEST%/share/kelmo/icons/kelmo-tavolo.svg"));
    work.placeFile(folders.directories / (id + ".directory"),
                   [&](const fs::path& temp) { WriteText(temp, directory); });
    const std::string menu = MergedMenu(plan.menuFolder, id + ".directory", written);
    work.placeFile(folders.menus / (id + ".menu"), [&](const fs::path& temp) { WriteText(temp, menu); });
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
    const fs::path data = HomeFolder("XDG_DATA_HOME", ".local/share");
    const fs::path config = HomeFolder("XDG_CONFIG_HOME", ".config");
    return {data / "applications", data / "desktop-directories", config / "menus" / "applications-merged"};
}

Installer::Installer(SettingsStore& settings, DesktopFolders desktop)
    : store(settings), desktopFolders(std::move(desktop)) {}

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
        RequireSources(plan);
        Transaction work(manifest);
        const std::uint64_t total = std::max<std::uint64_t>(plan.selectedSize(), 1);
        std::uint64_t done = 0;
        const auto report = [&](const std::string& text) {
            const int percent = static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
            if (callbacks.progress && !callbacks.progress(percent, text))
                throw InstallError("Instalacja została przerwana.");
        };

        GroupCopy copy(plan, work, manifest);
        for (const FileGroup& group : plan.groups) {
            if (!group.selected)
                continue;
            copy.run(group, [&](const FileItem& file) {
                report(file.name);
                std::error_code error;
                const auto bytes = fs::file_size(file.source, error);
                done += error ? 0 : bytes;
            });
        }

        report("Ustawienia");
        for (const SettingsEntry& entry : plan.settings) {
            const std::string value = plan.expand(entry.value);
            if (!(entry.skipWhenEmpty && value.empty()))
                work.writeSetting(store, entry.application, entry.key, value);
        }
        if (!plan.manifestSetting.application.empty())
            work.writeSetting(store, plan.manifestSetting.application, plan.manifestSetting.key,
                              result.manifest.string());
        WriteDesktopEntries(plan, desktopFolders, work);

        // A reinstallation keeps on the list what the previous installation wrote.
        std::optional<InstallManifest> older;
        std::error_code error;
        if (fs::exists(result.manifest, error)) {
            try {
                older = InstallManifest::load(result.manifest);
                manifest.merge(*older);
            } catch (const ManifestError&) {
                // An unreadable old record is replaced.
            }
        }
        work.placeFile(
            result.manifest, [&](const fs::path& temp) { WriteText(temp, manifest.toJson()); }, false);

        report("Zapisywanie zmian");
        std::optional<ManifestBinderyContext> context;
        if (callbacks.commit)
            context = callbacks.commit();
        work.commit();
        if (context) {
            if (manifest.binderyContext && manifest.binderyContext->server == context->server)
                context->previous = manifest.binderyContext->previous;
            manifest.binderyContext = context;
            try {
                base::WriteFileAtomically(result.manifest, manifest.toJson());
            } catch (const std::system_error& e) {
                // Installed all the same; only the way back to the old context is not recorded.
                result.warning = "Nie zapisano w rejestrze instalacji poprzedniego kontekstu bindery (" +
                                 context->previous + "): " + SystemErrorText(e.code());
            }
        }
        if (callbacks.progress)
            callbacks.progress(100, {});
        result.complete = true;
    } catch (const std::exception& error) {
        // The transaction has undone its work on the way out.
        result.reason = error.what();
    }
    return result;
}

} // namespace kelmo::install
