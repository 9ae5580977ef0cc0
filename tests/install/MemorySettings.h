/*
 * Keeps settings in a map keyed by (application, key) pairs so engine tests can stand it in for
 * SettingsStore. read gives nullopt for an absent pair. Setting failOnWrite makes every write
 * throw before anything is stored, which lets a test drive a store that refuses writes.
 */
#pragma once
// Settings kept in memory, for the engine's tests (the wizard's tests use QSettings itself).

#include "install/engine/SettingsStore.h"

#include <map>
#include <stdexcept>

namespace kelmo::install::testing {

class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> read(const std::string& application, const std::string& key) override {
        const auto found = values.find({application, key});
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void write(const std::string& application, const std::string& key, const std::string& value) override {
        if (failOnWrite)
            throw std::runtime_error("read-only settings");
        values[{application, key}] = value;
    }
    void remove(const std::string& application, const std::string& key) override { values.erase({application, key}); }
    // Unlike read, this creates an empty entry for an absent pair, so a test can set or inspect a
    // value in place.
    std::string& value(const std::string& application, const std::string& key) { return values[{application, key}]; }

    std::map<std::pair<std::string, std::string>, std::string> values;
    bool failOnWrite = false;
};

} // namespace kelmo::install::testing
