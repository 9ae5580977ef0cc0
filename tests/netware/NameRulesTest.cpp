#include "netware/emulation/NameRules.h"

#include <gtest/gtest.h>

using namespace kelmo::netware::emulation;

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
    EXPECT_EQ(splitPath("\\\\FS1\\SYS/PUBLIC\\\\X"), (std::vector<std::string>{"FS1", "SYS", "PUBLIC", "X"}));
    EXPECT_EQ(paddedTree("ACME").size(), 32u);
    EXPECT_EQ(unpaddedTree(paddedTree("ACME")), "ACME");
    EXPECT_EQ(paddedTree(""), "");
}
