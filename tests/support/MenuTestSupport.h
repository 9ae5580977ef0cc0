#pragma once
// Helpers shared by the tests of the menu model: Windows-1250 literals, items and clean program-wide state.

#include "menu/TDosMenuItem.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestText.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kelmo::menu::test {

using kelmo::test::ReadBytes;
using kelmo::test::TempDir;
using kelmo::test::WriteBytes;

using kelmo::test::W;

// A menu item with a title and a command; the rest left as a new item has it.
std::unique_ptr<TDosMenuItem> MakeItem(const std::string& title, const std::string& text, std::uint16_t flags = 0);

// Resets the program-wide menu values before and after each test that uses it.
class MenuGlobalsGuard {
public:
    MenuGlobalsGuard();
    ~MenuGlobalsGuard();
    MenuGlobalsGuard(const MenuGlobalsGuard&) = delete;
    MenuGlobalsGuard& operator=(const MenuGlobalsGuard&) = delete;
};

} // namespace kelmo::menu::test
