/*
 * Finds the notifier's sound file and mail program among its own folders. FindInFolder matches a
 * name case-insensitively within one folder. FindInFolders tries the folders in the given order
 * and keeps the first hit. A sound is accepted only after IsPlayableSoundFile has checked its RIFF
 * WAVE header.
 */
#include "mailnotify/postvak/MailFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelmo::mailnotify {

namespace {

#ifdef Q_OS_WIN
const char* const MailProgramName = "melvaw.exe";
#else
const char* const MailProgramName = "melvaw";
#endif

QString FindInFolders(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders)
        if (const QString found = FindInFolder(folder, name); !found.isEmpty())
            return found;
    return {};
}

} // namespace

QString FindInFolder(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // QDir of an empty string is the current folder, so an empty folder is refused before it is
    // searched.
    if (folder.isEmpty() || !dir.exists())
        return {};
    // The exact name is tried first. Only then is the listing scanned, and the entry is returned
    // in its own spelling.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

bool IsPlayableSoundFile(const QString& path) {
    // Only regular files: opening a FIFO would wait for a writer before the notifier ever started.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    // Bytes 0-3 must be RIFF and bytes 8-11 WAVE; the size in bytes 4-7 is not checked. A file
    // shorter than 12 bytes is refused.
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}

QString FindSoundFile(const std::optional<QString>& option, const QStringList& ownFolders) {
    QString first;
    if (option) {
        const QFileInfo given(*option);
        first = FindInFolder(given.absolutePath(), given.fileName());
    } else {
        first = FindInFolders(ownFolders, QStringLiteral("NEMAIL.WAV"));
    }
    // A /W: file that is missing or not playable falls back to NEWMAIL.WAV, not to NEMAIL.WAV.
    if (IsPlayableSoundFile(first))
        return first;
    const QString second = FindInFolders(ownFolders, QStringLiteral("NEWMAIL.WAV"));
    return IsPlayableSoundFile(second) ? second : QString();
}

QString FindMailProgram(const std::optional<QString>& option, const QStringList& ownFolders) {
    // The /M: value is returned as given; nothing checks that it exists.
    if (option)
        return *option;
    if (const QString own = FindInFolders(ownFolders, QString::fromLatin1(MailProgramName)); !own.isEmpty())
        return own;
    // Last comes the executable search path.
    return QStandardPaths::findExecutable(QString::fromLatin1(MailProgramName));
}

} // namespace kelmo::mailnotify
