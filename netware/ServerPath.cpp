/*
 * Parses and validates server paths into a ServerPath (server, upper-case volume, resolved
 * components) and renders them as a key, a NetWare path or UNC. Parse accepts "\\SERVER\VOL\DIR"
 * and "[SERVER/]VOL:DIR" and rejects drive-letter paths. Every form checks its names through
 * VolumeRoot and resolves "." and ".." through ResolvedComponents, so a parsed path never climbs
 * above its volume. Servers and components compare case-insensitively; volumes, upper-cased by
 * VolumeRoot, compare exactly.
 */
#include "netware/ServerPath.h"

#include "base/Cp1250Text.h"

#include <algorithm>

namespace kelmo::netware {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "." and ".." are handled before this test, so only names such as "..." fail the all-dots rule.
bool validComponent(const std::string& name) {
    return name.find('\0') == std::string::npos && name.find(':') == std::string::npos &&
           name.find_first_not_of('.') != std::string::npos;
}

// The volume as a path names it: without one trailing colon, upper case; nullopt for a bad name.
std::optional<std::string> volumeName(std::string_view text) {
    // One colon only: "SYS:" passes as "SYS", but "SYS::" leaves "SYS:", which fails validation.
    if (!text.empty() && text.back() == ':')
        text.remove_suffix(1);
    if (!ValidVolumeName(text))
        return std::nullopt;
    return base::UpperCase(text);
}

// An empty list gives "", so a volume root renders as "SYS:".
std::string joined(const std::vector<std::string>& parts, bool upper) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            text += '\\';
        text += upper ? base::UpperCase(parts[i]) : parts[i];
    }
    return text;
}

} // namespace

ServerPath::ServerPath(std::string server_, std::string volume_, std::vector<std::string> components_)
    : server(std::move(server_)), volume(std::move(volume_)), components(std::move(components_)) {}

std::optional<ServerPath> ServerPath::VolumeRoot(std::string_view server, std::string_view volume) {
    // An empty server is allowed and means a path without a server.
    if (!server.empty() && !ValidServerName(server))
        return std::nullopt;
    const auto name = volumeName(volume);
    if (!name)
        return std::nullopt;
    return ServerPath(std::string(server), *name, {});
}

std::optional<ServerPath> ServerPath::Parse(std::string_view text, std::string_view defaultServer) {
    if (IsUncPath(text)) {
        // "\\\SYS" has a separator in the server's place and is rejected.
        if (text.size() < 3 || isSeparator(text[2]))
            return std::nullopt; // "\\\\\\SYS": no server
        // Empty parts are dropped, so "\\FS1\SYS\A" gives "FS1", "SYS", "A", and the parts from
        // the third on are the directory components.
        const auto parts = SplitPathComponents(text);
        if (parts.size() < 2)
            return std::nullopt;
        const auto root = VolumeRoot(parts[0], parts[1]);
        if (!root || parts[0].empty())
            return std::nullopt;
        const auto resolved = ResolvedComponents(std::vector<std::string>(parts.begin() + 2, parts.end()));
        if (!resolved)
            return std::nullopt;
        return ServerPath(root->server, root->volume, *resolved);
    }
    // Tested before the colon search, so "C:\X" is never read as volume "C".
    if (IsDriveLetterPath(text))
        return std::nullopt;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view server = defaultServer;
    std::string_view volume = text.substr(0, colon);
    // "FS1/SYS:PUBLIC\X" gives server "FS1", volume "SYS" and components "PUBLIC", "X"; "/SYS:X"
    // is rejected because of its empty server.
    if (const auto slash = volume.find('/'); slash != std::string_view::npos) {
        server = volume.substr(0, slash);
        volume = volume.substr(slash + 1);
        if (server.empty())
            return std::nullopt;
    }
    const auto root = VolumeRoot(server, volume);
    if (!root)
        return std::nullopt;
    const auto resolved = ResolvedComponents(SplitPathComponents(text.substr(colon + 1)));
    if (!resolved)
        return std::nullopt;
    return ServerPath(root->server, root->volume, *resolved);
}

std::string ServerPath::Name() const {
    return components.empty() ? std::string() : components.back();
}

// The key omits the server and upper-cases components: volume "SYS" with "Public", "a.txt" gives
// "SYS:PUBLIC\A.TXT", while NetWarePath gives "SYS:Public\a.txt".
std::string ServerPath::Key() const {
    return volume + ":" + joined(components, true);
}

