#pragma once
// Text in the state files. In memory the emulated network keeps names as the client API hands them over,
// in Windows-1250; a JSON file must hold UTF-8. Every text value crosses here on its way in and out.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace kelmo::netware::emulation {

// The five bytes Windows-1250 leaves undefined become the C1 controls of the same value, so every byte
// string comes back unchanged from utf8ToCp1250.
std::string cp1250ToUtf8(std::string_view text);
// Characters Windows-1250 cannot hold, and malformed UTF-8, become '?'.
std::string utf8ToCp1250(std::string_view text);
// Recodes every text value (not the keys) of a JSON document.
void textValuesToUtf8(nlohmann::json& document);
void textValuesToCp1250(nlohmann::json& document);

} // namespace kelmo::netware::emulation
