#pragma once
// The picture of a tool button of telark's windows, with a disabled look of its own.

#include <QIcon>
#include <QStyle>

namespace kelmo::terminal {

// The style's standard picture, and for the disabled button the same faded and grey. The style's generated one
// leaves a dark picture (such as the font button's) as dark as when it is enabled.
QIcon ToolIcon(QStyle::StandardPixmap which);

} // namespace kelmo::terminal
