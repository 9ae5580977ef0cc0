/*
 * Converts an installation manifest between InstallManifest and JSON with nlohmann::json, and
 * merges an older manifest into a newer one. fromJson checks the format number, then reads each
 * field through small helpers. These helpers treat a missing key as empty and throw ManifestError
 * for a key of the wrong kind. toJson leaves out empty paths, unknown facts and absent previous
 * values, which fromJson reads back as the same empty or absent values. load wraps fromJson and
 * puts the file's name in front of parse errors.
 */
#include "install/engine/InstallManifest.h"

#include "base/FileBytes.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

namespace kelmo::install {

namespace {

using nlohmann::json;

// A missing key reads as empty text, so a caller cannot tell an absent key from "".
std::string text(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (!found->is_string())
        throw ManifestError(std::string("manifest: \"") + key + "\" is not text");
    return found->get<std::string>();
}

// The empty list is static because the function returns a reference, which must outlive the call;
// a missing list reads as empty.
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

// An entry that is not text, or is empty, throws, so a directory list never holds "".
std::vector<std::string> paths(const json& root, const char* key) {
    std::vector<std::string> result;
    for (const json& entry : array(root, key)) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            throw ManifestError(std::string("manifest: an entry of \"") + key + "\" is not a path");
        result.push_back(entry.get<std::string>());
    }
    return result;
}

// A list of names (components, servers); an entry may not be empty.
std::vector<std::string> names(const json& root, const char* key) {
    std::vector<std::string> result;
    for (const json& entry : array(root, key)) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            throw ManifestError(std::string("manifest: an entry of \"") + key + "\" is not a name");
        result.push_back(entry.get<std::string>());
    }
    return result;
}

// A list of texts, where an empty one counts too (a menu folder of none).
std::vector<std::string> texts(const json& root, const char* key) {
    std::vector<std::string> result;
    for (const json& entry : array(root, key)) {
        if (!entry.is_string())
            throw ManifestError(std::string("manifest: an entry of \"") + key + "\" is not text");
        result.push_back(entry.get<std::string>());
    }
    return result;
}

// An absent or empty scope gives nullopt; any text but "user" or "system", such as "System",
// throws.
std::optional<InstallScope> scopeOf(const json& root) {
    const std::string scope = text(root, "scope");
    if (scope.empty())
        return std::nullopt;
    if (scope == "user")
        return InstallScope::User;
    if (scope == "system")
        return InstallScope::System;
    throw ManifestError("manifest: \"scope\" is neither user nor system");
}

// Appends the items of theirs that mine lacks, after mine's own items, keeping both orders.
void addMissing(std::vector<std::string>& mine, const std::vector<std::string>& theirs) {
    for (const std::string& item : theirs)
        if (std::find(mine.begin(), mine.end(), item) == mine.end())
            mine.push_back(item);
}

// Only lower-case hexadecimal passes, the form Hex writes; an upper-case digest throws when read.
bool isDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Size and digest of a file entry: both or neither.
FileFacts facts(const json& entry) {
    const auto size = entry.find("size");
    const auto digest = entry.find("sha256");
    // Both keys absent gives unknown facts. One key without the other throws. So does a size that
    // is negative or fractional, or a digest that is not 64 lower-case hex digits.
    if (size == entry.end() && digest == entry.end())
        return {};
    if (size == entry.end() || digest == entry.end() || !size->is_number_unsigned() || !digest->is_string() ||
        !isDigest(digest->get<std::string>()))
        throw ManifestError("manifest: a file's \"size\" and \"sha256\" are not a size and a SHA-256 digest");
    return {size->get<std::uint64_t>(), digest->get<std::string>()};
}

ManifestFile file(const json& entry) {
    requireObject(entry, "files");
    // A server file may have only serverPath, and a local file only path; an entry with neither
    // throws.
    ManifestFile result{text(entry, "path"), text(entry, "serverPath"), facts(entry)};
    if (result.path.empty() && result.serverPath.empty())
        throw ManifestError("manifest: a file without a path");
    return result;
}

ManifestSetting setting(const json& entry) {
    requireObject(entry, "settings");
    // A missing value reads as empty. previous is set only when its key is present, so a missing
    // key (no earlier value) stays apart from an empty earlier value.
    ManifestSetting result{text(entry, "application"), text(entry, "key"), text(entry, "value"), std::nullopt};
    if (result.application.empty() || result.key.empty())
        throw ManifestError("manifest: a setting without a name");
    if (entry.contains("previous"))
        result.previous = text(entry, "previous");
    return result;
}

std::optional<ManifestBinderyContext> contextOf(const json& root) {
    const auto found = root.find("binderyContext");
    if (found == root.end())
        return std::nullopt;
    if (!found->is_object())
        throw ManifestError("manifest: \"binderyContext\" is not an object");
    // previous and installed may be empty; only the server is required.
    ManifestBinderyContext context{text(*found, "server"), text(*found, "previous"), text(*found, "installed")};
    if (context.server.empty())
        throw ManifestError("manifest: a bindery context without its server");
    return context;
}

} // namespace

