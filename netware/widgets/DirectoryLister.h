#pragma once
// How the disks view reads a server's volumes and folders: an interface, so that the view and its
// background thread share one reader and tests can put a slow or failing one in its place. Plain C++;
// called from the view's thread and from its worker thread alike.

#include "netware/NetWareTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware {

class DirectoryLister {
public:
    virtual ~DirectoryLister() = default;
    // An empty path lists the volumes (names without ":"); "VOL:" or "VOL:DIR\SUB" lists the
    // subdirectories, sorted without regard to case. A listing that fails raises TNWException (never an
    // empty list).
    virtual std::vector<std::string> listChildren(NWConnHandle handle, const std::string& path) = 0;
    // Whether a directory holds a subdirectory; nullopt when that cannot be told.
    virtual std::optional<bool> hasSubdirectories(NWConnHandle handle, const std::string& path) = 0;
};

// The reader over the client API: ListVolumes, ListDirectories and HasSubdirectories (which asks the
// server module first).
class ClientDirectoryLister : public DirectoryLister {
public:
    std::vector<std::string> listChildren(NWConnHandle handle, const std::string& path) override;
    std::optional<bool> hasSubdirectories(NWConnHandle handle, const std::string& path) override;
};

std::shared_ptr<DirectoryLister> DefaultDirectoryLister();

// The path of a child folder: "SYS:" + "PUBLIC" gives "SYS:PUBLIC", "SYS:PUBLIC" + "MENU" gives
// "SYS:PUBLIC\MENU".
std::string ChildPath(const std::string& parentPath, const std::string& name);

// Listing codes after which a folder is simply gone (removed or renamed meanwhile).
bool MeansFolderGone(std::int32_t code);

} // namespace kelmo::netware
