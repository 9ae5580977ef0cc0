#pragma once
// The images of the menu tree, drawn rather than loaded so that the program needs no image files.
//   0 item without a right label        1 menu (state image)        2 item guarded by a label
//   3 command (state image)             4 start or exit item with a command
//   5 item whose label nobody holds      6 the menu file (root)

#include <QIcon>
#include <QPixmap>

namespace kelmo::editor {

inline constexpr int TreeImageSize = 16;
inline constexpr int TreeImageCount = 7;

QPixmap MenuTreeImage(int index);
// The state image beside the image, as one icon; -1 leaves a place empty.
QIcon MenuNodeIcon(int image, int stateImage);
// The width of MenuNodeIcon.
inline constexpr int MenuNodeIconWidth = 2 * TreeImageSize + 2;

} // namespace kelmo::editor
