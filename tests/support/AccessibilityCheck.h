#pragma once
// What a screen reader finds in a window: every control that takes the keyboard focus must have a name and a
// role, as assistive technologies read them through Qt's accessibility interfaces (the same ones AT-SPI
// exposes on Linux).

#include <QStringList>

class QWidget;

namespace kelmo::testing {

// The visible controls of the window (and its children) that take the focus but have no accessible name or no
// role, each as "objectName (ClassName): what is missing". Empty when a screen reader can name them all.
QStringList UnnamedFocusableControls(QWidget* window);

} // namespace kelmo::testing
