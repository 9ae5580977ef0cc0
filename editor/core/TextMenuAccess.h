#pragma once
// The editor's one door to the text menu format (reader and writer) and its syntax-error question.

#include "menu/ParsedStream.h"

#include <string>

namespace kelmo::menu {
class TMenuFile;
}

namespace kelmo::editor {

// Fills an empty menu file from a text menu. Syntax errors are put to the handler (Cancel or Ignore);
// returns whether the end of the text was reached. A cancelled parse throws.
bool ReadTextMenuFile(menu::TMenuFile& file, const std::string& fileName, const menu::SyntaxErrorHandler& onError);
// Writes the menu as a text menu with national letters in the code page (1 to 4).
void WriteTextMenuFile(const menu::TMenuFile& file, const std::string& fileName, int codePage);

} // namespace kelmo::editor
