// VELDAR.HEA: the three versions, scrambling, the lines and short header, and the bytes only carried.

#include "config/ShellHeader.h"
#include "config/ConfigError.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kelmo::config;
using kelmo::test::ReadBytes;
using kelmo::test::TempDir;
using kelmo::test::W;
using kelmo::test::WriteBytes;

namespace {

// The size of the current version's record. Every write puts out this many bytes, whatever version
// was read.
constexpr std::size_t Record = TShellHeader::RecordSize;

// A 17-byte head: eight tag bytes, one byte that is only carried, then version and offset as four
// bytes each, low byte first. An offset of 17 puts the record directly after the head.
std::string FileHeader(std::int32_t version, std::int32_t offset, char kept = '\x5A') {
    std::string head = "TORBEKA0";
    head += kept;
    for (const std::int32_t v : {version, offset})
        for (int i = 0; i < 4; ++i)
            head += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return head;
}

// A plain record of the given size with a recognisable pattern, two lines and a short header.
std::string PlainRecord(std::size_t size) {
    // The pattern (i*7+3) makes bytes the code does not interpret recognisable, so a write that
    // changes any of them is caught.
    std::string record(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        record[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    // Byte 0 holds the key once scrambled. It must be zero in the plain form for Unscramble to
    // give back the original.
    record[0] = 0;
    // Writes a length byte and then the text at the given offset.
    auto put = [&record](std::size_t at, const std::string& text) {
        record[at] = static_cast<char>(text.size());
        std::memcpy(record.data() + at + 1, text.data(), text.size());
    };
    // Six line slots lie 256 bytes apart from 1550. All are emptied first, and then only the first
    // and the sixth get text.
    for (std::size_t i = 0; i < 6; ++i)
        put(1550 + 256 * i, "");
    put(1550, "  Firma \x8D");              // Mazovia "ć"
    put(1550 + 256 * 5, "Linia sz\xA2sta"); // Mazovia "ó"
    // The short header goes at 5630 only when the record reaches past it. The sizes used here,
    // 5887 and up, always do.
    if (size > 5630)
        put(5630, "FIRMA");
    return record;
}

// XORing every byte after zeroing byte 0 leaves the key itself in byte 0, which is where
// Unscramble reads it.
std::string Scramble(std::string record, std::uint8_t key) {
    record[0] = 0;
    for (char& c : record)
        c = static_cast<char>(c ^ key);
    return record;
}

// Byte 0 XOR itself gives 0, so the plain byte 0 comes back as zero.
std::string Unscramble(std::string record) {
    const char key = record[0];
    for (char& c : record)
        c = static_cast<char>(c ^ key);
    return record;
}

// Each test gets its own temporary directory and VELDAR.HEA path inside it.
class ShellHeaderTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("VELDAR.HEA");
};

// Lines leaves out the four empty slots and decodes the Mazovia bytes.
TEST_F(ShellHeaderTest, Version2ReadsLinesShortHeaderAndKeepsEveryOtherByte) {
    const std::string plain = PlainRecord(Record);
    WriteBytes(path, FileHeader(2, 17) + Scramble(plain, 0x3C));
    TShellHeader header = ReadShellHeader(path);
    EXPECT_EQ(header.Version(), 2);
    EXPECT_EQ(header.Lines(), (std::vector<std::string>{W("  Firma ć"), W("Linia szósta")}));
    EXPECT_EQ(header.ShortHeader(), "FIRMA");

    // Writing back keeps the head but draws a new key, so only the unscrambled record can be
    // compared with the original.
    WriteShellHeader(header, path);
    const std::string written = ReadBytes(path);
    ASSERT_EQ(written.size(), 17 + Record);
    EXPECT_EQ(written.substr(0, 17), FileHeader(2, 17));
    const auto key = static_cast<std::uint8_t>(written[17]);
    EXPECT_TRUE(key >= 1 && key <= 254);
    EXPECT_TRUE(Unscramble(written.substr(17)) == plain); // every byte, the carried ones too
}

// Seven lines are given, but only six slots exist, so the seventh is dropped.
TEST_F(ShellHeaderTest, SavingWritesBothLineFormsCountsAndKeepsTheSixthLine) {
    WriteBytes(path, FileHeader(2, 17) + Scramble(PlainRecord(Record), 0x11));
    TShellHeader header = ReadShellHeader(path);
    header.SetLines({W(" Zażółć "), "", "", "", "", W("Linia szósta"), "siódma nie mieści się"});
    header.SetShortHeader("SKROT");
    WriteShellHeader(header, path);

    const TShellHeader again = ReadShellHeader(path);
    EXPECT_EQ(again.Lines(), (std::vector<std::string>{W(" Zażółć "), W("Linia szósta")}));
    EXPECT_EQ(again.ShortHeader(), "SKROT");
    const auto& r = again.Record();
    // Bytes 5 and 6 both hold 2, the number of non-empty lines here.
    EXPECT_EQ(r[5], 2);
    EXPECT_EQ(r[6], 2);
    // At byte 8, the first line is stored trimmed, "Zażółć", six characters in Mazovia. Slot 1550
    // holds it untrimmed, at length 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[9]), r[8]), "Za\xA7\xA2\x92\x8D"); // trimmed, Mazovia
    EXPECT_EQ(r[1550], 8);                                                                    // untrimmed
    // After saving, the six bytes from 1544 hold 1 and the six from 3086 hold 0.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r[1544 + i], 1);
        EXPECT_EQ(r[3086 + i], 0);
    }
}

// Version 1 has a 6143-byte record. Version 0 and the unknown version 7 are both read as 5887
// bytes.
TEST_F(ShellHeaderTest, OlderVersionsGetTheCurrentRecordAndKeepTheirVersion) {
    struct Case {
        std::int32_t version;
        std::size_t size;
    };
    for (const Case c : {Case{1, 6143}, Case{0, 5887}, Case{7, 5887}}) {
        SCOPED_TRACE(c.version);
        const std::string plain = PlainRecord(c.size);
        // The record lies after some other bytes: the offset is honoured.
        WriteBytes(path, FileHeader(c.version, 40) + std::string(23, 'x') + Scramble(plain, 0x77));
        const TShellHeader header = ReadShellHeader(path);
        const auto& r = header.Record();
        EXPECT_EQ(header.Lines().size(), 2u);
        // A version 1 record is kept as it is. The shorter records gain a length-prefixed
        // six-character text at 5887.
        if (c.version == 1)
            EXPECT_EQ(std::memcmp(r.data(), plain.data(), plain.size()), 0);
        else
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[5887]), 7), "\x06\\PRIVI");
        // Everything past the old record up to 7678, and byte 7685, comes out zero.
        for (std::size_t i = 6143; i <= 7678; ++i)
            ASSERT_EQ(r[i], 0) << i;
        EXPECT_EQ(r[7685], 0);

        // The write puts the full current record at offset 17 and keeps the old version number in
        // the head.
        WriteShellHeader(header, path);
        const std::string written = ReadBytes(path);
        ASSERT_EQ(written.size(), 17 + Record);
        EXPECT_EQ(written.substr(0, 17), FileHeader(c.version, 17));
    }
}

