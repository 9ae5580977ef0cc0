/*
 * Tests the text helpers of file transfers with tables of cases: taking file names out of module
 * paths, joining folders with names, accepting only plain names sent by the module, turning
 * directory listing lines into rows, and showing sizes, percentages and time estimates.
 */
#include "terminal/protocol/DirectoryListing.h"
#include "terminal/protocol/TransferNames.h"
#include "terminal/protocol/TransferProgress.h"

#include <gtest/gtest.h>

using namespace kelmo::terminal;

// Only backslashes and a drive colon separate, so a slash path comes back whole. A name longer
// than 64 characters is cut to 64, and a path ending in a backslash gives an empty name.
TEST(TransferNames, ExtractNameAndAddBackslash) {
    struct Case {
        std::string path, name;
    };
    for (const Case& c :
         {Case{"C:\\DANE\\RAPORT.TXT", "RAPORT.TXT"}, Case{"A:PLIK.DOC", "PLIK.DOC"}, Case{"PLIK", "PLIK"},
          Case{"C:\\DANE\\", ""}, Case{"/home/jan/plik.txt", "/home/jan/plik.txt"},
          Case{std::string(70, 'x'), std::string(64, 'x')}})
        EXPECT_EQ(ExtractName(c.path), c.name) << c.path;

    struct Folder {
        std::string text, withBackslash;
    };
    // A backslash is added only where one is missing, never to empty text or a bare drive, and a
    // slash path is treated as a folder too.
    for (const Folder& c : {Folder{"", ""}, Folder{"D:", "D:"}, Folder{"C:\\DANE", "C:\\DANE\\"},
                            Folder{"C:\\DANE\\", "C:\\DANE\\"}, Folder{"/tmp/pobrane", "/tmp/pobrane\\"}})
        EXPECT_EQ(AddBackslash(c.text), c.withBackslash) << c.text;
    // A drive alone gives the name straight after the colon; a folder gets a backslash first.
    EXPECT_EQ(AddBackslash("D:") + "PLIK.TXT", "D:PLIK.TXT");
    EXPECT_EQ(AddBackslash("D:\\POBRANE") + "PLIK.TXT", "D:\\POBRANE\\PLIK.TXT");
}

TEST(TransferNames, OnlyPlainNamesFromTheModuleAreUsed) {
    for (const char* plain : {"RAPORT.TXT", "a..b", "ŻÓŁW.TXT", "nazwa z odstępem", "-x"})
        EXPECT_TRUE(IsPlainFileName(plain)) << plain;
    // The NUL case is built with an explicit length so the byte stays inside the string. Any
    // separator, drive colon, dot-only name or control character is refused.
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("..\\..\\AUTOEXEC.BAT"),
          std::string("../etc/passwd"), std::string("/etc/passwd"), std::string("C:PLIK"), std::string("KATALOG\\PLIK"),
          std::string("PLIK\r\n"), std::string("A\0B", 3), std::string("TAB\tX"), std::string("DEL\x7F")})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(DirectoryListing, LinesBecomeRowsByBlankSeparatedWords) {
    struct Case {
        const char* line;
        TListingLineKind kind;
        TListingRow row;
    };
    // A row keeps the first word as name, the second as size, the fourth and fifth as date and
    // time, and the rest as owner, each joined by single spaces. The third word is dropped, a
    // <DIR> line is skipped and a blank line ends the listing.
    const Case cases[] = {
        {"RAPORT.TXT 1234 A 12-03-99 10:15 SUPERVISOR X",
         TListingLineKind::Row,
         {"RAPORT.TXT", "1234", "12-03-99 10:15", "SUPERVISOR X"}},
        {"  RAPORT.TXT    1234   A  12-03-99   10:15    SUPERVISOR   X  ",
         TListingLineKind::Row,
         {"RAPORT.TXT", "1234", "12-03-99 10:15", "SUPERVISOR X"}},
        {"KROTKI 5", TListingLineKind::Row, {"KROTKI", "5", "", ""}},
        {"PLIK 7 A 01-01-00 00:00 ADMIN", TListingLineKind::Row, {"PLIK", "7", "01-01-00 00:00", "ADMIN"}},
        {"PUBLIC <DIR> D 12-03-99 10:15 SUPERVISOR X", TListingLineKind::Skipped, {}},
        {"   ", TListingLineKind::End, {}},
        {"", TListingLineKind::End, {}},
        {"\t\r\n", TListingLineKind::End, {}},
    };
    for (const Case& c : cases) {
        const TListingLine parsed = ParseListingLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        if (c.kind == TListingLineKind::Row) {
            EXPECT_EQ(parsed.row, c.row) << c.line;
        }
    }
}

TEST(TransferProgress, SizesPercentagesAndEstimates) {
    struct Size {
        std::int64_t bytes;
        const char* shown;
    };
    // Sizes are shown as whole kilobytes plus one: 1023 bytes give 0 + 1 = 1 KB, and 3 MB give
    // 3072 + 1 = 3073 KB.
    for (const Size& c : {Size{0, "1 KB"}, Size{1023, "1 KB"}, Size{1024, "2 KB"}, Size{1025, "2 KB"},
                          Size{2047, "2 KB"}, Size{3 * 1024 * 1024, "3073 KB"}})
        EXPECT_EQ(SizeInKilobytes(c.bytes), c.shown) << c.bytes;

    // Above 21 MB a 32-bit transferred x 100 would overflow.
    const std::int64_t large = 30 * 1024 * 1024;
    EXPECT_EQ(ProgressPercent(large - 1, large), 99);
    EXPECT_EQ(ProgressPercent(large / 2, large), 50);
    EXPECT_EQ(ProgressPercent(std::int64_t{0x7FFFFFFF}, std::int64_t{0x7FFFFFFF}), 100);
    // Nothing of nothing counts as done rather than dividing by zero.
    EXPECT_EQ(ProgressPercent(0, 0), 100);

    EXPECT_FALSE(EstimatedSecondsLeft(2.5, 100, 1000).has_value()); // too early
    EXPECT_FALSE(EstimatedSecondsLeft(10, 0, 1000).has_value());    // nothing moved yet
    // 250 of 1000 bytes in 3 s leaves 750 bytes at 250/3 bytes a second, which gives 9 s.
    EXPECT_DOUBLE_EQ(*EstimatedSecondsLeft(3, 250, 1000), 9.0);
    EXPECT_FALSE(IsAcceptableAnnouncedSize(-1));
    EXPECT_TRUE(IsAcceptableAnnouncedSize(0));
}
