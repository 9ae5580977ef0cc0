/*
 * Declares the workstation calls, which keep no state of their own. Each call works through the
 * network, session table, server access and path helpers passed to the constructor. These are held
 * by reference, so they must outlive the object.
 */
#pragma once
// The calls that concern the workstation rather than one server's files or bindery: the connections it
// has, attaching, logging in and out, and the drive table.

#include "netware/NetWareClient.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"

namespace kelmo::netware::emulation {

class WorkstationCalls {
public:
    WorkstationCalls(const Network& net, const SessionTable& sessions, const ServerAccess& access,
                     const ServerPaths& paths);

    // scanState starts at 0 and is advanced by each call that answers a reference.
    NWCCode scanConnections(std::uint32_t& scanState, NWConnRef& ref) const;
    NWCCode connectionInfo(const Session& session, ConnectionInfo& info) const;
    NWCCode numberItem(const Session& session, ConnInfoItem item, std::uint32_t& value) const;
    NWCCode textItem(const Session& session, ConnInfoItem item, std::string& text) const;
    NWCCode preferredServer(std::string& serverName) const;
    NWCCode preferredTree(std::string& treeName) const;

    NWCCode networkServers(std::vector<std::string>& names) const;
    // When the server is already attached, ref receives the existing connection's reference.
    NWCCode attachToServer(const std::string& serverName, NWConnRef& ref) const;
    NWCCode login(NWConnRef ref, const std::string& userName, const std::string& password) const;
    NWCCode logout(NWConnRef ref) const;
    NWCCode detach(NWConnRef ref) const;

    NWCCode driveStatus(int drive, DriveMapping& mapping) const;
    // The path is read against the connection of handle; the drive keeps that connection's
    // reference.
    NWCCode mapDrive(int drive, NWConnHandle handle, const std::string& path) const;
    NWCCode deleteDriveMapping(int drive) const;

private:
    const Network& net;
    const SessionTable& sessions;
    const ServerAccess& access;
    const ServerPaths& paths;
};

} // namespace kelmo::netware::emulation
