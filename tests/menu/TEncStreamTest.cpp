/*
 * Tests the scrambling stream used for menu and bindery files. Each stream takes a random limit
 * and a plain limit, and these decide which writes stay in clear. A scrambled field is combined
 * with a 100-byte key table from a start value that is stored as one trailing byte. With menu
 * limits, fields of up to four bytes and writes of 1024 bytes or more stay plain. With bindery
 * limits every field is scrambled, but only fields over 20 bytes carry a start byte. Tests cover
 * in-memory and file streams, converted strings, little-endian numbers, seeking and short reads,
 * with the fixture holding a MenuGlobalsGuard while globals are changed.
 */
#include "menu/TEncStream.h"
#include "menu/MenuCodePages.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace kelmo::menu;
using kelmo::menu::test::MenuGlobalsGuard;
using kelmo::menu::test::TempDir;
using kelmo::menu::test::W;

namespace {

class TEncStreamTest : public ::testing::Test {
protected:
    MenuGlobalsGuard globals;

    // A reader has to use the same limits as its writer to know which fields carry a start byte,
    // so each helper pairs a limit set with a way of building the stream.
    static TEncStream MenuWriter() { return TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit); }
    static TEncStream BinderyWriter() { return TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit); }
    static TEncStream MenuReader(const std::string& bytes) {
        return TEncStream::FromBytes(bytes, MenuRandomLimit, MenuPlainLimit);
    }
};

} // namespace

TEST_F(TEncStreamTest, MenuLimitsKeepShortStringsPlainAndScrambleLongerOnes) {
    TEncStream four = MenuWriter();
    four.WriteStr("ABCD");
    // Four characters fit the menu plain limit, so the result is a length byte followed by the
    // text as it is.
    EXPECT_EQ(four.Bytes(), std::string("\x04"
                                        "ABCD"));

    TEncStream five = MenuWriter();
    five.WriteStr("ABCDE");
    const std::string& bytes = five.Bytes();
    ASSERT_EQ(bytes.size(), 7u); // length, five scrambled characters, start byte
    EXPECT_EQ(bytes[0], '\x05');
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_NE(bytes[i], "ABCDE"[i - 1]) << i;
    // The start byte is an index into the key table, so it is always below KeyTableSize.
    EXPECT_LT(static_cast<unsigned char>(bytes[6]), KeyTableSize);
    EXPECT_EQ(MenuReader(bytes).ReadStr(), "ABCDE");
}

TEST_F(TEncStreamTest, SwitchedOffItWritesEverythingPlain) {
    // With scrambling off the limits no longer matter. Each pair, including the zero limits, must
    // give the same plain bytes.
    ScrambleEnabled = false;
    for (const auto& [randomLimit, plainLimit] : {std::pair{0, 0}, std::pair{20, 0}, std::pair{0, 4}}) {
        TEncStream stream =
            TEncStream::InMemory(static_cast<std::uint8_t>(randomLimit), static_cast<std::uint8_t>(plainLimit));
        stream.WriteStr("a longer string of text");
        stream.WriteCounts(1, 1, 10);
        // The explicit length of 30 keeps the NUL bytes: 1 length byte (0x17 = 23) plus 23
        // characters plus three little-endian 16-bit counts (6 bytes).
        EXPECT_EQ(stream.Bytes(), std::string("\x17"
                                              "a longer string of text\x01\x00\x01\x00\x0A\x00",
                                              30));
    }
}

TEST_F(TEncStreamTest, WritesOf1024BytesOrMoreArePlain) {
    const std::string block(1024, 'x');
    TEncStream big = MenuWriter();
    // At 1024 bytes the block is written plain, with no start byte.
    big.Write(block.data(), block.size());
    EXPECT_EQ(big.Bytes(), block);

    TEncStream smaller = MenuWriter();
    // 1023 bytes are scrambled. The call reports the 1023 data bytes, while the stream grows to
    // 1024 with the start byte.
    EXPECT_EQ(smaller.Write(block.data(), 1023), 1023u);
    EXPECT_EQ(smaller.Size(), 1024);
    EXPECT_NE(smaller.Bytes().substr(0, 1023), block.substr(0, 1023));
}

