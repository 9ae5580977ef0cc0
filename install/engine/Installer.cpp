/*
 * Runs one installation as a transaction. run checks the place and the source files first. It then
 * copies each selected group: local files through temporary files handed to placeFile, server
 * files as bytes to placeServerFile. Settings, desktop entries, the MIME package and finally the
 * manifest follow. The commit callback runs before work.commit, so its failure still undoes
 * everything. After the commit the manifest is rewritten directly with the bindery context, and a
 * failure there is only a warning. The helpers turn system_error into an InstallError with a
 * Polish message.
 */
#include "install/engine/Installer.h"

#include "base/AtomicFile.h"
#include "base/FileBytes.h"
#include "install/engine/DesktopEntries.h"
#include "install/engine/ErrorText.h"
#include "install/engine/FileCopy.h"
#include "install/engine/InstallTargets.h"
#include "install/engine/InstallationPlace.h"
#include "install/engine/ServerFiles.h"
#include "install/engine/Transaction.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The largest desktop entry or MIME package of the suite read (they are a few hundred bytes).
constexpr std::size_t MaxDesktopFileBytes = 64 * 1024;
// The largest file copied to a server (the sample menus are a few kilobytes).
constexpr std::size_t MaxServerFileBytes = 64 * 1024 * 1024;

// Like the place check's list, but names up to six files; eight give six names and " i 2 innych".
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
    // Reasons from all incomplete groups are joined with newlines, so one error names every
    // component that lacks files.
    std::string reason;
    for (const FileGroup& group : plan.groups) {
        if (!group.selected)
            continue;
        // The group's own missing files are extended with the desktop entry and MIME sources of
        // the same group.
        std::vector<fs::path> missing = group.missing();
        std::vector<fs::path> sources;
        for (const DesktopEntry& entry : plan.desktopEntries)
            if (entry.group == group.id)
                sources.push_back(entry.entrySource);
        if (plan.mimePackage.group == group.id && !plan.mimePackage.source.empty())
            sources.push_back(plan.mimePackage.source);
        for (const fs::path& source : sources) {
            std::error_code error;
            // A source that cannot be examined counts as missing, and the find keeps a path
            // already listed from appearing twice.
            if (!fs::is_regular_file(source, error) &&
                std::find(missing.begin(), missing.end(), source) == missing.end())
                missing.push_back(source);
        }
        if (!missing.empty())
            reason += (reason.empty() ? "" : "\n") + std::string("Brak plików składnika \"") + group.caption +
                      "\": " + FileList(missing) + ".";
    }
    if (!reason.empty())
        throw InstallError(reason);
}

// The copy goes into the transaction's temporary file, while the message names the final target
// the user knows.
void CopyInto(const fs::path& source, const fs::path& temp, const fs::path& target) {
    try {
        CopyProgramFile(source, temp);
    } catch (const std::system_error& e) {
        throw InstallError("Nie można skopiować pliku " + source.string() + " do " + target.string() + ": " +
                           SystemErrorText(e.code()));
    }
}

// The message names the temporary file itself.
void WriteText(const fs::path& temp, const std::string& content) {
    try {
        base::WriteFileAtomically(temp, content);
    } catch (const std::system_error& e) {
        throw InstallError("Nie można zapisać pliku " + temp.string() + ": " + SystemErrorText(e.code()));
    }
}

// Reads at most maxBytes through ReadFileBytes and turns its system errors into InstallError.
std::string ReadSource(const fs::path& file, std::size_t maxBytes) {
    try {
        return base::ReadFileBytes(file, maxBytes);
    } catch (const std::system_error& e) {
        throw InstallError("Nie można odczytać pliku " + file.string() + ": " + SystemErrorText(e.code()));
    }
}

// A group destination that does not parse as a server path, or that is only the volume root, is
// refused.
netware::ServerPath ServerFolderOf(const std::string& destination) {
    if (const auto folder = ParseServerPath(destination); folder && !folder->IsVolumeRoot())
        return *folder;
    throw InstallError("Ścieżka " + destination + " nie wskazuje katalogu na serwerze NetWare.");
}

// Copies a group's files to this machine or, through the NetWare client, to its server.
class GroupCopy {
public:
    // Holds references, so the plan and transaction must outlive this object.
    GroupCopy(const InstallPlan& plan, Transaction& work) : installPlan(plan), transaction(work) {}

