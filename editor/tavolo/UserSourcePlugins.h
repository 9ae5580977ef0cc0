#pragma once
// The host side of the directory plug-in contract (plugins/DirectoryPluginApi.h): loads the NT domain library
// ("ntusr") and the NetWare library ("nwusr") by absolute path from the suite's plug-in folder, checks the
// interface version and every operation the editor will call, and turns a bound library into the editor's
// operation table. A library that fails a check is not loadable and is never called.

#include "editor/core/UserSourceOperations.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLibrary;
struct KelmoDirectoryPlugin;

namespace kelmo::editor {

// One library, loaded and checked. Kept loaded until the program ends: the editor holds pointers into it.
class DirectoryPluginLibrary {
public:
    // Loads the file at an absolute path and checks it. needsNetWareExports: the library must also offer
    // is_nds, load_locks_from_bindery and store_locks_in_bindery, and a second family. On failure answers
    // nullptr and, when reason is given, why (English, for the log of a test or an administrator).
    static std::unique_ptr<DirectoryPluginLibrary> Load(const QString& path, bool needsNetWareExports,
                                                        QString* reason = nullptr);
    ~DirectoryPluginLibrary();
    DirectoryPluginLibrary(const DirectoryPluginLibrary&) = delete;
    DirectoryPluginLibrary& operator=(const DirectoryPluginLibrary&) = delete;

    const KelmoDirectoryPlugin& Plugin() const { return *plugin; }
    // Tells the library which server the bindery source shows (UTF-8; empty: its own choice). A library without
    // the optional export keeps its own choice.
    void SelectBinderyServer(const std::string& serverName) const;

private:
    DirectoryPluginLibrary(std::unique_ptr<QLibrary> library, const KelmoDirectoryPlugin* plugin);
    std::unique_ptr<QLibrary> library;
    const KelmoDirectoryPlugin* plugin;
    void (*selectBinderyServer)(const char*) = nullptr;
};

// The operations of family 0 or 1 of a library, as the editor's table.
UserSourceOperations OperationsOf(const KelmoDirectoryPlugin& plugin, int family);
// The library's bindery rights store (empty when it has none).
BinderyRightsStore RightsStoreOf(const KelmoDirectoryPlugin& plugin);

// Binds the plug-in sources, keeping each library once it loaded.
class UserSourcePlugins {
public:
    // folder: where the libraries are looked for (the suite's plug-in folder).
    explicit UserSourcePlugins(QString folder);
    ~UserSourcePlugins();

    // Source 2, 3 or 4; nothing when its library is missing or not loadable.
    std::optional<BoundUserSource> Bind(int source);
    // The text of the setting "Przeglądaj domeny:" (UTF-8), handed to every library each time it is bound.
    std::function<std::string()> DomainList;
    // The server the user chose for the bindery source (empty: the library's own choice), handed to the
    // NetWare library each time it is bound.
    std::function<std::string()> BinderyServer;
    // Why the last attempt to load a library failed (empty when it loaded).
    const QString& LastFailure() const { return lastFailure; }

    static QString NtLibraryPath(const QString& folder);
    static QString NetWareLibraryPath(const QString& folder);

private:
    DirectoryPluginLibrary* Library(bool netware);

    QString folder;
    std::unique_ptr<DirectoryPluginLibrary> ntLibrary;
    std::unique_ptr<DirectoryPluginLibrary> netwareLibrary;
    QString lastFailure;
};

// Makes ActivateUserSource bind plug-ins through plugins (which must outlive its use; nullptr uninstalls).
void InstallUserSourcePlugins(UserSourcePlugins* plugins);

// The folder the main window takes its plug-ins from: the suite's plug-in folder unless a test set another.
QString UserSourcePluginFolder();
void SetUserSourcePluginFolder(const QString& folder);

} // namespace kelmo::editor
