#pragma once
// Conversion of the 18 Polish letters between the DOS and Windows code pages.
// Only those letters are translated; every other byte passes unchanged. The conversion state is one per
// process and used from the main thread only, as the DOS-side formats expect.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::menu {

// Code page ids as stored in menu items and text menus.
enum CodePageId : std::uint8_t {
    cpNone = 0,
    cpMazovia = 1,
    cpLatin2 = 2,
    cpWindows1250 = 3,
    cpIsoLatin2 = 4,
    cpDefault = 255, // an item without a chosen code page
};

// Number of code pages with letters, ids 1 to 4.
inline constexpr int CodePageCount = 5;

// Sets the code page of the data read or written (source) and the program's one (target) and rebuilds
// both tables. An id outside 1 to 4 on either side gives identity tables.
void SetCodePages(int source, int target);

// The state every menu-handling program starts in: Mazovia files, Windows 1250 program.
void SetDefaultCodePages();

int SourceCodePage();
int TargetCodePage();

// Source to target (reading DOS-side text).
std::string ToTarget(std::string_view text);
// Target to source (writing DOS-side text).
std::string ToSource(std::string_view text);
// In place, for whole strings read from a file.
void ToTargetInPlace(std::string& text);
// In place, for single characters (key strokes, screen cells).
void ToTarget(char& c);
void ToSource(char& c);

// Name of a code page in a text menu's "CP = " line ("ASCII", "Mazovia", "Latin2", "Windows1250",
// "IsoLatin2"); empty for an unknown id.
std::string_view CodePageTextName(int id);
// The id of a "CP = " name, compared without regard to case, or -1.
int CodePageFromTextName(std::string_view name);

// Restores the code pages that were in force when it was made; text menus switch the source code
// page while they run and must set it back on every exit path.
class ScopedCodePages {
public:
    ScopedCodePages();
    ~ScopedCodePages();
    ScopedCodePages(const ScopedCodePages&) = delete;
    ScopedCodePages& operator=(const ScopedCodePages&) = delete;

private:
    int savedSource;
    int savedTarget;
};

} // namespace kelmo::menu