// In order: empty, a short tag, a changed tag, a record one byte short, a version 1 record one
// byte short, a negative offset, and an offset beyond the file.
TEST_F(ShellHeaderTest, UnreadableFilesAreReportedAndNothingIsMade) {
    const std::string plain = Scramble(PlainRecord(Record), 9);
    for (const std::string& bytes :
         {std::string(), std::string("TORBEKA"), FileHeader(2, 17).replace(0, 1, "X") + plain,
          FileHeader(2, 17) + plain.substr(0, Record - 1), FileHeader(1, 17) + plain.substr(0, 6142),
          FileHeader(2, -5) + plain, FileHeader(2, 0x7FFFFFF0) + plain}) {
        WriteBytes(path, bytes);
        try {
            ReadShellHeader(path);
            ADD_FAILURE() << "read " << bytes.size() << " bytes";
        } catch (const EConfigError& error) {
            // The file, the program's message and what is wrong.
            const std::string text = error.what();
            // Each message is the path, ": ", the program's text, ": " and a reason.
            EXPECT_TRUE(text.starts_with(path + ": " + HeaderReadErrorText + ": ")) << text;
            // The two separators take four characters, so this requires a reason of at least three
            // characters.
            EXPECT_GT(text.size(), path.size() + std::string(HeaderReadErrorText).size() + 6) << text;
        }
    }
    try {
        ReadShellHeader(dir.File("NONE.HEA"));
        ADD_FAILURE() << "read a missing file";
    } catch (const EConfigError& error) {
        // For a missing file, the reason is the system's own message.
        EXPECT_EQ(std::string(error.what()),
                  dir.File("NONE.HEA") + ": " + HeaderReadErrorText + ": No such file or directory");
    }
}

TEST_F(ShellHeaderTest, AWriteThatCannotBeMadeIsReportedAndLeavesNothing) {
    // Even a default header fails to write into a folder that does not exist, and nothing is left
    // behind.
    EXPECT_THROW(WriteShellHeader(TShellHeader(), dir.File("missing/VELDAR.HEA")), std::system_error);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(ShellHeaderTest, KeysAreNeverZeroOr255) {
    // Draws 2000 keys and checks that each falls in 1 to 254. A key of 0 would leave the record
    // unchanged by the XOR.
    for (int i = 0; i < 2000; ++i) {
        const std::uint8_t key = RandomHeaderKey();
        ASSERT_TRUE(key >= 1 && key <= 254);
    }
}

} // namespace
