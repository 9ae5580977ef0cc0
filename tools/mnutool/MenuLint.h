#pragma once
// Findings about a menu file that load fine but will not work as meant at the stations.

#include <string>
#include <vector>

#include "MenuDocument.h"

namespace mnutool {

// One line per finding (UTF-8), in a stable order: ids, missing submenus, loops, unused menus, hot keys,
// labels. Labels are checked only when the document has rights.
std::vector<std::string> LintMenu(const MenuDocument& document);

} // namespace mnutool