std::string ServerPath::NetWarePath() const {
    return volume + ":" + joined(components, false);
}

std::string ServerPath::Unc() const {
    // E.g. "\\FS1\SYS\PUBLIC".
    std::string text = "\\\\" + server + "\\" + volume;
    if (!components.empty())
        text += "\\" + joined(components, false);
    return text;
}

// Resolved as a whole, so ".." can step out of existing components: "A" joined with "..\B" gives
// "B", while "..\.." from "A" gives nullopt.
std::optional<ServerPath> ServerPath::Joined(std::string_view relative) const {
    std::vector<std::string> parts = components;
    for (auto& part : SplitPathComponents(relative))
        parts.push_back(std::move(part));
    const auto resolved = ResolvedComponents(parts);
    if (!resolved)
        return std::nullopt;
    return ServerPath(server, volume, *resolved);
}

std::optional<ServerPath> ServerPath::Parent() const {
    // A volume root has no parent.
    if (components.empty())
        return std::nullopt;
    return ServerPath(server, volume, std::vector<std::string>(components.begin(), components.end() - 1));
}

bool ServerPath::IsWithin(const ServerPath& folder) const {
    // An empty server on either side matches any server.
    if (!server.empty() && !folder.server.empty() && !base::SameText(server, folder.server))
        return false;
    if (volume != folder.volume || folder.components.size() > components.size())
        return false;
    // The length test above keeps this three-iterator comparison within components.
    return std::equal(folder.components.begin(), folder.components.end(), components.begin(),
                      [](const std::string& a, const std::string& b) { return base::SameText(a, b); });
}

bool ServerPath::SameAs(const ServerPath& other) const {
    // Equal length plus a matching prefix makes the paths equal.
    return components.size() == other.components.size() && IsWithin(other);
}

bool IsUncPath(std::string_view text) {
    return text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
}

bool IsDriveLetterPath(std::string_view text) {
    return text.size() >= 2 && text[1] == ':' && isLetter(text[0]);
}

std::optional<DrivePath> ParseDrivePath(std::string_view text) {
    if (!IsDriveLetterPath(text))
        return std::nullopt;
    const auto resolved = ResolvedComponents(SplitPathComponents(text.substr(2)));
    if (!resolved)
        return std::nullopt;
    // Clearing bit 0x20 upper-cases the letter, so "c:" and "C:" both give drive 3 ("A" is 1).
    return DrivePath{(text[0] & ~0x20) - 'A' + 1, *resolved};
}

std::optional<FolderAndName> SplitLastName(std::string_view text) {
    // "SYS:A.TXT" gives folder "SYS:" (the colon is kept) and name "A.TXT"; a trailing separator
    // gives an empty name.
    const auto cut = text.find_last_of("\\/:");
    if (cut == std::string_view::npos)
        return std::nullopt;
    const std::size_t folderEnd = text[cut] == ':' ? cut + 1 : cut;
    return FolderAndName{std::string(text.substr(0, folderEnd)), std::string(text.substr(cut + 1))};
}

std::vector<std::string> SplitPathComponents(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs one step past the end so the last component is flushed; runs of separators add
    // nothing, and "\A\\B\" gives "A", "B".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i]))
            continue;
        if (i > start)
            parts.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

std::optional<std::vector<std::string>> ResolvedComponents(const std::vector<std::string>& components) {
    std::vector<std::string> result;
    for (const auto& part : components) {
        // ".." at the root fails instead of staying at the root.
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (result.empty())
                return std::nullopt;
            result.pop_back();
            continue;
        }
        if (!validComponent(part))
            return std::nullopt;
        result.push_back(part);
    }
    return result;
}

bool ValidVolumeName(std::string_view name) {
    // One to fifteen letters, digits or underscores.
    return !name.empty() && name.size() <= 15 && std::all_of(name.begin(), name.end(), [](char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '_';
    });
}

bool ValidServerName(std::string_view name) {
    // One to 47 characters, with no space, control character or any of the listed punctuation.
    return !name.empty() && name.size() <= 47 && name.find_first_of("\\/:*?\"<>|. ") == std::string_view::npos &&
           std::none_of(name.begin(), name.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
           });
}

} // namespace kelmo::netware
