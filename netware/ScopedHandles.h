#pragma once
// Handles that close themselves: a connection handle opened from a reference, and a temporary directory
// handle of a connection. Every operation opens what it needs and releases it on every exit path.

#include "netware/NetWareTypes.h"

#include <string>

namespace kelmo::netware {

class ScopedConnection {
public:
    explicit ScopedConnection(NWConnRef ref);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    bool IsOpen() const { return code == 0; }
    NWCCode Code() const { return code; }
    NWConnHandle Handle() const { return handle; }

private:
    NWConnHandle handle = 0;
    NWCCode code = 0;
};

// A directory handle for a path in a name space. The long-name allocation falls back to the plain one
// when the volume does not carry the long name space.
class ScopedDirHandle {
public:
    ScopedDirHandle(NWConnHandle connection, const std::string& path, std::uint8_t nameSpace);
    ~ScopedDirHandle();
    ScopedDirHandle(const ScopedDirHandle&) = delete;
    ScopedDirHandle& operator=(const ScopedDirHandle&) = delete;

    bool IsOpen() const { return code == 0; }
    NWCCode Code() const { return code; }
    NWDirHandle Handle() const { return dirHandle; }
    // The name space the handle was allocated in.
    std::uint8_t NameSpace() const { return nameSpace; }

private:
    NWConnHandle connection;
    NWDirHandle dirHandle = 0;
    std::uint8_t nameSpace;
    NWCCode code = 0;
};

// A pass of reads that may see one consistent state (NetWareClient::beginReadPass) for its lifetime.
class ScopedReadPass {
public:
    ScopedReadPass();
    ~ScopedReadPass();
    ScopedReadPass(const ScopedReadPass&) = delete;
    ScopedReadPass& operator=(const ScopedReadPass&) = delete;
};

} // namespace kelmo::netware
