#pragma once
// Administration of the emulated network: what a server's console and administration tools would do.
// Used by nwemu and by tests to build networks. Failures raise AdminError with a message for the operator.

#include "netware/emulation/Network.h"

#include <stdexcept>
#include <string>

namespace kelmo::netware::emulation {

class AdminError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    // A user or group: a bindery name, or on an NDS server a full name inside an existing container.
    NWObjectId addUser(const std::string& server, const std::string& name, bool supervisor) const;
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

private:
    NWObjectId addTreeOrBinderyObject(const std::string& server, const std::string& name, std::uint16_t type,
                                      const std::string& ndsClass, bool supervisor) const;
    // Runs edit on the part of the server's state it needs, under the server's lock, and writes what it changed.
    void change(const std::string& server, StatePart part, const std::function<void(ServerState&)>& edit) const;

    const Network& net;
};

// Finds a user or group by bindery name or NDS full name; nullptr when missing.
ServerObject* findAccount(ServerState& state, const std::string& name, std::uint16_t type);

} // namespace kelmo::netware::emulation
