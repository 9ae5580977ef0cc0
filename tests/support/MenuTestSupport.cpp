/*
 * Builds menu items for tests. Through MenuGlobalsGuard it resets the program-wide menu values
 * when a test starts and again when it ends, so no test sees another test's settings.
 */
#include "tests/support/MenuTestSupport.h"

#include "base/Utf8Text.h"
#include "menu/MenuOptions.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kelmo::menu::test {

namespace fs = std::filesystem;

std::unique_ptr<TDosMenuItem> MakeItem(const std::string& title, const std::string& text, std::uint16_t flags) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = title;
    item->Command.SetText(text);
    item->Command.Flags = flags;
    return item;
}

MenuGlobalsGuard::MenuGlobalsGuard() {
    ResetMenuGlobals();
}
MenuGlobalsGuard::~MenuGlobalsGuard() {
    ResetMenuGlobals();
}

} // namespace kelmo::menu::test
