#pragma once
// The images of the NetWare controls, drawn with QPainter at run time: one per image index of the
// objects tree (users, groups, containers, servers, ...) and the volume and folder images of the disks
// view. Indexes without a drawing of their own get a lettered badge; the placeholder index -1 has none.

#include <QIcon>

namespace kelmo::netware {

QIcon NWObjectIcon(int index);

enum class DiskImage { Volume, ClosedFolder, OpenFolder };
QIcon NWDiskIcon(DiskImage image);

} // namespace kelmo::netware
