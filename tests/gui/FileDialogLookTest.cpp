// The suite's file dialogs, as QtPrompt shows them: sizes worded in Polish and columns that show what they hold.
#include "gui/FileDialogLook.h"
#include "gui/QtPrompt.h"

#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <fstream>
#include <gtest/gtest.h>

using namespace kelmo::gui;

// Polish byte counts: 1 takes bajt; a number ending in 2 to 4 takes bajty unless it ends in 12 to
// 14; anything else takes bajtów. So 22 and 1023 take bajty, while 12, 14 and 112 take bajtów.
TEST(FileDialogLook, BytesTakeThePolishPlural) {
    struct Case {
        qint64 bytes;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0 bajtów"}, Case{1, "1 bajt"}, Case{2, "2 bajty"}, Case{4, "4 bajty"},
                          Case{5, "5 bajtów"}, Case{12, "12 bajtów"}, Case{14, "14 bajtów"}, Case{22, "22 bajty"},
                          Case{112, "112 bajtów"}, Case{486, "486 bajtów"}, Case{1023, "1023 bajty"}})
        EXPECT_EQ(fileSizeText(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;
    // At 4096 the size is no longer worded in bytes.
    EXPECT_FALSE(fileSizeText(4096).contains(QString::fromUtf8("bajt")));
}

TEST(FileDialogLook, TheRealDialogShowsSizesInPolishAndWholeColumns) {
    kelmo::test::TempDir folder;
    std::ofstream(folder.Path() / "VELDAR.MNU", std::ios::binary) << std::string(486, 'x');
    QStringList sizes;
    bool columnsWhole = false;
    // Fires once the modal loop of prompt.file below is turning, reads the dialog, then rejects it
    // so that file() returns.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Without a dialog the lists stay empty and the expectations below fail.
        if (!dialog)
            return;
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (details) {
            // The folder is read in the background: wait until the file is listed.
            const bool listed =
                QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) > 0; }, 5000);
            // Extra event rounds after the row appears let pending layout work run before widths
            // are measured.
            for (int round = 0; round < 3; ++round)
                QApplication::processEvents();
            // Columns count as whole only if the file was listed within five seconds, and then
            // every measured text has to keep it so.
            columnsWhole = listed;
            for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row) {
                // Column 1 holds sizes; a missing FileSizeDelegate is recorded as a text that
                // fails the comparison below.
                const auto* painter = dynamic_cast<const FileSizeDelegate*>(details->itemDelegateForColumn(1));
                sizes << (painter ? painter->shownText(details->model()->index(row, 1, details->rootIndex()))
                                  : QStringLiteral("no size painter"));
                // Each text of the size, type and date columns fits its column.
                for (int column = 1; column < details->header()->count(); ++column) {
                    const QModelIndex index = details->model()->index(row, column, details->rootIndex());
                    const auto* columnPainter =
                        dynamic_cast<const FileSizeDelegate*>(details->itemDelegateForColumn(column));
                    const QString text = columnPainter ? columnPainter->shownText(index) : index.data().toString();
                    // Strictly narrower than the section, so a text exactly as wide as its column
                    // counts as cut.
                    columnsWhole = columnsWhole && details->fontMetrics().horizontalAdvance(text) <
                                                       details->header()->sectionSize(column);
                }
            }
        }
        dialog->reject();
    });
    QtPrompt prompt;
    FileRequest request;
    request.directory = QString::fromStdString(folder.Path().string());
    // The timer rejects the dialog, so no file comes back.
    EXPECT_FALSE(prompt.file(request).has_value());
    EXPECT_EQ(sizes, QStringList{QString::fromUtf8("486 bajtów")});
    EXPECT_TRUE(columnsWhole) << "the size, type or date column is cut";
}
