#pragma once
// The desktop menu entries of a per-user installation, written to the freedesktop.org desktop entry and menu
// standards: a program's entry, a folder of the menu and the menu file that puts the entries in it.

#include <string>
#include <vector>

namespace kelmo::install {

// The suite's own entry of a program (its packaged .desktop file) for a program installed elsewhere:
// every Exec= names the installed program (quoted) and keeps its field codes ("%f"), TryExec= names it too,
// Icon= names the installed icon, and Categories= becomes `categories` unless that is empty. Everything
// else (names, MimeType=, keywords) stays as the package has it.
std::string InstalledDesktopEntry(const std::string& packaged, const std::string& program, const std::string& icon,
                                  const std::string& categories);

// "Kelmo Ortana" gives "kelmo-ortana": the file name part of a menu folder.
std::string MenuFolderSlug(const std::string& name);

// The .directory file of a menu folder.
std::string MenuDirectoryEntry(const std::string& name, const std::string& icon);

// The merged menu file that places the entries (file names) in the folder.
std::string MergedMenu(const std::string& name, const std::string& directoryFile,
                       const std::vector<std::string>& entries);

} // namespace kelmo::install