TEST_F(TEncStreamTest, BinderyLimitsAddAStartByteOnlyPast20Bytes) {
    const std::string twenty(20, 'q');
    TEncStream a = BinderyWriter();
    // Twenty bytes are scrambled without a start byte, so the size stays 20 while the content
    // changes.
    EXPECT_EQ(a.Write(twenty.data(), 20), 20u);
    EXPECT_EQ(a.Size(), 20);
    EXPECT_NE(a.Bytes(), twenty);

    const std::string twentyOne(21, 'q');
    TEncStream b = BinderyWriter();
    EXPECT_EQ(b.Write(twentyOne.data(), 21), 21u);
    // One byte more crosses the limit and adds a start byte: 21 + 1 = 22.
    EXPECT_EQ(b.Size(), 22);

    // Even one-byte fields are scrambled with these limits.
    TEncStream c = BinderyWriter();
    c.WriteU8('A');
    EXPECT_NE(c.Bytes(), "A");
    // The three writes are joined back to back; reading with the same limits must split them
    // correctly, the 21-byte field with its start byte and the others without.
    TEncStream back = TEncStream::FromBytes(a.Bytes() + b.Bytes() + c.Bytes(), BinderyRandomLimit, BinderyPlainLimit);
    std::string got(20, '\0');
    back.Read(got.data(), 20);
    EXPECT_EQ(got, twenty);
    got.assign(21, '\0');
    back.Read(got.data(), 21);
    EXPECT_EQ(got, twentyOne);
    EXPECT_EQ(back.ReadU8(), 'A');
}

TEST_F(TEncStreamTest, EveryStartValueReadsBack) {
    const std::string record = "a record of thirty bytes......";
    std::set<int> seen;
    // Reseeds until every start value from 0 to KeyTableSize - 1 has been seen, stopping after
    // 99999 seeds. Each new start must round-trip a 30-byte record, and Position equal to Size
    // shows that the reader also used up the trailing start byte.
    for (std::uint32_t seed = 1; seen.size() < KeyTableSize && seed < 100000; ++seed) {
        SeedScrambleRandom(seed);
        TEncStream stream = MenuWriter();
        stream.Write(record.data(), record.size());
        const int start = static_cast<unsigned char>(stream.Bytes().back());
        // A start value already tested is skipped, so each one is checked once.
        if (!seen.insert(start).second)
            continue;
        TEncStream back = MenuReader(stream.Bytes());
        std::string got(record.size(), '\0');
        EXPECT_EQ(back.Read(got.data(), got.size()), record.size());
        EXPECT_EQ(got, record) << "start " << start;
        EXPECT_EQ(back.Position(), back.Size());
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(KeyTableSize));
}

// The key table is part of the file format: these 100 bytes, data byte i (from 1) combined with key byte
// (start + i) mod 100. Zeros read back as the key itself, for every call size and start value.
TEST_F(TEncStreamTest, ScrambledCallsFollowTheKeyTable) {
    constexpr std::array<std::uint8_t, KeyTableSize> Key{
        0xA4, 0xC0, 0xD4, 0x86, 0x09, 0xCD, 0x11, 0xF7, 0x68, 0x6A, 0x23, 0xC2, 0x84, 0x19, 0xE6, 0x9B, 0x5B,
        0x77, 0x45, 0x02, 0xAC, 0xBD, 0xEF, 0xCF, 0x3A, 0xE2, 0x45, 0x13, 0x0F, 0x7C, 0xB4, 0xD8, 0xC6, 0x9C,
        0xE0, 0x4A, 0x44, 0xEF, 0x5D, 0xB4, 0x55, 0x82, 0x42, 0xDF, 0x92, 0xDE, 0xB1, 0x7A, 0xA1, 0x1C, 0x3E,
        0x06, 0x1F, 0x93, 0xDD, 0xC8, 0x18, 0x7D, 0xBA, 0xB2, 0x74, 0xE3, 0x5B, 0xCA, 0x9C, 0x75, 0xCD, 0xCA,
        0x48, 0x95, 0xF9, 0xB4, 0xA7, 0x4E, 0x16, 0x08, 0xB5, 0x61, 0x32, 0x60, 0xCB, 0x5D, 0xBD, 0x71, 0xF7,
        0xCD, 0x09, 0x8A, 0x44, 0x7F, 0x55, 0x82, 0x53, 0x60, 0xA9, 0xBE, 0x3D, 0xFC, 0x57, 0xA5,
    };
    // Sizes run around 8, 16, 64 and 100 up to 1023, the largest scrambled size. Stored starts of
    // 150 and 255 check that the start byte is taken modulo KeyTableSize.
    for (const std::size_t count : {5, 7, 8, 9, 15, 16, 17, 63, 64, 65, 100, 101, 255, 1023}) {
        for (const int stored : {0, 1, 50, 98, 99, 150, 255}) {
            const std::size_t start = static_cast<std::size_t>(stored) % KeyTableSize;
            std::string expected(count, '\0');
            for (std::size_t i = 0; i < count; ++i)
                expected[i] = static_cast<char>(Key[(start + 1 + i) % KeyTableSize]);
            // The layout is count data bytes followed by the stored start byte, with no length
            // prefix.
            const std::string call = std::string(count, '\0') + static_cast<char>(stored);
            TEncStream read = MenuReader(call);
            std::string got(count, '\0');
            EXPECT_EQ(read.Read(got.data(), count), count);
            EXPECT_EQ(got, expected) << count << " bytes, start " << stored;
            // Only counts of up to 255 fit a length byte. Putting the count in front of the same
            // bytes must read back the same string and consume everything.
            if (count <= 255) {
                TEncStream string = MenuReader(static_cast<char>(count) + call);
                EXPECT_EQ(string.ReadStr(), expected) << count << " characters, start " << stored;
                EXPECT_EQ(string.Position(), string.Size());
            }
        }
    }
}

