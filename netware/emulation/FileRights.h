#pragma once
// Who may read and write what on an emulated server. The emulation keeps no full trustee evaluation;
// it enforces the rules the suite's programs meet:
// - a connection that is not logged in reads SYS:LOGIN only and writes nothing;
// - a supervisor (or an equivalent) reaches everything;
// - the server machine's own disk (the DOSFAT_C volume) is for a supervisor only;
// - a mailbox SYS:MAIL\<id> (the user's object id in hexadecimal) is for its user only;
// - SYS:SYSTEM, which holds the start-up files, is written only by a supervisor (console rights).

#include "netware/NetWareTypes.h"

#include <string>
#include <vector>

namespace kelmo::netware::emulation {

// The volume under which the server module shows the server machine's drive C:.
inline constexpr const char* DosPartitionVolume = "DOSFAT_C";

struct Accessor {
    bool authenticated = false;
    bool supervisor = false;
    NWObjectId objectId = 0;
};

enum class FileAccess { Read, Write };

// NW_OK, or the completion code that refuses the access (ACCESS_DENIED for reading, NO_OPEN_PRIVILEGE for
// writing). components are the names below the volume.
NWCCode checkFileAccess(const Accessor& who, const std::string& volume, const std::vector<std::string>& components,
                        FileAccess access);

} // namespace kelmo::netware::emulation