    // before runs ahead of each file's copy; the progress report inside it may throw to cancel the
    // installation.
    void run(const FileGroup& group, const std::function<void(const FileItem&)>& before) {
        const std::string destination = installPlan.expand(group.destination);
        if (group.needsServer) {
            // A server group with no server named fails the whole installation, not just that
            // group.
            if (installPlan.server.empty())
                throw InstallError("Nie wskazano serwera NetWare dla składnika \"" + group.caption + "\".");
            copyToServer(group, ServerFolderOf(destination), before);
            return;
        }
        for (const FileItem& file : group.files) {
            before(file);
            const fs::path target = fs::path(destination) / file.name;
            // placeFile is handed a writer for its temporary file and keeps the target's previous
            // file aside until the end.
            transaction.placeFile(target, [&](const fs::path& temp) { CopyInto(file.source, temp, target); });
        }
    }

private:
    void copyToServer(const FileGroup& group, const netware::ServerPath& folder,
                      const std::function<void(const FileItem&)>& before) {
        // The folder chain is created before any file goes into it.
        transaction.createServerFolders(folder);
        for (const FileItem& file : group.files) {
            before(file);
            // Joined gives nothing for a name the server path rules reject.
            const std::optional<netware::ServerPath> target = folder.Joined(file.name);
            if (!target)
                throw InstallError("Nazwa " + file.name + " nie jest nazwą pliku na serwerze NetWare.");
            // Each server file is read whole into memory, up to MaxServerFileBytes, before it is
            // placed.
            transaction.placeServerFile(*target, ReadSource(file.source, MaxServerFileBytes));
        }
    }

    const InstallPlan& installPlan;
    Transaction& transaction;
};

// The program entries of the installed groups, the menu folder's entry and its menu file.
void WriteDesktopEntries(const InstallPlan& plan, const DesktopFolders& folders, Transaction& work) {
    const std::string slug = MenuFolderSlug(plan.menuFolder);
    // With a menu folder, every entry gets the category "X-Kelmo-<slug>;", and the merged menu
    // file presumably selects entries by it; without a menu folder the categories stay empty.
    const std::string categories = plan.menuFolder.empty() ? std::string() : "X-Kelmo-" + slug + ";";
    std::vector<std::string> written;
    for (const DesktopEntry& entry : plan.desktopEntries) {
        if (!Installs(plan, entry.group))
            continue;
        const std::string content = InstalledDesktopEntry(ReadSource(entry.entrySource, MaxDesktopFileBytes),
                                                          plan.expand(entry.exec), plan.expand(entry.icon), categories);
        const fs::path file = DesktopEntryFile(plan, folders, entry);
        work.placeFile(file, [&](const fs::path& temp) { WriteText(temp, content); });
        // The bare file names are collected for the merged menu file.
        written.push_back(file.filename().string());
    }
    // The menu folder's entry and menu file are written only when there is a menu folder and at
    // least one entry went into it.
    if (plan.menuFolder.empty() || written.empty())
        return;
    const fs::path directoryFile = MenuDirectoryFile(plan, folders);
    const std::string directory =
        MenuDirectoryEntry(plan.menuFolder, plan.expand("%DEST%/share/kelmo/icons/kelmo-tavolo.svg"));
    work.placeFile(directoryFile, [&](const fs::path& temp) { WriteText(temp, directory); });
    const std::string menu = MergedMenu(plan.menuFolder, directoryFile.filename().string(), written);
    work.placeFile(MergedMenuFile(plan, folders), [&](const fs::path& temp) { WriteText(temp, menu); });
}

// The menu-file type in the desktop's MIME packages, so that its entries open menu files.
void WriteMimePackage(const InstallPlan& plan, const DesktopFolders& folders, Transaction& work) {
    // Nothing is written without a MIME source or when its group is not installed.
    if (plan.mimePackage.source.empty() || !Installs(plan, plan.mimePackage.group))
        return;
    const std::string content = ReadSource(plan.mimePackage.source, MaxDesktopFileBytes);
    work.placeFile(MimePackageFile(plan, folders), [&](const fs::path& temp) { WriteText(temp, content); });
}

