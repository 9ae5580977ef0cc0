/*
 * Finds the batch file a menu command starts, and maps between workstation DOS paths and host
 * paths through the NetWare client's drive table. FindBatchFile takes the program word of the
 * command and tries it as given when it names a folder. It then tries each folder of a
 * ';'-separated search path built by BatchSearchPath, and falls back to a candidate in the working
 * directory. Every existence check goes through a DosPathResolver, so callers can pass their own.
 * DosPathOfHost and NetworkDrives walk drives 1 to 26 (A: to Z:) and keep only those the client
 * reports as mapped and can resolve to a host folder.
 */
#include "editor/core/BatchFileLocator.h"

#include "base/Cp1250Text.h"
#include "base/Trim.h"
#include "base/Utf8Text.h"
#include "netware/NetWareClient.h"
#include "netware/ServerPath.h"

#include <cstdlib>
#include <filesystem>

namespace kelmo::editor {

namespace {

// PATH is cut to this many characters before the working directory and new batch folder are
// appended, so a longer PATH loses its last folders.
constexpr std::size_t MaxPathVariable = 255;

std::string_view FirstWord(std::string_view command) {
    command = base::TrimBlanks(command);
    // Without a blank or tab, find_first_of gives npos and substr keeps the whole rest; an empty
    // or all-blank command gives an empty word.
    return command.substr(0, command.find_first_of(" \t"));
}

// The program a command line starts: its first word, or the word after CALL, which runs a batch file.
std::string ProgramOf(std::string_view command) {
    command = base::TrimBlanks(command);
    const std::string_view first = FirstWord(command);
    // The text after CALL is trimmed again by FirstWord, so "CALL  X.BAT /Y" gives "X.BAT"; a bare
    // CALL gives an empty program, which FindBatchFile answers with an empty lookup.
    if (base::SameText(first, "CALL"))
        return std::string(FirstWord(command.substr(first.size())));
    return std::string(first);
}

bool HasFolderPart(std::string_view name) {
    // A name that SplitLastName can split carries its own folder, so FindBatchFile tries it as
    // given and never puts the working directory in front of it.
    return netware::SplitLastName(name).has_value();
}

std::string InFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // A backslash is added only when missing, so "F:\PUBLIC" and "F:\PUBLIC\" both give
    // "F:\PUBLIC\START.BAT"; an empty folder gives the bare name.
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + std::string(name);
}

// The extension after the last dot of the file name part; nullopt when there is none.
std::optional<std::string> Extension(std::string_view path) {
    const auto parts = netware::SplitLastName(path);
    // The dot is looked for in the last name only, so a dot in a folder, as in "F:\A.B\RUN", gives
    // no extension.
    const std::string name = parts ? parts->name : std::string(path);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    return std::string(name.substr(dot + 1));
}

bool ExistsAsFile(const std::string& dosPath, const DosPathResolver& resolve) {
    const std::optional<std::string> host = resolve(dosPath);
    std::error_code error;
    // A path that maps nowhere and a filesystem error both count as not found; the error_code
    // overload keeps is_regular_file from throwing, and a folder is not a file.
    return host && std::filesystem::is_regular_file(*host, error);
}

} // namespace

DosPathResolver NetWareResolver() {
    return [](const std::string& dosPath) -> std::optional<std::string> {
        std::string host;
        // A nonzero status from localPath means the DOS path maps nowhere.
        if (netware::Client().localPath(dosPath, host) != 0)
            return std::nullopt;
        return host;
    };
}

