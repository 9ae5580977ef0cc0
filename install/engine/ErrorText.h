#pragma once
// System errors as the installer shows them: in Polish for the failures a user meets (no rights, a full or
// read-only disk, a missing folder), the system's own text otherwise.

#include <string>
#include <system_error>

namespace kelmo::install {

std::string SystemErrorText(const std::error_code& error);

} // namespace kelmo::install
