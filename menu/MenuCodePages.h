#pragma once
// The code pages in force for the menu formats: one conversion per process, used from the main thread
// only. Binary and text menus read and write through it; a text menu's "CP = " lines switch its source
// while the menu is read and set it back on every exit path (ScopedCodePages).

#include "base/CodePages.h"

#include <string>
#include <string_view>

namespace kelmo::menu {

using base::CodePageFromTextName;
using base::CodePageId;
using base::CodePageTextName;
using base::cpDefault;
using base::cpIsoLatin2;
using base::cpLatin2;
using base::cpMazovia;
using base::cpNone;
using base::cpWindows1250;

// Sets the code page of the data read or written (source) and the program's one (target).
void SetCodePages(int source, int target);
// The state every menu-handling program starts in: Mazovia files, Windows 1250 program.
void SetDefaultCodePages();
// The conversion in force.
const base::CodePageConversion& CurrentCodePages();

int SourceCodePage();
int TargetCodePage();

std::string ToTarget(std::string_view text);
std::string ToSource(std::string_view text);
void ToTargetInPlace(std::string& text);
void ToTarget(char& c);
void ToSource(char& c);

// Restores the code pages that were in force when it was made.
class ScopedCodePages {
public:
    ScopedCodePages();
    ~ScopedCodePages();
    ScopedCodePages(const ScopedCodePages&) = delete;
    ScopedCodePages& operator=(const ScopedCodePages&) = delete;

private:
    base::CodePageConversion saved;
};

} // namespace kelmo::menu
