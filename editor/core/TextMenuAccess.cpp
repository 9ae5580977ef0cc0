/*
 * Passes reading and writing of text menus straight to the menu library's ReadTextMenu and
 * WriteTextMenu, with the arguments and result unchanged.
 */
#include "editor/core/TextMenuAccess.h"

#include "menu/TMenuFile.h"
#include "menu/TextMenuReader.h"
#include "menu/TextMenuWriter.h"

namespace kelmo::editor {

bool ReadTextMenuFile(menu::TMenuFile& file, const std::string& fileName, const menu::SyntaxErrorHandler& onError) {
    return menu::ReadTextMenu(file, fileName, onError);
}

void WriteTextMenuFile(const menu::TMenuFile& file, const std::string& fileName, int codePage) {
    menu::WriteTextMenu(file, fileName, codePage);
}

} // namespace kelmo::editor
