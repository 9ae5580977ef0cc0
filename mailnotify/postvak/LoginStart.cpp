/*
 * Writes or removes the per-user autostart desktop entry that starts the notifier at log-in.
 * SetStartAtLogin builds the entry's text, quotes the program path for Exec= through ExecValue,
 * and replaces the file in one step. StartsAtLogin only tests whether that file exists.
 */
#include "mailnotify/postvak/LoginStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kelmo::mailnotify {

namespace {

// A value of Exec=: the program quoted, with the characters the quoting reserves escaped.
QString ExecValue(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        // Inside double quotes these four characters must be preceded by a backslash.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The desktop entry's own escape of the backslashes the quoting added.
    QString value = QLatin1Char('"') + quoted + QLatin1Char('"');
    // For /opt/a$b, quoting gives "/opt/a\$b" and doubling every backslash gives "/opt/a\\$b".
    return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

} // namespace

QString LoginStartFile() {
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           QStringLiteral("/autostart/kelmo-postvak.desktop");
}

bool StartsAtLogin() {
    return QFileInfo::exists(LoginStartFile());
}

QString SetStartAtLogin(bool start, const QString& program) {
    const QString file = LoginStartFile();
    if (!start) {
        // Removing an entry that does not exist counts as success.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            return QStringLiteral("Nie można usunąć pliku %1.").arg(file);
        return {};
    }
    // The autostart folder may not exist yet.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QStringLiteral("Nie można utworzyć katalogu %1.").arg(QFileInfo(file).absolutePath());
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Powiadamianie o poczcie Kelmo\n"
                       "Name[en]=Kelmo mail notifier\n"
                       "Comment=Zawiadamia o nowej poczcie po zalogowaniu\n"
                       "Exec=%1\n"
                       "TryExec=%2\n"
                       "Icon=kelmo-postvak\n"
                       "Terminal=false\n"
                       "NoDisplay=true\n")
            .arg(ExecValue(program), QString(program).replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any old entry as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(entry.toUtf8()) < 0 || !out.commit())
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(file, out.errorString());
    return {};
}

} // namespace kelmo::mailnotify
