/*
 * Checks the CP852 conversions: bytes to UTF-8 for letters and frame drawing, single bytes to the
 * symbols shown for control codes, and the way back from UTF-8.
 */
#include "terminal/screenpack/Cp852.h"

#include <gtest/gtest.h>

namespace kelmo::screenpack {
namespace {

TEST(Cp852, PolishLettersAndFrames) {
    EXPECT_EQ(Cp852ToUtf8("\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE"), "ąćęłńóśźż");
    EXPECT_EQ(Cp852ToUtf8("\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD"), "ĄĆĘŁŃÓŚŹŻ");
    EXPECT_EQ(Cp852ToUtf8("\xC9\xCD\xBB\xDA\xC4\xBF\xB0\xDB"), "╔═╗┌─┐░█");
}

TEST(Cp852, ControlBytesShowTheirSymbols) {
    // Byte 0 shows as a space rather than a symbol.
    EXPECT_EQ(Cp852ToUnicode(0x00), u' ');
    EXPECT_EQ(Cp852ToUnicode(0x01), u'\u263A');
    EXPECT_EQ(Cp852ToUnicode(0x10), u'\u25BA');
    EXPECT_EQ(Cp852ToUnicode(0x7F), u'\u2302');
    EXPECT_EQ(Cp852ToUnicode('A'), u'A');
}

TEST(Cp852, PrintableBytesSurviveTheWayBack) {
    std::string all;
    for (int b = 0x20; b < 0x100; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Cp852FromUtf8(Cp852ToUtf8(all)), all);
    // A character with no CP852 byte comes back as a question mark.
    EXPECT_EQ(Cp852FromUtf8("€"), "?");
}

} // namespace
} // namespace kelmo::screenpack
