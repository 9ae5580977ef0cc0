#pragma once
// NetWare paths ("VOLUME:DIR\SUB", optionally "SERVER/VOLUME:DIR") and their Windows UNC form
// ("\\SERVER\VOLUME\DIR\SUB").
//
// Text: the client API speaks Windows-1250 for names on the server as well as for names shown, so the
// conversions between the workstation's OEM and Windows code pages are the identity here and a name is
// never converted twice.

#include "netware/NetWareTypes.h"

#include <string>

namespace kelmo::netware {

std::string OemToAnsi(const std::string& text);
std::string AnsiToOem(const std::string& text);

// An empty base gives the name. After a base ending in "/", ":" or "\" a leading "\" of the name is
// dropped; otherwise a non-empty name that does not begin with "\" is joined with "\".
// ("SYS:", "\PUBLIC") gives "SYS:PUBLIC"; ("SYS:PUBLIC", "SUB") gives "SYS:PUBLIC\SUB".
std::string JoinPath(const std::string& base, const std::string& name);
// Everything up to and including the first ":", or empty.
std::string VolumeOf(const std::string& path);
// The UNC form of a NetWare path on the server of the reference. A UNC path, a drive path ("C:\TEMP"),
// or any path when the reference cannot be opened, comes back unchanged.
std::string ToUNC(NWConnRef ref, const std::string& path);
// "VOL:DIR\SUB" of a UNC or drive path, upper-cased on volumes without long names; empty when the path
// names no server the workstation is attached to.
std::string ToNetWarePath(const std::string& path);

} // namespace kelmo::netware
