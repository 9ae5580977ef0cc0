#pragma once
// The notifier's pictures, drawn here rather than shipped as files: the two tray icons (no unread mail,
// unread mail), the paper clip of a message with attachments and the closed envelope of every row.

#include <QIcon>
#include <QPixmap>

namespace kelmo::mailnotify {

// 0: no unread message; 1: unread messages.
QIcon TrayIcon(int index);
QPixmap PaperClipImage();
QPixmap EnvelopeImage();

} // namespace kelmo::mailnotify
