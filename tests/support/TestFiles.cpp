/*
 * Gives tests a private temporary folder, and whole-file reads and writes that throw on failure.
 */
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kelmo::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("KELMO_TEST_TMP");
    // An unset or empty KELMO_TEST_TMP falls back to the system's temporary folder.
    const fs::path root = base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
#ifndef _WIN32
    std::string pattern = (root / "kelmotest-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), pattern);
    path = pattern;
#else
    path = root / ("kelmotest-" + std::to_string(std::rand()));
    fs::create_directories(path);
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are ignored so that destruction never throws.
    fs::remove_all(path, ignored);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so both a failed open and a failed write throw.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace kelmo::test
