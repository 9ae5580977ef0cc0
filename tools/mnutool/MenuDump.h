#pragma once
// The readable dump of a menu file, and the names that both dumps give to flags, code pages and keys.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "MenuDocument.h"

namespace mnutool {

// The text menu's keywords for the bits that have one; "HASCODEPAGE", "SPECIAL" and "RESERVED" for the
// three that the text format does not carry.
std::vector<std::string> FlagKeywords(std::uint16_t flags);
// "default" for 255, else the code page's name in a text menu ("Mazovia", ...), or its number.
std::string CodePageLabel(std::uint8_t codePage);
std::string Utf8(const std::string& cp1250);

void PrintInfo(std::ostream& out, const MenuDocument& document);
void PrintDump(std::ostream& out, const MenuDocument& document);

} // namespace mnutool
