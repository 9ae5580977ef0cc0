#include "menu/CodePages.h"
#include "menu/Cp1250Text.h"
#include "menu/PolishLetters.h"
#include "menu/TerminalCodePages.h"
#include "menu/Utf8Text.h"
#include "tests/menu/support/MenuTestSupport.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

using namespace kelmo::menu;
using kelmo::menu::test::W;

namespace {

const std::string PolishLettersUtf8[PolishLetterCount] = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ż", "ź",
                                                          "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ż", "Ź"};

// The system's own converter, as an independent check of the letter tables.
std::string Iconv(const char* to, const char* from, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = text;
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return {};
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
    const std::vector<std::pair<int, const char*>> published{
        {cpLatin2, "CP852"}, {cpWindows1250, "CP1250"}, {cpIsoLatin2, "ISO-8859-2"}};
    for (const auto& [id, name] : published)
        for (std::size_t letter = 0; letter < PolishLetterCount; ++letter)
            EXPECT_EQ(Iconv(name, "UTF-8", PolishLettersUtf8[letter]), Byte(PolishLetterCode(letter, id)))
                << name << " letter " << PolishLettersUtf8[letter];
}

TEST_F(CodePagesTest, EveryLetterConvertsBetweenEveryPairAndBack) {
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
    for (int c = 1; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    EXPECT_EQ(ToTarget(ascii), ascii);
    EXPECT_EQ(ToSource(ascii), ascii);
    EXPECT_EQ(ToTarget("\xC4"), "\xC4"); // a Mazovia box-drawing character
    EXPECT_EQ(ToSource("\xC4"), "\xC4");
}

TEST_F(CodePagesTest, ABytIsTranslatedByWhatItMeansWhereItComesFrom) {
    SetCodePages(cpLatin2, cpWindows1250);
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
    const std::string first = ToTarget(all) + ToSource(all);
    SetCodePages(cpLatin2, cpIsoLatin2);
    EXPECT_EQ(ToTarget(all) + ToSource(all), first);
}

TEST_F(CodePagesTest, SingleCharactersConvertInPlace) {
    SetCodePages(cpMazovia, cpWindows1250);
    char c = '\x86';
    ToTarget(c);
    EXPECT_EQ(c, '\xB9');
    ToSource(c);
    EXPECT_EQ(c, '\x86');
}

TEST_F(CodePagesTest, ScopedCodePagesRestoreTheStartState) {
    SetDefaultCodePages();
    {
        ScopedCodePages keep;
        SetCodePages(cpIsoLatin2, cpWindows1250);
        EXPECT_EQ(SourceCodePage(), cpIsoLatin2);
    }
    EXPECT_EQ(SourceCodePage(), cpMazovia);
    EXPECT_EQ(TargetCodePage(), cpWindows1250);
}

TEST_F(CodePagesTest, TextNamesByIdAndBack) {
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

TEST(TerminalCodePagesTest, StartsAsIdentity) {
    TerminalCodePages pages;
    std::string all;
    for (int c = 0; c < 0x100; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(pages.ToTarget(all), all);
}

TEST(TerminalCodePagesTest, UsesItsOwnIds) {
    TerminalCodePages pages;
    pages.SetCodePages(TerminalCodePages::tcpMazovia, TerminalCodePages::tcpWindows1250);
    EXPECT_EQ(pages.ToTarget(std::string("Menu G\x92\xA2wne")), W("Menu Główne"));
    pages.SetCodePages(TerminalCodePages::tcpLatin2, TerminalCodePages::tcpWindows1250);
    unsigned char c = 0x8F;
    EXPECT_EQ(pages.ToTarget(c), 0xC6);
    char cell = '\xA8';
    pages.ToTarget(cell);
    EXPECT_EQ(cell, '\xCA');
}

TEST(TerminalCodePagesTest, UnknownIdGivesIdentity) {
    TerminalCodePages pages;
    pages.SetCodePages(3, TerminalCodePages::tcpWindows1250);
    EXPECT_EQ(pages.ToTarget(std::string("\x86\x8F")), "\x86\x8F");
}

TEST(Cp1250TextTest, TableMatchesTheSystemConverter) {
    for (int c = 0x80; c < 0x100; ++c) {
        const std::string byte(1, static_cast<char>(c));
        const std::string expected = Iconv("UTF-8", "CP1250", byte);
        if (expected.empty())
            continue; // unassigned in the code page
        EXPECT_EQ(Cp1250ToUtf8(byte), expected) << std::hex << c;
        EXPECT_EQ(Utf8ToCp1250(expected), byte) << std::hex << c;
    }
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
    EXPECT_EQ(CompareText("Admin", "ADMIN"), 0);
    EXPECT_LT(CompareText("AB", "ABC"), 0);
}
