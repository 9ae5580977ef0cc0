#include "netware/widgets/TKelmoComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using kelmo::netware::TKelmoComboBox;

namespace {

QStringList items(const QComboBox& box) {
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

void typeAndRemember(TKelmoComboBox& box, const QString& text) {
    box.setEditText(text);
    box.AddToHistory();
}

} // namespace

TEST(TKelmoComboBox, HistoryKeepsTheNewestEntriesFirst) {
    TKelmoComboBox box;
    box.setEditable(true);
    typeAndRemember(box, "SYS:PUBLIC");
    EXPECT_TRUE(items(box).isEmpty()) << "HistoryLen 0 never changes the list";

    box.setHistoryLen(3);
    for (const char* path : {"SYS:A", "SYS:B", "SYS:C", "SYS:B", "", "SYS:D"})
        typeAndRemember(box, path);
    EXPECT_EQ(items(box), (QStringList{"SYS:D", "SYS:C", "SYS:B"})) << "a fourth entry pushes out the oldest";
    EXPECT_EQ(box.currentText(), "SYS:D");
}

TEST(TKelmoComboBox, CompletesTypedTextInline) {
    TKelmoComboBox box;
    box.setEditable(true);
    box.addItems({"FS1", "Kelmo", "KELVIN"});
    box.setEditText("");
    QTest::keyClicks(box.lineEdit(), "ke");
    EXPECT_EQ(box.currentText(), "kelmo") << "the typed part keeps its case";
    EXPECT_EQ(box.lineEdit()->selectedText(), "lmo");

    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), "ke") << "deleting never completes";

    box.setEditText("");
    box.OnComplete = [](const QString&, const QString& item) { return item != "Kelmo"; };
    QTest::keyClicks(box.lineEdit(), "k");
    EXPECT_EQ(box.currentText(), "k");

    box.OnComplete = nullptr;
    box.setMinLengthComplete(2);
    box.setEditText("");
    QTest::keyClicks(box.lineEdit(), "f");
    EXPECT_EQ(box.currentText(), "f");
    QTest::keyClicks(box.lineEdit(), "s");
    EXPECT_EQ(box.currentText(), "fs1");

    box.setComplete(false);
    box.setEditText("");
    QTest::keyClicks(box.lineEdit(), "ke");
    EXPECT_EQ(box.currentText(), "ke");
}

TEST(TKelmoComboBox, ClosingTheDropDownFiresOnCloseUp) {
    TKelmoComboBox box;
    QSignalSpy spy(&box, &TKelmoComboBox::OnCloseUp);
    box.hidePopup();
    EXPECT_EQ(spy.count(), 1);
}
