/*
 * Checks the menu's code page tables, a global pair of source and target pages set by
 * SetCodePages. The Polish letter codes are compared with the system's iconv for the published
 * pages, and every pair of pages must round-trip each letter while other bytes stay unchanged. It
 * also covers the pairs that give identity tables, in-place conversion of single characters,
 * ScopedCodePages and the text names of the pages. TearDown resets the defaults so no test
 * inherits another's pair.
 */
#include "base/Cp1250Text.h"
#include "base/PolishLetters.h"
#include "base/Utf8Text.h"
#include "menu/MenuCodePages.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

using namespace kelmo::base;
using namespace kelmo::menu;
using kelmo::menu::test::W;

namespace {

// UTF-8 forms in the index order PolishLetterCode uses. The comparison relies on this order
// matching that index.
const std::string PolishLettersUtf8[PolishLetterCount] = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ż", "ź",
                                                          "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ż", "Ź"};

// The system's own converter, as an independent check of the letter tables.
std::string Iconv(const char* to, const char* from, const std::string& text) {
    // On failure to open or convert it returns an empty string. That never equals a one-byte code,
    // so the failure shows as a mismatch.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = text;
    // Four bytes per input byte plus four is ample room for the one-byte results expected here.
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return {};
    // Whatever is left in outLeft is unused buffer, so the result is trimmed to the bytes actually
    // written.
    out.resize(out.size() - outLeft);
    return out;
}

std::string Byte(std::uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

class CodePagesTest : public ::testing::Test {
protected:
    void TearDown() override { SetDefaultCodePages(); }
};

} // namespace

TEST_F(CodePagesTest, PublishedColumnsMatchTheSystemConverter) {
    // Only these three pages are compared with iconv. The other pages rest on the round-trip test
    // below.
    const std::vector<std::pair<int, const char*>> published{
        {cpLatin2, "CP852"}, {cpWindows1250, "CP1250"}, {cpIsoLatin2, "ISO-8859-2"}};
    for (const auto& [id, name] : published)
        for (std::size_t letter = 0; letter < PolishLetterCount; ++letter)
            EXPECT_EQ(Iconv(name, "UTF-8", PolishLettersUtf8[letter]), Byte(PolishLetterCode(letter, id)))
                << name << " letter " << PolishLettersUtf8[letter];
}

TEST_F(CodePagesTest, EveryLetterConvertsBetweenEveryPairAndBack) {
    // Walks every id from cpMazovia to cpIsoLatin2, which assumes those ids are contiguous. Pairs
    // of a page with itself are included.
    for (int source = cpMazovia; source <= cpIsoLatin2; ++source)
        for (int target = cpMazovia; target <= cpIsoLatin2; ++target) {
            SetCodePages(source, target);
            for (std::size_t letter = 0; letter < PolishLetterCount; ++letter) {
                const std::string from = Byte(PolishLetterCode(letter, source));
                const std::string to = Byte(PolishLetterCode(letter, target));
                EXPECT_EQ(ToTarget(from), to) << source << "->" << target << " letter " << letter;
                EXPECT_EQ(ToSource(to), from) << source << "<-" << target << " letter " << letter;
            }
        }
}

TEST_F(CodePagesTest, MainMenuTitleRoundTripsBetweenMazoviaAndWindows) {
    SetCodePages(cpMazovia, cpWindows1250);
    const std::string mazovia = "Menu G\x92\xA2wne";
    EXPECT_EQ(ToTarget(mazovia), W("Menu Główne"));
    EXPECT_EQ(ToSource(W("Menu Główne")), mazovia);
}

TEST_F(CodePagesTest, OnlyTheLettersChange) {
    SetCodePages(cpMazovia, cpWindows1250);
    std::string ascii;
    // Covers bytes 1 to 0x7F, the whole range below the letters.
    for (int c = 1; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    EXPECT_EQ(ToTarget(ascii), ascii);
    EXPECT_EQ(ToSource(ascii), ascii);
    EXPECT_EQ(ToTarget("\xC4"), "\xC4"); // a Mazovia box-drawing character
    EXPECT_EQ(ToSource("\xC4"), "\xC4");
}

TEST_F(CodePagesTest, ABytIsTranslatedByWhatItMeansWhereItComesFrom) {
    SetCodePages(cpLatin2, cpWindows1250);
    // The same byte stands for a different letter in each source page, so it maps to a different
    // target byte.
    EXPECT_EQ(ToTarget("\x8F"), "\xC6"); // Ć
    EXPECT_EQ(ToTarget("\xA8"), "\xCA"); // Ę
    SetCodePages(cpMazovia, cpWindows1250);
    EXPECT_EQ(ToTarget("\x8F"), "\xA5"); // Ą
}

TEST_F(CodePagesTest, CodePageNoneGivesIdentityTables) {
    std::string all;
    for (int c = 0x80; c < 0x100; ++c)
        all += static_cast<char>(c);
    for (const auto& [source, target] : std::vector<std::pair<int, int>>{
             {cpNone, cpWindows1250}, {cpMazovia, cpNone}, {cpNone, cpNone}, {cpDefault, cpMazovia}}) {
        SetCodePages(source, target);
        EXPECT_EQ(ToTarget(all), all);
        EXPECT_EQ(ToSource(all), all);
    }
}

TEST_F(CodePagesTest, SettingTheSamePairTwiceGivesTheSameTables) {
    std::string all;
    for (int c = 0x80; c < 0x100; ++c)
        all += static_cast<char>(c);
    SetCodePages(cpLatin2, cpIsoLatin2);
    // Concatenating both directions lets one comparison cover both tables.
    const std::string first = ToTarget(all) + ToSource(all);
    SetCodePages(cpLatin2, cpIsoLatin2);
    EXPECT_EQ(ToTarget(all) + ToSource(all), first);
}

TEST_F(CodePagesTest, SingleCharactersConvertInPlace) {
    SetCodePages(cpMazovia, cpWindows1250);
    char c = '\x86';
    // The char overloads change their argument in place.
    ToTarget(c);
    EXPECT_EQ(c, '\xB9');
    ToSource(c);
    EXPECT_EQ(c, '\x86');
}

TEST_F(CodePagesTest, ScopedCodePagesRestoreTheStartState) {
    // The defaults are the Mazovia source and Windows1250 target that the checks after the scope
    // expect.
    SetDefaultCodePages();
    {
        // Takes the current pair on construction and puts it back on destruction, whatever was set
        // in between.
        ScopedCodePages keep;
        SetCodePages(cpIsoLatin2, cpWindows1250);
        EXPECT_EQ(SourceCodePage(), cpIsoLatin2);
    }
    EXPECT_EQ(SourceCodePage(), cpMazovia);
    EXPECT_EQ(TargetCodePage(), cpWindows1250);
}

TEST_F(CodePagesTest, TextNamesByIdAndBack) {
    // Ids 0 to 4 each have a name. Lookup by name ignores case, an unknown name gives -1, and an
    // unknown id gives an empty name.
    const std::vector<std::pair<int, std::string>> names{
        {0, "ASCII"}, {1, "Mazovia"}, {2, "Latin2"}, {3, "Windows1250"}, {4, "IsoLatin2"}};
    for (const auto& [id, name] : names) {
        EXPECT_EQ(CodePageTextName(id), name);
        EXPECT_EQ(CodePageFromTextName(name), id);
    }
    EXPECT_EQ(CodePageFromTextName("mazovia"), 1);
    EXPECT_EQ(CodePageFromTextName("Cyrillic"), -1);
    EXPECT_EQ(CodePageTextName(255), "");
}
