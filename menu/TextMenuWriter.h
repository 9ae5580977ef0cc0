#pragma once
// Writes a menu file as a text menu that people can read and edit and that ReadTextMenu reads back.
// The rights are not part of it; they go to the text rights file (WriteRightsText).

#include <string>

namespace kelmo::menu {

class TMenuFile;

// Writes the text menu to the named file, complete or not at all, with the Polish letters in the given
// code page (1 Mazovia, 2 Latin2, 3 Windows 1250, 4 ISO Latin2; 0 writes them unchanged). The code pages
// are set back to Mazovia files and a Windows 1250 program afterwards, also on failure. File system errors
// throw std::system_error; an unknown code page id throws std::invalid_argument. The model is not changed.
void WriteTextMenu(const TMenuFile& file, const std::string& fileName, int codePage);

// The same text, returned instead of written.
std::string TextMenuText(const TMenuFile& file, int codePage);

} // namespace kelmo::menu
