#pragma once
// The one grammar of paths on a NetWare server. Every part of the suite that takes a server path apart (the
// client helpers, the emulated network, the configuration program, the installer) goes through it, so that no
// two of them can read one text as two different places:
//
//   "\\SERVER\VOLUME\DIR\FILE"   UNC form; "/" separates as well as "\"; a colon after the volume is dropped
//   "SERVER/VOLUME:DIR\FILE"     NetWare form with its server
//   "VOLUME:DIR\FILE"            NetWare form on a server the caller names
//
// A ServerPath is made only by ServerPath::Parse and from another ServerPath: its volume is upper case without
// its colon, and its components have "." and ".." resolved once, never above the volume. Names keep their case
// and compare without regard to it (the letters of Windows-1250 included), as on a NetWare DOS name space.
// Drive-letter paths ("F:\DIR") name a drive of the workstation; ParseDrivePath takes them apart, and the
// workstation's drive table says where they lead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::netware {

class ServerPath {
public:
    // Any of the three forms; a "VOLUME:DIR" path lies on defaultServer. nullopt for a text that is no path on a
    // server: a drive-letter path, no volume, a bad server or volume name, a ".." above the volume, or a name no
    // directory entry can have.
    static std::optional<ServerPath> Parse(std::string_view text, std::string_view defaultServer = {});
    // The root of a volume; nullopt for a bad server or volume name.
    static std::optional<ServerPath> VolumeRoot(std::string_view server, std::string_view volume);

    // As spelled (empty for a "VOLUME:DIR" path parsed without a server).
    const std::string& Server() const { return server; }
    // Upper case, without the colon.
    const std::string& Volume() const { return volume; }
    const std::vector<std::string>& Components() const { return components; }
    bool IsVolumeRoot() const { return components.empty(); }
    // The last component; empty for a volume's root.
    std::string Name() const;

    // "VOL:DIR\SUB" in upper case: the key of trustees, locks and drive mappings.
    std::string Key() const;
    // "VOL:DIR\SUB" as spelled.
    std::string NetWarePath() const;
    // "\\SERVER\VOL\DIR\SUB".
    std::string Unc() const;

    // The path that a relative text names below this one ("/" or "\" separated, "." and ".." resolved);
    // nullopt when it would leave the volume or holds a bad name. A leading separator does not lead to the root.
    std::optional<ServerPath> Joined(std::string_view relative) const;
    // The folder holding this path; nullopt for a volume's root.
    std::optional<ServerPath> Parent() const;
    // The same server (when both name one), the same volume, and folder's components leading here, without
    // regard to case. A path is within itself.
    bool IsWithin(const ServerPath& folder) const;
    // The same place, without regard to case.
    bool SameAs(const ServerPath& other) const;

private:
    ServerPath(std::string server, std::string volume, std::vector<std::string> components);

    std::string server;
    std::string volume;
    std::vector<std::string> components;
};

// "\\" or "//" (or a mix) at the start.
bool IsUncPath(std::string_view text);
// "X:" at the start, X a letter.
bool IsDriveLetterPath(std::string_view text);

// A drive-letter path: the drive (1 = A: ... 26 = Z:) and the components after it, "." and ".." resolved
// (never above the drive's folder). nullopt for any other text or a bad name.
struct DrivePath {
    int drive = 0;
    std::vector<std::string> components;
};
std::optional<DrivePath> ParseDrivePath(std::string_view text);

// A path text cut before its last name: the folder part (with a volume's colon kept, without the separator) and
// the name ("SYS:PUBLIC\*.MNU" gives "SYS:PUBLIC" and "*.MNU"; "SYS:*" gives "SYS:" and "*"). nullopt when the
// text has no separator and no colon.
struct FolderAndName {
    std::string folder;
    std::string name;
};
std::optional<FolderAndName> SplitLastName(std::string_view text);
// The parts of a text between "\" and "/" separators; empty parts (doubled separators) are dropped.
std::vector<std::string> SplitPathComponents(std::string_view text);
// Components with "." and ".." taken out; nullopt when ".." would climb above the first, or a component is a
// name no directory entry can have (a NUL or a colon in it, or nothing but dots).
std::optional<std::vector<std::string>> ResolvedComponents(const std::vector<std::string>& components);
// A volume name: 1 to 15 letters (A-Z, any case), digits or "_".
bool ValidVolumeName(std::string_view name);
// A server name: 1 to 47 characters, none of \ / : * ? " < > | . or a blank or control character.
bool ValidServerName(std::string_view name);

} // namespace kelmo::netware
