#pragma once
// The images of the directory trees and of the rights list, drawn so that the program needs no image files:
//   0 group   1 user   2 users (the built-in sources' users and their branch)   3 other object
//   4 named in a rights list but not in the directory   5 the directory's root   6, 7 containers
//   8 user (another kind)   9 group (another kind)
// The "Katalog" button shows the image of the chosen source from SourceImage.

#include <QIcon>

namespace kelmo::editor {

QIcon DirectoryImage(int index);
// The glyph of source 0 to 4 (menu file, local database, domain, NDS, bindery).
QIcon SourceImage(int source);

} // namespace kelmo::editor