std::optional<std::string> DosPathOfHost(const std::string& hostPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target = fs::weakly_canonical(hostPath, error);
    if (error)
        return std::nullopt;
    std::optional<std::string> best;
    std::size_t bestDepth = 0;
    for (int drive = 1; drive <= 26; ++drive) {
        netware::DriveMapping mapping;
        if (netware::Client().driveStatus(drive, mapping) != 0)
            continue;
        const std::string letter(1, static_cast<char>('A' + drive - 1));
        std::string rootHost;
        if (netware::Client().localPath(letter + ":\\", rootHost) != 0)
            continue;
        const fs::path root = fs::weakly_canonical(rootHost, error);
        if (error)
            continue;
        const fs::path relative = target.lexically_relative(root);
        // An empty relative path, or one that starts with "..", means the target lies outside this
        // drive's root.
        if (relative.empty() || *relative.begin() == "..")
            continue;
        const auto depth = static_cast<std::size_t>(std::distance(root.begin(), root.end()));
        // Only a strictly deeper root replaces the best, so the deepest root wins and a tie keeps
        // the lower letter. Example: F: at /srv/sys and G: at /srv/sys/public turn
        // /srv/sys/public/start into "G:\START".
        if (best && depth <= bestDepth)
            continue;
        std::string dos = letter + ":\\";
        if (relative != ".")
            for (const fs::path& part : relative)
                dos += (dos.back() == '\\' ? "" : "\\") + base::Utf8ToCp1250(part.string());
        best = base::UpperCase(dos);
        bestDepth = depth;
    }
    return best;
}

std::vector<NetworkDrive> NetworkDrives() {
    std::vector<NetworkDrive> drives;
    for (int drive = 1; drive <= 26; ++drive) {
        netware::DriveMapping mapping;
        if (netware::Client().driveStatus(drive, mapping) != 0)
            continue;
        const std::string letter(1, static_cast<char>('A' + drive - 1));
        std::string host;
        if (netware::Client().localPath(letter + ":\\", host) == 0)
            drives.push_back({letter + ":", host});
    }
    return drives;
}

std::string BatchSearchPath(bool searchOnPath, std::string_view configured, std::string_view workDir,
                            std::string_view newBatchPath) {
    std::string path;
    if (searchOnPath) {
        const char* variable = std::getenv("PATH");
        // A missing PATH counts as empty. The result always ends in the working directory and the
        // new batch folder, even when they are empty; FindBatchFile skips empty entries.
        path = std::string(variable ? variable : "").substr(0, MaxPathVariable);
    } else {
        path = configured;
    }
    return path + ";" + std::string(workDir) + ";" + std::string(newBatchPath);
}

BatchLookup FindBatchFile(const BatchSearch& search, const DosPathResolver& resolve) {
    BatchLookup lookup;
    const std::string program = ProgramOf(search.command);
    if (program.empty())
        return lookup;
    std::string found;
    // A program with its own folder is tried as given first; a bare name is looked for only in the
    // search path folders and the fallback.
    if (HasFolderPart(program) && ExistsAsFile(program, resolve))
        found = program;
    // The bound start <= size lets the entry after the last ';' be read. Example: "C:\A;D:\B"
    // reads "C:\A" (0 to 4), then "D:\B" (5 to 9), then start becomes 10 and the loop ends.
    for (std::size_t start = 0; found.empty() && start <= search.searchPath.size();) {
        const std::size_t end = std::min(search.searchPath.find(';', start), search.searchPath.size());
        const std::string_view folder =
            base::TrimBlanks(std::string_view(search.searchPath).substr(start, end - start));
        if (!folder.empty() && ExistsAsFile(InFolder(folder, program), resolve))
            found = InFolder(folder, program);
        start = end + 1;
    }
    // This candidate is returned even when no such file exists. A name with its own folder that
    // was not found leaves fileName empty.
    if (found.empty() && !HasFolderPart(program)) {
        const std::string_view workDir = base::TrimBlanks(search.workDir);
        found = InFolder(workDir.empty() ? std::string_view(search.newBatchPath) : workDir, program);
    }
    lookup.fileName = base::UpperCase(found);
    const std::optional<std::string> extension = Extension(lookup.fileName);
    // Only the first three characters of the extension are compared, after upper-casing, so "BAT"
    // and "BATX" show the page while "EXE" or a trailing dot alone do not.
    lookup.showPage = !lookup.fileName.empty() && (!extension || extension->substr(0, 3) == "BAT");
    return lookup;
}

} // namespace kelmo::editor
