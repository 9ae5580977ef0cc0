#include "gui/Cp1250Codec.h"

#include <gtest/gtest.h>

using namespace kelmo::gui;

TEST(Cp1250Codec, PolishLettersRoundTripAndUnmappableBecomesQuestionMark) {
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    std::string bytes = toCp1250(polish);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(polish.size()));
    EXPECT_EQ(static_cast<unsigned char>(toCp1250(QStringLiteral("ą"))[0]), 0xB9);
    EXPECT_EQ(static_cast<unsigned char>(toCp1250(QStringLiteral("Ś"))[0]), 0x8C);
    EXPECT_EQ(fromCp1250(bytes), polish);
    EXPECT_EQ(toCp1250(QStringLiteral("€→")), std::string("\x80?"));
}