std::string InstallManifest::toJson() const {
    json root;
    // The version written is always FormatVersion, not the format that was read into this object.
    root["format"] = FormatVersion;
    root["product"] = product;
    root["destination"] = destination;
    root["server"] = server;
    if (scope)
        root["scope"] = *scope == InstallScope::System ? "system" : "user";
    root["components"] = components;
    root["servers"] = servers;
    root["menuFolders"] = menuFolders;
    root["files"] = json::array();
    for (const ManifestFile& f : files) {
        json entry = json::object();
        if (!f.path.empty())
            entry["path"] = f.path;
        if (!f.serverPath.empty())
            entry["serverPath"] = f.serverPath;
        if (f.facts.known()) {
            entry["size"] = f.facts.size;
            entry["sha256"] = f.facts.sha256;
        }
        root["files"].push_back(entry);
    }
    root["directories"] = directories;
    root["serverDirectories"] = serverDirectories;
    root["settings"] = json::array();
    for (const ManifestSetting& s : settings) {
        json entry{{"application", s.application}, {"key", s.key}, {"value", s.value}};
        if (s.previous)
            entry["previous"] = *s.previous;
        root["settings"].push_back(entry);
    }
    if (binderyContext)
        root["binderyContext"] = json{{"server", binderyContext->server},
                                      {"previous", binderyContext->previous},
                                      {"installed", binderyContext->installed}};
    // Uses an indent of 2 and keeps non-ASCII as UTF-8; with the replace handler, invalid UTF-8 in
    // a string becomes U+FFFD instead of throwing.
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
    // format must be a JSON integer from 1 to FormatVersion; 0, 4, 3.0 and "3" all throw.
    if (format == root.end() || !format->is_number_integer() || format->get<long long>() < 1 ||
        format->get<long long>() > FormatVersion)
        throw ManifestError("manifest: unknown format");
    InstallManifest manifest;
    manifest.format = static_cast<int>(format->get<long long>());
    manifest.product = text(root, "product");
    manifest.destination = text(root, "destination");
    manifest.server = text(root, "server");
    // For formats 1 and 2, scope, components, servers and menuFolders stay empty even when their
    // keys are present.
    if (manifest.format >= 3) {
        manifest.scope = scopeOf(root);
        manifest.components = names(root, "components");
        manifest.servers = names(root, "servers");
        manifest.menuFolders = texts(root, "menuFolders");
    }
    for (const json& entry : array(root, "files"))
        manifest.files.push_back(file(entry));
    manifest.directories = paths(root, "directories");
    manifest.serverDirectories = paths(root, "serverDirectories");
    for (const json& entry : array(root, "settings"))
        manifest.settings.push_back(setting(entry));
    manifest.binderyContext = contextOf(root);
    return manifest;
}

InstallManifest InstallManifest::load(const std::filesystem::path& file) {
    try {
        // A system_error from reading keeps its own message, while a parse error gets the file's
        // name in front.
        return fromJson(base::ReadFileBytes(file, MaxBytes));
    } catch (const std::system_error& error) {
        throw ManifestError(error.what());
    } catch (const ManifestError& error) {
        throw ManifestError(file.string() + ": " + error.what());
    }
}

void InstallManifest::merge(const InstallManifest& older) {
    const auto samePlace = [](const ManifestFile& a, const ManifestFile& b) {
        return a.path == b.path && a.serverPath == b.serverPath;
    };
    // Files match by both path and serverPath; for a file both list, this manifest's entry and
    // facts win.
    for (const ManifestFile& f : older.files)
        if (std::none_of(files.begin(), files.end(), [&](const ManifestFile& mine) { return samePlace(mine, f); }))
            files.push_back(f);
    addMissing(components, older.components);
    addMissing(servers, older.servers);
    addMissing(menuFolders, older.menuFolders);
    // Older folders first: they were created before anything this installation created inside them.
    const auto mergeFolders = [](std::vector<std::string>& mine, const std::vector<std::string>& theirs) {
        std::vector<std::string> merged;
        for (const std::string& folder : theirs)
            if (std::find(mine.begin(), mine.end(), folder) == mine.end())
                merged.push_back(folder);
        merged.insert(merged.end(), mine.begin(), mine.end());
        mine = std::move(merged);
    };
    mergeFolders(directories, older.directories);
    mergeFolders(serverDirectories, older.serverDirectories);
    // A setting both list keeps this manifest's value but takes the older previous value.
    for (const ManifestSetting& s : older.settings) {
        const auto mine = std::find_if(settings.begin(), settings.end(), [&](const ManifestSetting& m) {
            return m.application == s.application && m.key == s.key;
        });
        if (mine == settings.end())
            settings.push_back(s);
        else
            mine->previous = s.previous;
    }
    // The older context is taken whole when this one has none. For the same server, only its
    // previous value is taken. A different server leaves this one as it is.
    if (older.binderyContext) {
        if (!binderyContext)
            binderyContext = older.binderyContext;
        else if (binderyContext->server == older.binderyContext->server)
            binderyContext->previous = older.binderyContext->previous;
    }
}

} // namespace kelmo::install
