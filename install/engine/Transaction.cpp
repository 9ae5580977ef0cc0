/*
 * Records each change of an installation as it is made. Every step pushes a closure onto undo; a
 * replaced local file also pushes one onto onCommit; whatever was placed goes into the borrowed
 * InstallManifest. commit runs onCommit, which deletes the files kept aside. rollback, which the
 * destructor runs when no commit came, calls undo newest first, so files go before the folders
 * holding them.
 */
#include "install/engine/Transaction.h"

#include "install/engine/ErrorText.h"
#include "install/engine/Installer.h"
#include "install/engine/ServerFiles.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// Turns a failure to read back the written file into an InstallError naming it, like the other
// steps' errors.
FileFacts FactsOfWritten(const fs::path& file) {
    try {
        return FactsOfFile(file);
    } catch (const std::system_error& error) {
        throw InstallError("Nie można odczytać pliku " + file.string() + ": " + SystemErrorText(error.code()));
    }
}

} // namespace

Transaction::~Transaction() {
    if (!committed)
        rollback();
}

void Transaction::createDirectories(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    // Walks up while nothing exists at p; symlink_status counts even a dangling link as existing.
    // For /opt/kelmo/bin with only /opt present, missing is /opt/kelmo/bin, /opt/kelmo; the parent
    // check stops at the root.
    for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, error)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Creation runs outermost first. false without an error means the folder appeared
        // meanwhile; that is accepted and still recorded.
        if (!fs::create_directory(*it, error) && error)
            throw InstallError("Nie można utworzyć katalogu " + it->string() + ": " + SystemErrorText(error));
        const fs::path created = *it;
        undo.push_back([created] {
            std::error_code ignored;
            fs::remove(created, ignored); // only when empty
        });
        manifest.directories.push_back(created.string());
    }
    // Reached also when nothing was missing, so a file rather than a folder at this path is
    // refused here.
    if (!fs::is_directory(folder, error))
        throw InstallError("Nie można utworzyć katalogu " + folder.string() + ": " +
                           SystemErrorText(std::make_error_code(std::errc::not_a_directory)));
}

void Transaction::placeFile(const fs::path& target, const std::function<void(const fs::path& temp)>& produce,
                            bool recorded) {
    createDirectories(target.parent_path());
    const fs::path temp = target.string() + ".kelmo-new";
    std::error_code error;
    // A temporary left by an earlier run is cleared first. The facts come from the temporary,
    // whose bytes the rename then puts at the target.
    fs::remove(temp, error);
    FileFacts facts;
    try {
        produce(temp);
        if (recorded)
            facts = FactsOfWritten(temp);
    } catch (...) {
        fs::remove(temp, error);
        throw;
    }
    std::optional<fs::path> backup;
    if (fs::exists(fs::symlink_status(target, error))) {
        backup = target.string() + ".kelmo-old";
        fs::remove(*backup, error);
        // The old target is renamed aside after any stale backup is cleared; if that fails only
        // the temporary has changed, and it is removed.
        fs::rename(target, *backup, error);
        if (error) {
            fs::remove(temp, error);
            throw InstallError("Nie można zastąpić pliku " + target.string() + ": " + SystemErrorText(error));
        }
    }
    fs::rename(temp, target, error);
    if (error) {
        // The reason is taken before remove reuses error; the backup is renamed back so the target
        // is as it was.
        const std::string reason = SystemErrorText(error);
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
    if (recorded)
        recordFile({target.string(), {}, facts});
}

void Transaction::createServerFolders(const netware::ServerPath& folder) {
    for (const netware::ServerPath& created : CreateServerFolders(folder)) {
        // Only folders this call created get an undo step and a manifest entry; folders already on
        // the server stay.
        undo.push_back([created] { RemoveEmptyServerFolder(created); });
        manifest.serverDirectories.push_back(ServerPathText(created));
    }
}

void Transaction::placeServerFile(const netware::ServerPath& path, const std::string& bytes) {
    // The previous content is read before writing so undo can put it back; when there is none the
    // file was new and undo removes it.
    const std::optional<std::string> previous = ReadServerFile(path);
    WriteServerFile(path, bytes);
    const FileFacts installed = FactsOf(bytes);
    undo.push_back([path, previous, installed] {
        try {
            const std::optional<std::string> now = ReadServerFile(path);
            if (!now || FactsOf(*now) != installed)
                return; // changed since by someone else: theirs now
            if (previous)
                WriteServerFile(path, *previous);
            else
                RemoveServerFile(path, installed);
        } catch (const std::exception&) {
            // Undo goes on with the rest.
        }
    });
    recordFile({{}, ServerPathText(path), installed});
}

void Transaction::writeSetting(SettingsStore& store, const std::string& application, const std::string& key,
                               const std::string& value) {
    const std::optional<std::string> previous = store.read(application, key);
    try {
        store.write(application, key, value);
    } catch (const std::exception& error) {
        throw InstallError("Nie można zapisać ustawienia " + application + "/" + key + ": " + error.what());
    }
    // The store is captured by reference, so it must outlive this transaction's undo steps.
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
    manifest.settings.push_back({application, key, value, previous});
}

void Transaction::commit() {
    // committed is set before the steps run, so the destructor does not roll back even if one of
    // them throws.
    committed = true;
    for (const auto& step : onCommit)
        step();
}

void Transaction::rollback() noexcept {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // Undo the rest regardless.
        }
    }
    // Clearing undo makes a second rollback, such as the destructor's after an explicit one, do
    // nothing.
    undo.clear();
}

void Transaction::recordFile(ManifestFile file) {
    const auto samePlace = [&](const ManifestFile& f) {
        return f.path == file.path && f.serverPath == file.serverPath;
    };
    // A second placement at the same place replaces the earlier entry, so each file is listed once
    // with its last facts.
    const auto found = std::find_if(manifest.files.begin(), manifest.files.end(), samePlace);
    if (found == manifest.files.end())
        manifest.files.push_back(std::move(file));
    else
        *found = std::move(file);
}

} // namespace kelmo::install
