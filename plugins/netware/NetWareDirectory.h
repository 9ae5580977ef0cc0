#pragma once
// What the NetWare directory plug-in reads from and writes to the server the workstation is logged in to:
// the NDS tree or the bindery's users and groups, and the menu rights kept in a bindery property. Text is
// Windows-1250, as the client API speaks it; the plug-in's entry points convert at the boundary.

#include "plugins/netware/BinderyLocks.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::plugins {

// The server whose directory is shown: the preferred server when the workstation is logged in to it, else the
// first server it is logged in to.
struct HomeServer {
    std::uint32_t ConnRef = 0;
    std::string Name;
    std::string Tree; // empty on a bindery server
};
std::optional<HomeServer> FindHomeServer();
// The server of the bindery source: the server named when the workstation is logged in to it, else the home
// server.
std::optional<HomeServer> FindBinderyServer(const std::string& name);

// Object names of the nodes that are not objects.
inline constexpr std::string_view NdsRootKey = "[Root]";
inline constexpr std::string_view BinderyRootKey = "<server>";
inline constexpr std::string_view BinderyUsersKey = "<users>";
inline constexpr std::string_view BinderyGroupsKey = "<groups>";

// Adds a node (text, object name, image) under a parent node and answers it.
using AddNodeFn = std::function<void*(void* parent, const std::string& text, const std::string& objectName, int image)>;

// The NDS tree: the tree's name as the root, containers (image 7), users (1) and groups (0) by their typeless
// full names ("JKowalski.Sales.Acme"). Throws std::runtime_error with the failing call's reason.
void FillNdsTree(const HomeServer& server, const AddNodeFn& add);
// The bindery: the server's name as the root, "Użytkownicy" (2) with the users (1), "Grupy" (0) with the groups.
void FillBinderyTree(const HomeServer& server, const AddNodeFn& add);

// Names in an NDS tree: "JKowalski.Sales.Acme" is "JKowalski" in the container "Sales.Acme".
std::string NdsShortName(std::string_view name);
std::string NdsContext(std::string_view name);
// The object names of the nodes from the root down to the object (an empty name: the root alone).
std::vector<std::string> NdsPath(std::string_view name);
std::vector<std::string> BinderyPath(std::string_view name, int kind);

// The rights kept in the server's bindery; nothing stored reads as no rights.
std::vector<StoredLocks> LoadRightsFromBindery(const HomeServer& server);
void StoreRightsInBindery(const HomeServer& server, const std::vector<StoredLocks>& entries);

} // namespace kelmo::plugins
