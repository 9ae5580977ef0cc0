#pragma once
// A menu file as mnutool reads it: the format chosen by extension as the editor chooses it (MNU binary,
// anything else text), and for a text menu the rights of its companion INI file.

#include <memory>
#include <string>

#include "menu/TMenuFile.h"

namespace mnutool {

// The extension after the last path separator, or empty.
std::string Extension(const std::string& fileName);
// Whether the editor reads the name as a binary menu file (extension beginning with "MNU", any case).
bool IsBinaryMenuName(const std::string& fileName);
// Whether the editor writes the name as a text menu (extension beginning with "TXT", any case).
bool IsTextMenuName(const std::string& fileName);
// The text rights file that goes with a text menu: the same name with the extension "INI" ("ini" when the
// menu's extension is in small letters).
std::string CompanionRightsName(const std::string& menuName);

struct MenuDocument {
    std::string FileName;
    std::unique_ptr<kelmo::menu::TMenuFile> File;
    bool Binary = false;
    // Binary: the file holds a rights section. Text: a companion INI file was read.
    bool RightsPresent = false;
    std::string RightsFile; // the INI file read, for a text menu
};

// Reads the file; errors propagate (EMenuError, ESyntaxError, std::system_error). With ignoreInvalidIds
// records with ids that are not valid are read as they are instead of failing the load.
MenuDocument ReadMenuDocument(const std::string& fileName, bool ignoreInvalidIds);

// "OTU v2.3", "OTU v2.5", "no header" or "text menu".
std::string VariantName(const MenuDocument& document);
// "otu23", "otu25", "noheader" or "text", for machine-readable output.
std::string VariantKey(const MenuDocument& document);

} // namespace mnutool
