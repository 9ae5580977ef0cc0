#pragma once
// The work of one installation and how to undo it; also what its manifest will list. Files that are
// replaced are kept aside as "<name>.kelmo-old" until the commit; without a commit everything written is
// undone in the opposite order: new files and folders removed, replaced files and settings restored.

#include "install/engine/InstallManifest.h"
#include "install/engine/SettingsStore.h"
#include "netware/ServerPath.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelmo::install {

class Transaction {
public:
    explicit Transaction(InstallManifest& record) : manifest(record) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Creates the folder and its missing parents; each one created is recorded.
    void createDirectories(const std::filesystem::path& folder);
    // Puts a file of this machine in place: produce writes the content to the temporary path given; an
    // existing file is kept aside until the commit. Recorded with its size and digest unless unrecorded.
    void placeFile(const std::filesystem::path& target,
                   const std::function<void(const std::filesystem::path& temp)>& produce, bool recorded = true);
    // Creates a server folder's missing folders through the NetWare client.
    void createServerFolders(const netware::ServerPath& folder);
    // Writes a server file through the NetWare client. Undo puts back the file it replaced, or removes the
    // new one, while the file still holds what the installation wrote: a change another program made
    // meanwhile stays.
    void placeServerFile(const netware::ServerPath& path, const std::string& bytes);
    // Writes a setting; its previous value is restored on undo and recorded in the manifest.
    void writeSetting(SettingsStore& store, const std::string& application, const std::string& key,
                      const std::string& value);

    void commit();
    void rollback() noexcept;

private:
    void recordFile(ManifestFile file);

    InstallManifest& manifest;
    std::vector<std::function<void()>> undo;
    std::vector<std::function<void()>> onCommit;
    bool committed = false;
};

} // namespace kelmo::install
