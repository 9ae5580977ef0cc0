#include "gui/TitleWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

namespace kelmo::gui {

namespace {

// The title bar's icon and its buttons (minimize, maximize, close) with their margins, as window managers
// draw them at the usual font sizes.
constexpr int TitleBarDecoration = 160;

} // namespace

int WidthForTitle(const QString& title) {
    // Title bars draw the title in the desktop's font, mostly bold: measure it so, to be safe.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarDecoration;
}

void WidenToTitle(QWidget& window) {
    const int needed = WidthForTitle(window.windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        // A message box fixes its own size from its layout when shown: the layout has to ask for the width.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          std::max(1, grid->columnCount()));
        }
        return;
    }
    if (window.minimumWidth() < needed)
        window.setMinimumWidth(needed);
}

} // namespace kelmo::gui
