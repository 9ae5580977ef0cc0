/*
 * Exercises the editable combo box's typed-text history and its inline completion, using its
 * public setters and keystrokes simulated through QTest. Each test builds its own box. The history
 * changes only through AddToHistory and is capped by setHistoryLen. Completion is governed by
 * setComplete, setMinLengthComplete and the OnComplete filter. Keys are sent both to the inner
 * line edit and to the box itself, since real keystrokes reach the box.
 */
#include "netware/widgets/TKelmoComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using kelmo::netware::TKelmoComboBox;

namespace {

// Collects every item's text in index order, so each comparison checks order as well as contents.
QStringList items(const QComboBox& box) {
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

// The edit text is set first because AddToHistory records whatever is currently typed.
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

    // With a length of 3, the sequence A, B, C, B, empty, D ends as D, C, B. The repeated B finds
    // itself listed and changes nothing, and the empty text is skipped. D then enters at the front
    // and pushes A out.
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
    // Both "Kelmo" and "KELVIN" match "ke", and the earlier item is used. The typed letters keep
    // their lowercase, and the completed tail is selected so the next keystroke replaces it.
    EXPECT_EQ(box.currentText(), "kelmo") << "the typed part keeps its case";
    EXPECT_EQ(box.lineEdit()->selectedText(), "lmo");

    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), "ke") << "deleting never completes";

    box.setEditText("");
    // The filter receives the typed text and a candidate item. With "Kelmo" refused, typing "k"
    // stays uncompleted, even though "KELVIN" would also match.
    box.OnComplete = [](const QString&, const QString& item) { return item != "Kelmo"; };
    QTest::keyClicks(box.lineEdit(), "k");
    EXPECT_EQ(box.currentText(), "k");

    box.OnComplete = nullptr;
    // With a minimum of 2, the single letter "f" completes nothing. The second letter reaches the
    // minimum and completes to "fs1".
    box.setMinLengthComplete(2);
    box.setEditText("");
    QTest::keyClicks(box.lineEdit(), "f");
    EXPECT_EQ(box.currentText(), "f");
    QTest::keyClicks(box.lineEdit(), "s");
    EXPECT_EQ(box.currentText(), "fs1");

    // With completion off, typed text stays as it is even when an item matches it.
    box.setComplete(false);
    box.setEditText("");
    QTest::keyClicks(box.lineEdit(), "ke");
    EXPECT_EQ(box.currentText(), "ke");
}

TEST(TKelmoComboBox, ClosingTheDropDownFiresOnCloseUp) {
    TKelmoComboBox box;
    // hidePopup alone, with no showPopup before it, is enough to emit OnCloseUp once.
    QSignalSpy spy(&box, &TKelmoComboBox::OnCloseUp);
    box.hidePopup();
    EXPECT_EQ(spy.count(), 1);
}

TEST(TKelmoComboBox, KeysTypedIntoTheBoxItselfCompleteAndDelete) {
    // The line edit's focus goes to the box, so real keystrokes arrive at the box, not at the line edit.
    TKelmoComboBox box;
    box.setEditable(true);
    box.addItems({"SYS:PUBLIC", "SYS:LOGIN"});
    box.setEditText("");
    // Only "SYS:PUBLIC" matches "sys:p". The five typed characters keep their case, and the rest
    // is taken from the item.
    QTest::keyClicks(&box, "sys:p");
    EXPECT_EQ(box.currentText(), "sys:pUBLIC");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), "sys:p") << "Backspace removes the completed part and completes nothing";
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), "sys:") << "deleting never completes";
}

TEST(TKelmoComboBox, EnterLeavesTheHistoryAlone) {
    const struct {
        int historyLen;
        QStringList expected;
    } cases[] = {{0, {"SYS:A"}}, {3, {"SYS:A"}}};
    for (const auto& c : cases) {
        TKelmoComboBox box;
        box.setEditable(true);
        box.setHistoryLen(c.historyLen);
        box.addItem("SYS:A");
        box.setEditText("");
        QTest::keyClicks(&box, "VOL1:X");
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(items(box), c.expected) << "only AddToHistory changes the list, HistoryLen " << c.historyLen;
    }
}
