#pragma once
// Where the installer writes the suite's settings (Kelmo/<application>). The wizard uses QSettings;
// the engine and its tests only see this interface.

#include <optional>
#include <string>

namespace kelmo::install {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> read(const std::string& application, const std::string& key) = 0;
    // Throws std::runtime_error when the value cannot be stored.
    virtual void write(const std::string& application, const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& application, const std::string& key) = 0;
};

} // namespace kelmo::install
