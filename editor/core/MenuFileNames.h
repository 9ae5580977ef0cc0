#pragma once
// How the editor tells menu formats apart by file name, and the names of the files that go with a menu.
// File names are UTF-8 paths of the host.

#include <string>

namespace kelmo::editor {

// The extension without its dot, cut to its first three characters and upper-cased ("mnu" -> "MNU");
// empty when the name has none.
std::string MenuExtension(const std::string& fileName);
bool HasExtension(const std::string& fileName);
// Whether the file is read and written as a binary menu file ("MNU"); any other is a text menu.
bool IsBinaryMenuName(const std::string& fileName);
bool IsTextMenuName(const std::string& fileName);
// The name with its extension replaced (or added); newExtension without the dot.
std::string WithExtension(const std::string& fileName, const std::string& newExtension);
// The text rights file beside a text menu: the same name with the extension "INI", written in the
// letter case of the menu's own extension so that it sits beside it on case-sensitive file systems.
std::string RightsFileName(const std::string& textMenuName);
// An existing rights file beside the text menu in either letter case, else RightsFileName.
std::string ExistingRightsFileName(const std::string& textMenuName);
// The directory part, empty when there is none.
std::string DirectoryOf(const std::string& fileName);
// The file that the name means on a file system that tells letter case apart, as the DOS stations (which do
// not) would find it: the name itself when it exists, else the one file of its folder whose name differs only
// in letter case, else the name itself.
std::string ExistingSpelling(const std::string& fileName);

} // namespace kelmo::editor
