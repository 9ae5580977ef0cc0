#pragma once
// A dialog as wide as its title: a window manager cuts a title that does not fit the window's title bar
// ("Konfiguracj… lmo Ortana"), and a short message or a few narrow fields make a narrow window.

#include <QString>

class QWidget;

namespace kelmo::gui {

// The width a window needs for its title to be shown whole in a title bar, with the bar's icon and buttons.
int WidthForTitle(const QString& title);
// Widens a window (a dialog, a message box) that is narrower than its title needs; a wider one stays as it is.
void WidenToTitle(QWidget& window);

} // namespace kelmo::gui
