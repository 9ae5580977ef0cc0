/*
 * Implements the helpers the menu tests share: a temporary folder that deletes itself, whole-file
 * byte reading and writing, conversion of UTF-8 literals to the model's Windows 1250, an item
 * factory, and a guard that resets the program-wide menu values when made and when destroyed.
 */
#include "MenuTestSupport.h"

#include "menu/MenuGlobals.h"
#include "menu/Utf8Text.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kelmo::menu::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("KELMO_TEST_TMP");
    // An empty KELMO_TEST_TMP counts as unset.
    fs::path root = base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
#ifndef _WIN32
    // mkdtemp replaces the six X characters in the buffer itself, so the string's data is passed
    // and then becomes the path. On failure, errno is thrown with the pattern as the text.
    std::string pattern = (root / "menutest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), pattern);
    path = pattern;
#else
    path = root / ("menutest-" + std::to_string(std::rand()));
    fs::create_directories(path);
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path, ignored);
}

std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    // Sized from the file's size on disk, so a single read fills the string.
    std::string bytes(static_cast<std::size_t>(fs::file_size(fileName)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}

std::string W(const std::string& utf8) {
    return Utf8ToCp1250(utf8);
}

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
