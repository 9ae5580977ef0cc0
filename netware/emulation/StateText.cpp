/*
 * Converts text between Windows-1250 and UTF-8 through the base library, and applies either
 * direction to every string value of a JSON document by walking it recursively.
 */
#include "netware/emulation/StateText.h"
#include "base/Utf8Text.h"

#include <nlohmann/json.hpp>

namespace kelmo::netware::emulation {

namespace {

template <typename Recode> void recodeValues(nlohmann::json& node, const Recode& recode) {
    // Strings are replaced in place; arrays and objects recurse into each value, so keys stay
    // unchanged and numbers, booleans and null pass through.
    if (node.is_string())
        node = recode(node.get_ref<const std::string&>());
    else if (node.is_structured())
        for (auto& child : node)
            recodeValues(child, recode);
}

} // namespace

std::string cp1250ToUtf8(std::string_view text) {
    return base::Cp1250ToUtf8(text);
}

std::string utf8ToCp1250(std::string_view text) {
    return base::Utf8ToCp1250(text);
}

void textValuesToUtf8(nlohmann::json& document) {
    recodeValues(document, [](const std::string& text) { return cp1250ToUtf8(text); });
}

void textValuesToCp1250(nlohmann::json& document) {
    recodeValues(document, [](const std::string& text) { return utf8ToCp1250(text); });
}

} // namespace kelmo::netware::emulation
