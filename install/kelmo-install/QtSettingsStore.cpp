#include "install/kelmo-install/QtSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace kelmo::install {

namespace {

// The settings of one application in this scope only: without fallbacks, the user's scope would read the
// system-wide values (and the organisation's file) as its own.
class ScopeSettings : public QSettings {
public:
    ScopeSettings(QSettings::Scope scope, const std::string& application)
        : QSettings(scope, QStringLiteral("Kelmo"), QString::fromStdString(application)) {
        setFallbacksEnabled(false);
    }
};

} // namespace

QtSettingsStore::QtSettingsStore(QSettings::Scope settingsScope) : scope(settingsScope) {}

std::optional<std::string> QtSettingsStore::read(const std::string& application, const std::string& key) {
    const ScopeSettings settings(scope, application);
    const QVariant value = settings.value(QString::fromStdString(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

void QtSettingsStore::write(const std::string& application, const std::string& key, const std::string& value) {
    ScopeSettings settings(scope, application);
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + settings.fileName().toStdString());
}

void QtSettingsStore::remove(const std::string& application, const std::string& key) {
    QString file;
    {
        ScopeSettings settings(scope, application);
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
