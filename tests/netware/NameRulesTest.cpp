/*
 * Checks the emulation's name rules directly: DOS wildcard matching, name comparison without
 * regard to case, including letters beyond ASCII, and padding of tree names.
 */
#include "netware/emulation/NameRules.h"

#include <gtest/gtest.h>

using namespace kelmo::netware::emulation;

// "*." matches only names without an extension, "*.*" also matches them, "?" stands for exactly
// one character, and matching ignores case.
TEST(NameRules, DosPatterns) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "ANY.TXT", true},   {"*.*", "NOEXT", true},
        {"*.", "0001ABCD", true}, {"*.", "0001ABCD.MSG", false},
        {"*.MSG", "a.msg", true}, {"A?C", "abc", true},
        {"A?C", "abbc", false},   {"A*", "B", false},
        {"*X*", "aXb", true},     {"README.TXT", "readme.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(NameRules, CaseAndPaths) {
    EXPECT_TRUE(sameName("Public", "PUBLIC"));
    EXPECT_FALSE(sameName("Public", "PUBLI"));
    // Padding makes a 32-character tree name, unpadding gives the short name back, and an empty
    // name stays empty.
    EXPECT_EQ(paddedTree("ACME").size(), 32u);
    EXPECT_EQ(unpaddedTree(paddedTree("ACME")), "ACME");
    EXPECT_EQ(paddedTree(""), "");
}

TEST(NameRules, PolishLettersMatchWithoutRegardToCase) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"\xB3ukasz", "\xA3UKASZ", true},                       // łukasz, ŁUKASZ
        {"ksi\xEAgowo\x9C\xE6", "KSI\xCAGOWO\x8C\xC6", true},   // księgowość
        {"\xBF\xB9\x9F\xF3\xF1", "\xAF\xA5\x8F\xD3\xD1", true}, // żąźóń
        {"\xF7", "\xD7", false},                                // division and multiplication signs
        {"\xDF", "\xFF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameName(c.a, c.b), c.same) << c.a << " " << c.b;
    // The literal is split so that the letter d is not read as part of the hex escape before it.
    EXPECT_EQ(upperCase("\xB3\xF3"
                        "d\xBF"),
              "\xA3\xD3"
              "D\xAF");
}
