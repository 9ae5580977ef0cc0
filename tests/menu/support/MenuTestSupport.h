#pragma once
// Helpers shared by the menu tests: a private temporary folder and clean program-wide state.

#include "menu/TDosMenuItem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kelmo::menu::test {

// A fresh folder under $KELMO_TEST_TMP (or the system's temporary folder), removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

std::string ReadBytes(const std::string& fileName);
void WriteBytes(const std::string& fileName, const std::string& bytes);

// UTF-8 literal to the model's Windows 1250.
std::string W(const std::string& utf8);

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
