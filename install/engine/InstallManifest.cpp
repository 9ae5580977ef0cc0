#include "install/engine/InstallManifest.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kelmo::install {

namespace {

using nlohmann::json;

std::string text(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (!found->is_string())
        throw ManifestError(std::string("manifest: \"") + key + "\" is not text");
    return found->get<std::string>();
}

const json& array(const json& object, const char* key) {
    static const json empty = json::array();
    const auto found = object.find(key);
    if (found == object.end())
        return empty;
    if (!found->is_array())
        throw ManifestError(std::string("manifest: \"") + key + "\" is not a list");
    return *found;
}

void requireObject(const json& value, const char* what) {
    if (!value.is_object())
        throw ManifestError(std::string("manifest: an entry of \"") + what + "\" is not an object");
}

} // namespace

std::string InstallManifest::toJson() const {
    json root;
    root["format"] = FormatVersion;
    root["product"] = product;
    root["destination"] = destination;
    root["server"] = server;
    root["files"] = json::array();
    for (const ManifestFile& file : files) {
        json entry{{"path", file.path}};
        if (!file.serverPath.empty())
            entry["serverPath"] = file.serverPath;
        root["files"].push_back(entry);
    }
    root["directories"] = directories;
    root["settings"] = json::array();
    for (const ManifestSetting& setting : settings)
        root["settings"].push_back(
            json{{"application", setting.application}, {"key", setting.key}, {"value", setting.value}});
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

InstallManifest InstallManifest::fromJson(const std::string& input) {
    json root;
    try {
        root = json::parse(input);
    } catch (const json::exception& error) {
        throw ManifestError(std::string("manifest: ") + error.what());
    }
    if (!root.is_object())
        throw ManifestError("manifest: not an object");
    const auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<long long>() != FormatVersion)
        throw ManifestError("manifest: unknown format");
    InstallManifest manifest;
    manifest.product = text(root, "product");
    manifest.destination = text(root, "destination");
    manifest.server = text(root, "server");
    for (const json& entry : array(root, "files")) {
        requireObject(entry, "files");
        ManifestFile file{text(entry, "path"), text(entry, "serverPath")};
        if (file.path.empty() && file.serverPath.empty())
            throw ManifestError("manifest: a file without a path");
        manifest.files.push_back(std::move(file));
    }
    for (const json& entry : array(root, "directories")) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            throw ManifestError("manifest: a folder that is not a path");
        manifest.directories.push_back(entry.get<std::string>());
    }
    for (const json& entry : array(root, "settings")) {
        requireObject(entry, "settings");
        ManifestSetting setting{text(entry, "application"), text(entry, "key"), text(entry, "value")};
        if (setting.application.empty() || setting.key.empty())
            throw ManifestError("manifest: a setting without a name");
        manifest.settings.push_back(std::move(setting));
    }
    return manifest;
}

InstallManifest InstallManifest::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ManifestError("cannot read " + file.string());
    std::ostringstream content;
    content << in.rdbuf();
    return fromJson(content.str());
}

void InstallManifest::merge(const InstallManifest& older) {
    for (const ManifestFile& file : older.files)
        if (std::none_of(files.begin(), files.end(), [&](const ManifestFile& f) { return f.path == file.path; }))
            files.push_back(file);
    // Older folders first: they were created before anything this installation created inside them.
    std::vector<std::string> merged;
    for (const std::string& dir : older.directories)
        if (std::find(directories.begin(), directories.end(), dir) == directories.end())
            merged.push_back(dir);
    merged.insert(merged.end(), directories.begin(), directories.end());
    directories = std::move(merged);
    for (const ManifestSetting& setting : older.settings)
        if (std::none_of(settings.begin(), settings.end(), [&](const ManifestSetting& s) {
                return s.application == setting.application && s.key == setting.key;
            }))
            settings.push_back(setting);
}

} // namespace kelmo::install
