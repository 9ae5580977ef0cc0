/*
 * Checks RewriteServerPath against a table of paths. A path that starts with two separators has
 * its server name replaced by the chosen server; the name ends at the next backslash or slash. For
 * example, //OLD/SYS/PUBLIC becomes \\FS1\SYS/PUBLIC: the prefix and the separator after the name
 * become backslashes, and the rest is kept. Any other path, and any empty server name, leaves the
 * path as it was.
 */
#include "install/engine/RewriteServerPath.h"

#include <gtest/gtest.h>

namespace kelmo::install {
namespace {

struct RewriteCase {
    const char* what;
    const char* path;
    const char* server;
    const char* expected;
};

TEST(RewriteServerPath, NamesTheChosenServer) {
    const RewriteCase cases[] = {
        {"old server name replaced", R"(\\SERVER\SYS\PUBLIC\KELMO)", "FS1", R"(\\FS1\SYS\PUBLIC\KELMO)"},
        {"volume root", R"(\\OLD\SYS)", "FS2", R"(\\FS2\SYS)"},
        {"the grammar's other separator ends the name too", "//OLD/SYS/PUBLIC", "FS1", R"(\\FS1\SYS/PUBLIC)"},
        {"no further backslash keeps the name", R"(\\KELMO)", "FS1", R"(\\FS1\KELMO)"},
        {"empty rest after the name", R"(\\OLD\)", "FS1", R"(\\FS1\)"},
        {"drive path unchanged", R"(C:\KELMO)", "FS1", R"(C:\KELMO)"},
        {"local folder unchanged", "/opt/kelmo/bin", "FS1", "/opt/kelmo/bin"},
        {"one backslash is no server path", R"(\SYS\PUBLIC)", "FS1", R"(\SYS\PUBLIC)"},
        {"empty path", "", "FS1", ""},
        {"empty server name leaves the path", R"(\\SERVER\SYS\PUBLIC)", "", R"(\\SERVER\SYS\PUBLIC)"},
    };
    // Each failure is tagged with its row's description, so a failing row is named and the
    // remaining rows still run.
    for (const RewriteCase& c : cases)
        EXPECT_EQ(RewriteServerPath(c.path, c.server), c.expected) << c.what;
}

TEST(RewriteServerPath, RewritingTwiceNamesTheLastServer) {
    const std::string once = RewriteServerPath(R"(\\SERVER\SYS\PUBLIC\KELMO)", "FS1");
    // The output of one rewrite is itself a server path, so a second rewrite replaces FS1 with FS2
    // rather than keeping it.
    EXPECT_EQ(RewriteServerPath(once, "FS2"), R"(\\FS2\SYS\PUBLIC\KELMO)");
    const std::string bare = RewriteServerPath(R"(\\KELMO)", "FS1");
    EXPECT_EQ(RewriteServerPath(bare, "FS2"), R"(\\FS2\KELMO)");
}

} // namespace
} // namespace kelmo::install
