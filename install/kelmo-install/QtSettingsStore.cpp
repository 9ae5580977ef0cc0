#include "install/kelmo-install/QtSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kelmo::install {

QtSettingsStore::QtSettingsStore(QSettings::Scope settingsScope) : scope(settingsScope) {}

std::optional<std::string> QtSettingsStore::read(const std::string& application, const std::string& key) {
    const QSettings settings(scope, QStringLiteral("Kelmo"), QString::fromStdString(application));
    const QVariant value = settings.value(QString::fromStdString(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

void QtSettingsStore::write(const std::string& application, const std::string& key, const std::string& value) {
    QSettings settings(scope, QStringLiteral("Kelmo"), QString::fromStdString(application));
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + settings.fileName().toStdString());
}

void QtSettingsStore::remove(const std::string& application, const std::string& key) {
    QString file;
    {
        QSettings settings(scope, QStringLiteral("Kelmo"), QString::fromStdString(application));
        settings.remove(QString::fromStdString(key));
        settings.sync();
        if (!settings.allKeys().isEmpty())
            return;
        file = settings.fileName();
    }
    QFile::remove(file);
    // The Kelmo folder QSettings made for it goes too, unless other programs keep settings there.
    QDir().rmdir(QFileInfo(file).absolutePath());
}

} // namespace kelmo::install
