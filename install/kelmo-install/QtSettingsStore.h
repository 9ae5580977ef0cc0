#pragma once
// The installer's settings through QSettings("Kelmo", application) in one scope: the user's own settings,
// or the system-wide ones for an installation for everybody.

#include "install/engine/SettingsStore.h"

#include <QSettings>

namespace kelmo::install {

class QtSettingsStore : public SettingsStore {
public:
    explicit QtSettingsStore(QSettings::Scope scope);

    std::optional<std::string> read(const std::string& application, const std::string& key) override;
    void write(const std::string& application, const std::string& key, const std::string& value) override;
    // Removes the key; a settings file left without keys is removed too.
    void remove(const std::string& application, const std::string& key) override;

private:
    QSettings::Scope scope;
};

} // namespace kelmo::install