// What the plan chose, for the uninstallation to plan it again.
void RecordChoices(const InstallPlan& plan, InstallManifest& manifest) {
    manifest.scope = plan.scope;
    manifest.components = plan.selectedGroups();
    // Only the group with id "server" decides whether the server is recorded, and only when that
    // group is selected and a server is named.
    const FileGroup* server = plan.group("server");
    manifest.servers.clear();
    if (!plan.server.empty() && server && server->selected)
        manifest.servers.push_back(plan.server);
    // One menu folder is always recorded, even an empty one.
    manifest.menuFolders = {plan.menuFolder};
}

} // namespace

Installer::Installer(SettingsStore& settings, DesktopFolders desktop)
    : store(settings), desktopFolders(std::move(desktop)) {}

fs::path Installer::ManifestPath(const std::string& destination) {
    return ManifestFileOf(destination);
}

// product, destination and server go into the manifest before anything can fail, so they do not
// depend on the steps below.
InstallResult Installer::run(const InstallPlan& plan, const InstallCallbacks& callbacks) {
    InstallResult result;
    result.manifest = ManifestPath(plan.destination);
    InstallManifest manifest;
    manifest.product = plan.product;
    manifest.destination = plan.destination;
    manifest.server = plan.server;
    try {
        InstallationPlace place;
        try {
            // PlaceError is rewrapped so that the single catch below reports every failure the
            // same way.
            place = CheckInstallationPlace(plan, desktopFolders);
        } catch (const PlaceError& error) {
            throw InstallError(error.what());
        }
        // Checked before the transaction exists, so missing sources leave nothing written.
        RequireSources(plan);
        Transaction work(manifest);
        // At least 1, so the percentage never divides by zero when nothing selected has a size.
        const std::uint64_t total = std::max<std::uint64_t>(plan.selectedSize(), 1);
        std::uint64_t done = 0;
        const auto report = [&](const std::string& text) {
            // Capped at 100; with total 200 and done 50, the report shows 25.
            const int percent = static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
            if (callbacks.progress && !callbacks.progress(percent, text))
                throw InstallError("Instalacja została przerwana.");
        };

        GroupCopy copy(plan, work);
        for (const FileGroup& group : plan.groups) {
            if (!group.selected)
                continue;
            // report runs before this file's size is added, so each file's percentage reflects
            // only the files before it; an unreadable size adds nothing.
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
            // An entry marked skipWhenEmpty is not written when its expanded value is empty; every
            // other entry is written, even when empty.
            if (!(entry.skipWhenEmpty && value.empty()))
                work.writeSetting(store, entry.application, entry.key, value);
        }
        // Stores the manifest's path so that settings readers can find it.
        if (!plan.manifestSetting.application.empty())
            work.writeSetting(store, plan.manifestSetting.application, plan.manifestSetting.key,
                              result.manifest.string());
        WriteDesktopEntries(plan, desktopFolders, work);
        WriteMimePackage(plan, desktopFolders, work);

        // A reinstallation keeps on the list what the previous installation wrote.
        RecordChoices(plan, manifest);
        if (place.earlier)
            manifest.merge(*place.earlier);
        // Placed last so that it lists everything the transaction recorded before.
        work.placeFile(
            result.manifest, [&](const fs::path& temp) { WriteText(temp, manifest.toJson()); }, false);

        report("Zapisywanie zmian");
        std::optional<ManifestBinderyContext> context;
        // Runs before work.commit, so a throw here unwinds a transaction that has not committed
        // yet.
        if (callbacks.commit)
            context = callbacks.commit();
        work.commit();
        if (context) {
            // A reinstallation against the same server keeps the earliest context as previous. For
            // example, a first install that changed A to B and a later one that changes B to B
            // still record A as previous.
            if (manifest.binderyContext && manifest.binderyContext->server == context->server)
                context->previous = manifest.binderyContext->previous;
            manifest.binderyContext = context;
            try {
                // Written directly, outside the finished transaction, so a failure cannot undo the
                // installation and becomes a warning.
                base::WriteFileAtomically(result.manifest, manifest.toJson());
            } catch (const std::system_error& e) {
                // Installed all the same; only the way back to the old context is not recorded.
                result.warning = "Nie zapisano w rejestrze instalacji poprzedniego kontekstu bindery (" +
                                 context->previous + "): " + SystemErrorText(e.code());
            }
        }
        // The final report's answer is ignored, so it can no longer cancel.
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
