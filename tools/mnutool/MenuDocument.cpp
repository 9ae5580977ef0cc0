/*
 * Chooses a menu file's format from its extension and loads it: an extension beginning with MNU
 * goes to the binary loader, any other to the text loader. For a text menu, a companion INI file
 * is looked for beside it in both letter cases, and when one exists its rights are read into the
 * loaded menu. VariantName and VariantKey then describe the loaded document from its binary flag
 * and header.
 */
#include "MenuDocument.h"

#include <algorithm>
#include <filesystem>

#include "base/Cp1250Text.h"
#include "menu/TextMenuReader.h"

using namespace kelmo::base;
using namespace kelmo::menu;

namespace mnutool {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return UpperCase(text).rfind(prefix, 0) == 0;
}

} // namespace

// A dot before the last separator belongs to a folder, so "dir.v1/menu" has no extension, while
// "menu." gives an empty one.
std::string Extension(const std::string& fileName) {
    const auto separator = fileName.find_last_of("/\\");
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        return {};
    }
    return fileName.substr(dot + 1);
}

bool IsBinaryMenuName(const std::string& fileName) {
    return StartsWithNoCase(Extension(fileName), "MNU");
}

bool IsTextMenuName(const std::string& fileName) {
    return StartsWithNoCase(Extension(fileName), "TXT");
}

std::string CompanionRightsName(const std::string& menuName) {
    const std::string extension = Extension(menuName);
    const std::string base = extension.empty() ? menuName : menuName.substr(0, menuName.size() - extension.size() - 1);
    // Small letters only when the extension has a small letter and no capital: "txt" gives ".ini",
    // while "Txt", "TXT" and an extension without letters give ".INI".
    const bool small = std::any_of(extension.begin(), extension.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
                       std::none_of(extension.begin(), extension.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return base + (small ? ".ini" : ".INI");
}

MenuDocument ReadMenuDocument(const std::string& fileName, bool ignoreInvalidIds) {
    MenuDocument document;
    document.FileName = fileName;
    document.Binary = IsBinaryMenuName(fileName);
    if (document.Binary) {
        LoadOptions options;
        if (ignoreInvalidIds)
            options.invalidId = [](const std::string&) { return InvalidIdAnswer::Ignore; };
        document.File = TMenuFile::Load(fileName, options);
        document.RightsPresent = document.File->LoadedWithRights;
        return document;
    }
    document.File = LoadTextMenu(fileName);
    std::string rights = CompanionRightsName(fileName);
    if (!std::filesystem::exists(rights)) {
        // The other case is tried by swapping the last three letters; when neither file exists the
        // menu is read without rights.
        const std::string other = Extension(rights) == "ini" ? rights.substr(0, rights.size() - 3) + "INI"
                                                             : rights.substr(0, rights.size() - 3) + "ini";
        rights = std::filesystem::exists(other) ? other : std::string();
    }
    if (!rights.empty()) {
        ReadRightsText(*document.File, rights);
        document.RightsPresent = true;
        document.RightsFile = rights;
    }
    return document;
}

std::string VariantName(const MenuDocument& document) {
    if (!document.Binary) {
        return "text menu";
    }
    if (!document.File->HasHeader) {
        return "no header";
    }
    // A header that reads scrambled is reported as OTU v2.5, any other as v2.3.
    return document.File->Header.ReadsScrambled() ? "OTU v2.5" : "OTU v2.3";
}

std::string VariantKey(const MenuDocument& document) {
    if (!document.Binary) {
        return "text";
    }
    if (!document.File->HasHeader) {
        return "noheader";
    }
    return document.File->Header.ReadsScrambled() ? "otu25" : "otu23";
}

} // namespace mnutool
