/*
 * Checks the code-page helpers: conversions between Mazovia or Latin-2 and Windows-1250, the
 * Windows-1250 and UTF-8 tables against the system's iconv, Polish case folding and ordering, and
 * escaping of control characters in UTF-8 text. CodePageConversion values are compared one against
 * another to show that they share no state.
 */
#include "base/CodePages.h"
#include "base/Cp1250Text.h"
#include "base/PrintableText.h"
#include "base/Utf8Text.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

using namespace kelmo::base;
using kelmo::test::W;

namespace {

// The system's own converter, as an independent check of the tables.
std::string Iconv(const char* to, const char* from, const std::string& text) {
    // Returns an empty string when the conversion is unknown or fails. The table test treats that
    // as an unassigned byte.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = text;
    // Four bytes per input byte covers any UTF-8 sequence produced from a single-byte source, with
    // four more to spare.
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return {};
    // outLeft is the part iconv did not use; cutting it off leaves only the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

TEST(CodePageConversionTest, ConversionsAreValuesThatDoNotShareState) {
    // Default-constructed, it converts between Mazovia and Windows-1250, as the checks below show.
    const CodePageConversion mazovia;
    const CodePageConversion latin2(cpLatin2, cpWindows1250);
    EXPECT_EQ(mazovia.Source(), cpMazovia);
    EXPECT_EQ(mazovia.Target(), cpWindows1250);
    EXPECT_EQ(mazovia.ToTarget("\x86"), "\xB9"); // ą
    EXPECT_EQ(latin2.ToTarget("\xA5"), "\xB9");
    EXPECT_EQ(latin2.ToSource("\xB9"), "\xA5");
    // The char overloads convert a single byte.
    EXPECT_EQ(mazovia.ToSource('\xB9'), '\x86');
    std::string text = "G\x92\xA2wne";
    mazovia.ToTargetInPlace(text);
    EXPECT_EQ(text, W("Główne"));
    // Converting back restores the original Mazovia bytes exactly.
    mazovia.ToSourceInPlace(text);
    EXPECT_EQ(text, "G\x92\xA2wne");
}

TEST(Cp1250TextTest, TableMatchesTheSystemConverter) {
    // Only the upper half, 0x80 to 0xFF, is compared with iconv.
    for (int c = 0x80; c < 0x100; ++c) {
        const std::string byte(1, static_cast<char>(c));
        const std::string expected = Iconv("UTF-8", "CP1250", byte);
        if (expected.empty())
            continue; // unassigned in the code page
        EXPECT_EQ(Cp1250ToUtf8(byte), expected) << std::hex << c;
        EXPECT_EQ(Utf8ToCp1250(expected), byte) << std::hex << c;
    }
    // A letter that Windows-1250 has no byte for becomes ?.
    EXPECT_EQ(Utf8ToCp1250("ж"), "?");
}

TEST(Cp1250TextTest, CaseFoldingCoversPolishLetters) {
    EXPECT_EQ(UpperCase(W("zażółć gęślą jaźń")), W("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    EXPECT_TRUE(SameText(W("łódź"), W("ŁÓDŹ")));
    EXPECT_FALSE(SameText("abc", "abd"));
}

TEST(Cp1250TextTest, PolishLettersSortAfterTheirBaseLetter) {
    const std::vector<std::string> ordered{"a", W("ą"), "B",    "c", W("Ć"), "d",    "l",   W("ł"),
                                           "M", "s",    W("ś"), "t", "z",    W("ź"), W("Ż")};
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_LT(CompareText(ordered[i], ordered[i + 1]), 0) << i;
    // Comparison ignores case, and a prefix sorts first.
    EXPECT_EQ(CompareText("Admin", "ADMIN"), 0);
    EXPECT_LT(CompareText("AB", "ABC"), 0);
}

TEST(PrintableText, EscapesControlCharactersOnly) {
    EXPECT_EQ(EscapeControls("Zażółć\x1b[2J\a\x7f|\xc2\x9b|\xc2\xa0"),
              "Zażółć\\u001b[2J\\u0007\\u007f|\\u009b|\xc2\xa0");
    EXPECT_EQ(EscapeControls("a\r\nb"), "a\\u000d\\u000ab");
    // The second argument lets line feeds through.
    EXPECT_EQ(EscapeControls("a\nb", true), "a\nb");
}
