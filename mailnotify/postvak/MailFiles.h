#pragma once
// Where the notifier finds its sound and the mail program. Names in a folder are matched without regard
// to case, as the notifier's own folder was on the system it came from.

#include <QString>
#include <QStringList>
#include <optional>

namespace kelmo::mailnotify {

// The entry of the folder whose name equals `name` without regard to case; empty when there is none.
QString FindInFolder(const QString& folder, const QString& name);

// True when the file is a regular file that can be opened and holds a RIFF WAVE header.
bool IsPlayableSoundFile(const QString& path);

// The wave file to announce new mail with: "/W:" (its name matched in its folder without regard to case),
// else NEMAIL.WAV in the first of the notifier's folders holding it; when that cannot be opened,
// NEWMAIL.WAV there. Empty when neither can be.
QString FindSoundFile(const std::optional<QString>& option, const QStringList& ownFolders);

// The mail program: "/M:" as given, else melvaw in the notifier's folders, then on PATH; empty when not found.
QString FindMailProgram(const std::optional<QString>& option, const QStringList& ownFolders);

} // namespace kelmo::mailnotify
