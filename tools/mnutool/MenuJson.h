#pragma once
// The machine-readable dump of a menu file (shape described in mnutool's help).

#include <nlohmann/json.hpp>

#include "MenuDocument.h"

namespace mnutool {

// Version of the document's shape; raised when a field changes meaning or disappears.
inline constexpr int JsonFormatVersion = 1;

nlohmann::ordered_json MenuToJson(const MenuDocument& document);

} // namespace mnutool