TEST_F(TEncStreamTest, TheStoredStartValueIsWhatUnscrambles) {
    TEncStream stream = MenuWriter();
    stream.WriteStr("HELLO WORLD");
    std::string bytes = stream.Bytes();
    // Moving the stored start by one, modulo the table size, selects other key bytes. The text
    // then no longer comes back, which shows that the start is read from the stream.
    bytes.back() = static_cast<char>((static_cast<unsigned char>(bytes.back()) + 1) % KeyTableSize);
    EXPECT_NE(MenuReader(bytes).ReadStr(), "HELLO WORLD");
}

TEST_F(TEncStreamTest, ConvertedStringsDropTrailingBlanksAndConvertLetters) {
    // Trailing spaces and tabs are dropped before conversion, while the leading blank of "
    // PRZYCISKI" stays.
    SetDefaultCodePages();
    TEncStream stream = MenuWriter();
    stream.WriteStrConv(W("Menu Główne  \t "));
    stream.WriteStrConv(" PRZYCISKI ");
    TEncStream back = MenuReader(stream.Bytes());
    EXPECT_EQ(back.ReadStr(), "Menu G\x92\xA2wne"); // Mazovia in the file
    EXPECT_EQ(back.ReadStrConv(), " PRZYCISKI");
    // Rereading the first string with ReadStrConv converts the stored bytes back to the original
    // text.
    back.Seek(0);
    EXPECT_EQ(back.ReadStrConv(), W("Menu Główne"));
}

// One stream written under several code pages converts each string by the pages in force when it is written; an
// overlong string is cut to 255 characters after its conversion is known.
TEST_F(TEncStreamTest, ConvertedStringsFollowTheCodePagesInForce) {
    const std::vector<std::pair<int, std::string>> cases{
        {cpMazovia, "\x86\xA1"}, {cpLatin2, "\xA5\xBD"}, {cpIsoLatin2, "\xB1\xAF"}, {cpNone, W("ąŻ")}};
    TEncStream stream = MenuWriter();
    for (const auto& [source, bytes] : cases) {
        // The pages are set before each write, so each string uses the pages in force at that
        // moment.
        SetCodePages(source, cpWindows1250);
        stream.WriteStrConv(W("ąŻ"));
    }
    // 300 x's plus one national letter. The cut to 255 keeps only x's, so the letter is dropped
    // after conversion.
    stream.WriteStrConv(W(std::string(300, 'x') + "ą"));
    TEncStream back = MenuReader(stream.Bytes());
    for (const auto& [source, bytes] : cases)
        EXPECT_EQ(back.ReadStr(), bytes) << source;
    EXPECT_EQ(back.ReadStr(), std::string(255, 'x'));
    EXPECT_EQ(back.Position(), back.Size());
}

// A string is read into the caller's string whatever it held before: a longer or national value does not shine
// through a shorter one, and letters are converted in strings shorter than a word as in longer ones.
TEST_F(TEncStreamTest, StringsReadIntoAHeldStringReplaceItWhole) {
    SetDefaultCodePages();
    // Covers a one-letter national string, a longer national text, a short plain string and the
    // empty string.
    for (const std::string& text : {W("ó"), W("Żółw"), W("zażółć gęślą jaźń"), std::string("ab"), std::string()}) {
        TEncStream stream = MenuWriter();
        stream.WriteStrConv(text);
        TEncStream back = MenuReader(stream.Bytes());
        // The held value is longer than every case and contains national letters, so any leftover
        // would show in the comparison.
        std::string held = W("poprzednia, dłuższa wartość pola");
        back.ReadStrConvInto(held);
        EXPECT_EQ(held, text);
        EXPECT_EQ(back.Position(), back.Size());
    }
}

