/*
 * Tells menu formats apart by the file extension and derives the name of the rights file that goes
 * with a text menu. Names are split with std::filesystem, and the comparisons upper-case ASCII
 * letters only. ExistingRightsFileName and ExistingSpelling also look at the disk. They use the
 * error_code overloads, so a file-system error never throws and the name given (or the preferred
 * one) is answered instead.
 */
#include "editor/core/MenuFileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kelmo::editor {

namespace {

std::string AsciiUpper(std::string text) {
    // Each char goes through unsigned char so that bytes above 127 are not passed to toupper as
    // negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string ExtensionWithoutDot(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    // extension() includes the dot, so ".mnu" becomes "mnu". A name without an extension gives "".
    return ext.empty() ? ext : ext.substr(1);
}

bool IsLowerCase(const std::string& text) {
    // Needs at least one lower-case letter and no upper-case one. "txt" is lower case, while "Txt"
    // and "" are not, so a missing extension leads to "INI".
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::islower(c); }) &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); });
}

} // namespace

std::string MenuExtension(const std::string& fileName) {
    // The extension is cut before it is compared, so "menu.mnux" also gives "MNU" and counts as
    // binary.
    return AsciiUpper(ExtensionWithoutDot(fileName).substr(0, 3));
}

bool HasExtension(const std::string& fileName) {
    return !ExtensionWithoutDot(fileName).empty();
}

bool IsBinaryMenuName(const std::string& fileName) {
    return MenuExtension(fileName) == "MNU";
}

bool IsTextMenuName(const std::string& fileName) {
    return MenuExtension(fileName) == "TXT";
}

std::string WithExtension(const std::string& fileName, const std::string& newExtension) {
    std::filesystem::path path(fileName);
    // replace_extension adds the dot itself, so "menu" with "INI" becomes "menu.INI".
    path.replace_extension(newExtension);
    return path.string();
}

std::string RightsFileName(const std::string& textMenuName) {
    return WithExtension(textMenuName, IsLowerCase(ExtensionWithoutDot(textMenuName)) ? "ini" : "INI");
}

std::string ExistingRightsFileName(const std::string& textMenuName) {
    std::string preferred = RightsFileName(textMenuName);
    // `other` is the same name with the extension in the opposite letter case to `preferred`.
    std::string other = WithExtension(textMenuName, IsLowerCase(ExtensionWithoutDot(preferred)) ? "INI" : "ini");
    std::error_code error;
    // An error counts as "does not exist". The other spelling is chosen only when the preferred
    // one is missing and the other one is found.
    if (!std::filesystem::exists(preferred, error) && std::filesystem::exists(other, error))
        return other;
    return preferred;
}

std::string DirectoryOf(const std::string& fileName) {
    return std::filesystem::path(fileName).parent_path().string();
}

std::string ExistingSpelling(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An empty name, or one that exists as written, is answered unchanged.
    if (fileName.empty() || fs::exists(fileName, error))
        return fileName;
    const fs::path path(fileName);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string wanted = AsciiUpper(path.filename().string());
    std::string found;
    // A directory that cannot be read, or an error while stepping through it, ends the scan
    // quietly with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (AsciiUpper(it->path().filename().string()) != wanted)
            continue;
        // Two files that differ only in case: neither is the one meant.
        if (!found.empty())
            return fileName;
        found = it->path().filename().string();
    }
    // A name given without a folder is answered without one, in the same form as the input.
    return found.empty() ? fileName : (path.has_parent_path() ? (folder / found).string() : found);
}

} // namespace kelmo::editor
