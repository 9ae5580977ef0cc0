#pragma once
// What the emulation knows of the last failure of a call on the calling thread that its completion code
// cannot say: a damaged server database, a lock file that cannot be opened, a workstation file that cannot
// be written. Each call of the client API starts with none; the client hands it out as failureDetail().

#include <string>

namespace kelmo::netware::emulation {

void noteFailure(std::string what);
void clearFailure();
const std::string& lastFailure();

} // namespace kelmo::netware::emulation