TEST_F(TEncStreamTest, EmptyAndOverlongStrings) {
    TEncStream stream = MenuWriter();
    stream.WriteStr("");
    // The empty string is a single zero length byte, with no start byte.
    EXPECT_EQ(stream.Bytes(), std::string(1, '\0'));
    stream.WriteStr(std::string(300, 'z'));
    TEncStream back = MenuReader(stream.Bytes());
    EXPECT_EQ(back.ReadStr(), "");
    // A 300-character string is written cut to 255 characters.
    EXPECT_EQ(back.ReadStr(), std::string(255, 'z'));
}

TEST_F(TEncStreamTest, NumbersAreLittleEndianAndSmallOnesPlain) {
    TEncStream stream = MenuWriter();
    stream.WriteU8(0xAB);
    stream.WriteU16(0x4400);
    stream.WriteI16(-2);
    stream.WriteI32(0x01020304);
    // Little-endian and plain: 0xAB, then 00 44 for 0x4400, FE FF for -2, and 04 03 02 01 for
    // 0x01020304, 1 + 2 + 2 + 4 = 9 bytes.
    EXPECT_EQ(stream.Bytes(), std::string("\xAB\x00\x44\xFE\xFF\x04\x03\x02\x01", 9));
    stream.WriteCounts(3, 3, 10); // six bytes: scrambled with a start byte
    // Six bytes of counts plus one start byte add 7.
    EXPECT_EQ(stream.Size(), 9 + 7);
    TEncStream back = MenuReader(stream.Bytes());
    EXPECT_EQ(back.ReadU8(), 0xAB);
    EXPECT_EQ(back.ReadU16(), 0x4400);
    EXPECT_EQ(back.ReadI16(), -2);
    EXPECT_EQ(back.ReadI32(), 0x01020304);
    std::int16_t a = 0, b = 0, c = 0;
    back.ReadCounts(a, b, c);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 10);
    // An exact read leaves Truncated false.
    EXPECT_FALSE(back.Truncated());
}

TEST_F(TEncStreamTest, ReadingPastTheEndDeliversLessAndNoError) {
    TEncStream back = MenuReader(std::string("\x04"
                                             "abc",
                                             4)); // four characters announced, three there
    // A short string gives back the characters that are present and sets Truncated instead of
    // throwing. Later reads give 0 and leave the position at the end.
    EXPECT_EQ(back.ReadStr(), "abc");
    EXPECT_TRUE(back.Truncated());
    EXPECT_EQ(back.ReadI32(), 0);
    EXPECT_EQ(back.Position(), back.Size());
}

TEST_F(TEncStreamTest, SeekingOverwritesInPlaceAndClampsToTheFile) {
    TEncStream stream = MenuWriter();
    stream.WriteI32(0);
    stream.WriteStr("abc");
    stream.Seek(0);
    // Overwrites the first four bytes in place, plain since they fit the limit, without changing
    // the size.
    stream.WriteI32(8);
    stream.Seek(stream.Size());
    EXPECT_EQ(stream.Bytes(), std::string("\x08\x00\x00\x00\x03"
                                          "abc",
                                          8));
    // Seek clamps a negative target to 0 and a target past the end to Size, here 8.
    stream.Seek(-5);
    EXPECT_EQ(stream.Position(), 0);
    stream.Seek(100);
    EXPECT_EQ(stream.Position(), 8);
}

TEST_F(TEncStreamTest, FilesRoundTripAndOpenErrorsPropagate) {
    TempDir dir;
    const std::string name = dir.File("stream.bin");
    {
        TEncStream out(name, MenuRandomLimit, MenuPlainLimit, TEncStream::OpenMode::Create);
        out.WriteStr("scrambled text");
        out.WriteU16(7);
        out.Close();
    }
    TEncStream in(name, MenuRandomLimit, MenuPlainLimit, TEncStream::OpenMode::Read);
    // 1 length byte + 14 characters + 1 start byte + 2 bytes for the U16 = 18.
    EXPECT_EQ(in.Size(), 1 + 14 + 1 + 2);
    EXPECT_EQ(in.ReadStr(), "scrambled text");
    EXPECT_EQ(in.ReadU16(), 7);

    // Open failures throw std::system_error, both for a missing file in read mode and for a
    // missing directory in create mode.
    EXPECT_THROW(TEncStream(dir.File("missing.bin"), 0, 4, TEncStream::OpenMode::Read), std::system_error);
    EXPECT_THROW(TEncStream(dir.File("no/such/dir.bin"), 0, 4, TEncStream::OpenMode::Create), std::system_error);
}
