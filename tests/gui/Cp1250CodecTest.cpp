/*
 * Checks the Windows-1250 conversion between QString and bytes: Polish letters become one byte
 * each and come back, unmappable characters become a question mark, and all 255 nonzero bytes,
 * undefined ones included, survive a line edit and agree with the UTF-8 conversion in base.
 */
#include "gui/Cp1250Codec.h"
#include "base/Utf8Text.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kelmo::gui;

TEST(Cp1250Codec, PolishLettersRoundTripAndUnmappableBecomesQuestionMark) {
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    std::string bytes = toCp1250(polish);
    // One byte per character, so a character that took two bytes or was dropped would change the
    // size.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(polish.size()));
    EXPECT_EQ(static_cast<unsigned char>(toCp1250(QStringLiteral("ą"))[0]), 0xB9);
    EXPECT_EQ(static_cast<unsigned char>(toCp1250(QStringLiteral("Ś"))[0]), 0x8C);
    EXPECT_EQ(fromCp1250(bytes), polish);
    EXPECT_EQ(toCp1250(QStringLiteral("€→")), std::string("\x80?"));
}

TEST(Cp1250Codec, EveryByteSurvivesAWidgetAndAgreesWithTheMenuCore) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    // The bytes Windows-1250 leaves undefined (81h, 83h, 88h, 90h, 98h) among them.
    QLineEdit edit;
    edit.setText(fromCp1250(all));
    EXPECT_EQ(toCp1250(edit.text()), all);
    EXPECT_EQ(fromCp1250(all).toStdString(), kelmo::base::Cp1250ToUtf8(all));
    EXPECT_EQ(toCp1250(QString::fromStdString(kelmo::base::Cp1250ToUtf8(all))), all);
}
