#pragma once
// Administration of the emulated network: what a server's console and administration tools would do.
// Used by nwemu and by tests to build networks. Failures raise AdminError with a message for the operator.

#include "netware/ServerPath.h"
#include "netware/emulation/Network.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

class AdminError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A trustee assignment as an administrator reads it.
struct TrusteeAssignment {
    std::string path; // "VOL:DIR\SUB", upper case
    NWObjectId object = 0;
    std::string objectName; // an NDS full name or a bindery name; empty for an object that is gone
    std::uint16_t rights = 0;
};

class NetworkAdmin {
public:
    explicit NetworkAdmin(const Network& network) : net(network) {}

    // A new server with volume SYS (long names) and its usual folders, the SUPERVISOR account (no
    // password: it cannot log in until one is set) and the SET parameters of its kind; tree empty: a bindery-only
    // server.
    void addServer(const std::string& name, const std::string& tree) const;
    void addVolume(const std::string& server, const std::string& volume, bool longNames) const;
    // An NDS container by its typeless full name ("Sales.Acme"); class empty: Organization at the top,
    // Organizational Unit below.
    NWObjectId addContainer(const std::string& server, const std::string& fullName, std::string ndsClass) const;
    // A leaf NDS object of any class.
    NWObjectId addObject(const std::string& server, const std::string& fullName, const std::string& ndsClass) const;
    // A user or group: a bindery name, or on an NDS server a full name inside an existing container. A new user
    // gets a home folder SYS:HOME\<name> (its bindery name, or its NDS name without containers) with all rights
    // but Supervisor, unless that folder exists already.
    NWObjectId addUser(const std::string& server, const std::string& name, bool supervisor) const;
    // The user's home folder ("SYS:HOME\NAME"), when it has one.
    std::optional<std::string> homeFolderOf(const std::string& server, NWObjectId user) const;
    NWObjectId addGroup(const std::string& server, const std::string& name) const;
    void removeObject(const std::string& server, const std::string& name) const;
    void setPassword(const std::string& server, const std::string& user, const std::string& password) const;
    // Keeps GROUP_MEMBERS, GROUPS_I'M_IN and SECURITY_EQUALS in step.
    void addMember(const std::string& server, const std::string& group, const std::string& user) const;
    void removeMember(const std::string& server, const std::string& group, const std::string& user) const;
    // value: ON or OFF, text, or a number (ticks, blocks of 512 bytes, seconds of a time offset).
    void setParameter(const std::string& server, const std::string& name, const std::string& value) const;
    // A new SET parameter in one of the server's categories.
    void addParameter(const std::string& server, const std::string& name, SetParameterType type,
                      const std::string& value, const std::string& category) const;
    void setModuleLoaded(const std::string& server, bool loaded) const;

    // Trustee assignments, as the server's console would change them (no login needed). path is "VOL:DIR" on
    // the server, of a folder or file that exists; trustee a user, a group or (on an NDS server) a container,
    // by bindery name or NDS full name.
    void grantRights(const std::string& server, const std::string& path, const std::string& trustee,
                     std::uint16_t rights) const;
    void revokeRights(const std::string& server, const std::string& path, const std::string& trustee) const;
    // The assignments at the path and below it (every one for an empty path), by path.
    std::vector<TrusteeAssignment> trusteeAssignments(const std::string& server, const std::string& path) const;
    // A user's effective rights at the path.
    std::uint16_t effectiveRightsOf(const std::string& server, const std::string& path, const std::string& user) const;

private:
    // The path on the server, checked to be one (AdminError otherwise).
    ServerPath serverPath(const std::string& server, const std::string& path) const;
    void addHomeFolder(const std::string& server, NWObjectId user, const std::string& name) const;
    NWObjectId addTreeOrBinderyObject(const std::string& server, const std::string& name, std::uint16_t type,
                                      const std::string& ndsClass, bool supervisor) const;
    // Runs edit on the part of the server's state it needs, under the server's lock, and writes what it changed.
    void change(const std::string& server, StatePart part, const std::function<void(ServerState&)>& edit) const;

    const Network& net;
};

// Finds a user or group by bindery name or NDS full name; nullptr when missing.
ServerObject* findAccount(ServerState& state, const std::string& name, std::uint16_t type);

} // namespace kelmo::netware::emulation
