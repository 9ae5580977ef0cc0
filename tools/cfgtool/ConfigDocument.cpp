/*
 * Loads one of three configuration files, chosen by base name, into the matching member (shell,
 * header or terminal). It prints that member as JSON or as text rows, applies a JSON document of
 * changes with checks on every key and value, and formats and writes it back. A command runs Load,
 * then ToJson or ToText for a dump, or Apply and then Save. Save writes the bytes of Bytes to a
 * server path or atomically to a local file. Text is kept in Windows-1250 in the settings and
 * converted to and from UTF-8 only at the JSON and text edges.
 */
#include "tools/cfgtool/ConfigDocument.h"

#include "base/AtomicFile.h"

#include "base/Cp1250Text.h"
#include "base/PrintableText.h"
#include "base/Utf8Text.h"
#include "config/ConfigError.h"
#include "config/ShellFields.h"
#include "config/server/ServerFiles.h"
#include "netware/ServerPath.h"

#include <filesystem>
#include <set>
#include <sstream>

namespace cfgtool {

using namespace kelmo::config;
using kelmo::base::Cp1250ToUtf8;
using kelmo::base::Utf8ToCp1250;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The file's name in a server path or a path of this machine.
std::string BaseName(const std::string& path) {
    // When SplitLastName yields nothing, the whole path is taken as the name.
    const auto parts = kelmo::netware::SplitLastName(path);
    return parts ? parts->name : path;
}

// The words the text dump shows for a flag.
const char* YesNo(bool on) {
    return on ? "tak" : "nie";
}

// A caption as a row's name ("Loguj zawsze do serwera:" without its colon).
std::string RowName(std::string_view caption) {
    // Only one trailing colon is removed.
    if (caption.ends_with(':'))
        caption.remove_suffix(1);
    return std::string(caption);
}

// The keys a document may carry for a kind; the read-only ones are accepted and ignored.
const std::set<std::string>& KeysOf(FileKind kind) {
    // Built once, on first use, from the shell field list plus "file" and "emulationName", which
    // Apply accepts but never reads.
    static const std::set<std::string> shell = [] {
        std::set<std::string> keys = {"file", "emulationName"};
        for (const ShellField& field : ShellFields())
            keys.emplace(field.key);
        return keys;
    }();
    static const std::set<std::string> header = {"file", "version", "lines", "shortHeader"};
    static const std::set<std::string> terminal = {"file", "download", "upload", "passwordSet", "password", "stations"};
    // Any kind other than the two shell kinds gets the terminal keys.
    return kind == FileKind::ShellConfig ? shell : kind == FileKind::ShellHeader ? header : terminal;
}

// A text of the document in Windows-1250: one line, at most maxLength characters (0: no limit).
std::string TextOf(const json& v, const std::string& key, std::size_t maxLength = 0) {
    if (!v.is_string())
        throw UsageError(key + ": expected a string");
    // Converted first, so the checks and the length limit count Windows-1250 bytes, one per
    // character.
    const std::string text = Utf8ToCp1250(v.get<std::string>());
    // The explicit length 3 keeps the NUL in the set; built from the literal alone, the string
    // would end before it.
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw UsageError(key + ": line breaks and NUL are not allowed");
    // For example, maxLength 40 and a 41-character text give "key: at most 40 characters, not 41".
    if (maxLength != 0 && text.size() > maxLength)
        throw UsageError(key + ": at most " + std::to_string(maxLength) + " characters, not " +
                         std::to_string(text.size()));
    return text;
}

// Reads optional keys of one JSON object: an absent key leaves the target untouched, which is how
// left-out keys keep their values. It holds a reference, so it must not outlive the document.
class Reader {
public:
    explicit Reader(const json& doc) : document(doc) {}

    void Flag(const char* key, bool& value) const {
        if (const json* v = Find(key)) {
            if (!v->is_boolean())
                throw UsageError(std::string(key) + ": expected true or false");
            value = v->get<bool>();
        }
    }
    void Text(const char* key, std::string& value, std::size_t maxLength = 0) const {
        if (const json* v = Find(key))
            value = TextOf(*v, key, maxLength);
    }
    // Returns a pointer into the document, or nullptr when the key is absent.
    const json* Find(std::string_view key) const {
        const auto found = document.find(std::string(key));
        return found == document.end() ? nullptr : &*found;
    }

private:
    const json& document;
};

// An emulation by its index or its name; a number is taken only when it is exactly one of the indexes.
int EmulationOf(const json& v, std::string_view key) {
    // last is the highest valid index into EmulationNames.
    const auto last = static_cast<std::int64_t>(EmulationNames.size()) - 1;
    const std::string expected =
        std::string(key) + ": expected 0 to " + std::to_string(last) + " or one of the names of the emulation list";
    // Unsigned values are compared as uint64 so that one beyond the int64 range cannot wrap to a
    // small index; after the range check the int64 read is exact. Non-integer numbers such as 1.5
    // fall through to the error.
    if (v.is_number_unsigned() || v.is_number_integer()) {
        const bool inRange = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(last)
                                                    : v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= last;
        if (!inRange)
            throw UsageError(expected + ", not " + v.dump());
        return static_cast<int>(v.get<std::int64_t>());
    }
    if (v.is_string()) {
        // Both sides are converted to Windows-1250 before SameText, so the JSON text and the list
        // entry are compared in the same encoding.
        for (std::size_t i = 0; i < EmulationNames.size(); ++i)
            if (kelmo::base::SameText(Utf8ToCp1250(v.get<std::string>()), Utf8ToCp1250(EmulationNames[i])))
                return static_cast<int>(i);
    }
    // Reached for a string that matches no name and for any other JSON type.
    throw UsageError(expected);
}

// Writes one field through the member pointer its kind selects; the value is checked first, so a
// bad value leaves the field as it was.
void ApplyShellField(const ShellField& field, const json& v, TShellSettings& shell) {
    const std::string key(field.key);
    switch (field.kind) {
    case ShellFieldKind::Choice:
        shell.*field.choice = EmulationOf(v, field.key);
        break;
    case ShellFieldKind::Flag:
        if (!v.is_boolean())
            throw UsageError(key + ": expected true or false");
        shell.*field.flag = v.get<bool>();
        break;
    case ShellFieldKind::Text:
        shell.*field.text = TextOf(v, key, field.maxLength);
        break;
    }
}

// Text, and any kind the switch does not name, falls through to the UTF-8 text.
ordered_json ShellFieldJson(const ShellField& field, const TShellSettings& shell) {
    switch (field.kind) {
    case ShellFieldKind::Choice:
        return shell.*field.choice;
    case ShellFieldKind::Flag:
        return shell.*field.flag;
    case ShellFieldKind::Text:
        break;
    }
    return Cp1250ToUtf8(shell.*field.text);
}

// A choice shows as its name and index, e.g. index 2 as the third name followed by " (2)".
std::string ShellFieldText(const ShellField& field, const TShellSettings& shell) {
    switch (field.kind) {
    case ShellFieldKind::Choice: {
        const int index = shell.*field.choice;
        return std::string(EmulationNames[static_cast<std::size_t>(index)]) + " (" + std::to_string(index) + ")";
    }
    case ShellFieldKind::Flag:
        return YesNo(shell.*field.flag);
    case ShellFieldKind::Text:
        break;
    }
    return Cp1250ToUtf8(shell.*field.text);
}

// The keys are checked before any is read; "address" is accepted and ignored, and a missing
// network, node or description keeps TTerminalStation's default when it reaches the checks below.
TTerminalStation StationOf(const json& v) {
    if (!v.is_object())
        throw UsageError("stations: expected objects with network, node and description");
    for (const auto& [key, value] : v.items())
        if (key != "network" && key != "node" && key != "description" && key != "address")
            throw UsageError("stations: unknown key " + key);
    TTerminalStation station;
    const Reader reader(v);
    reader.Text("network", station.network);
    reader.Text("node", station.node);
    reader.Text("description", station.description);
    if (!IsHexNumber(station.network, NetworkDigits) || !IsHexNumber(station.node, NodeDigits))
        throw UsageError("stations: network needs 1 to 8 and node 1 to 12 hexadecimal digits");
    if (const std::string problem = StationDescriptionProblem(station.description); !problem.empty())
        throw UsageError("stations: " + problem);
    return station;
}

} // namespace

// Goes only by the base name, so the directory or server part never decides the kind; any other
// name is a usage error.
FileKind KindOfFile(const std::string& path) {
    const std::string name = BaseName(path);
    if (kelmo::base::SameText(name, ShellConfigFileName))
        return FileKind::ShellConfig;
    if (kelmo::base::SameText(name, ShellHeaderFileName))
        return FileKind::ShellHeader;
    if (kelmo::base::SameText(name, TerminalSettingsFileName))
        return FileKind::TerminalSettings;
    throw UsageError(path + ": not VELDAR.CFG, VELDAR.HEA or telsrv.cfg");
}

// hostPath is the path opened on this machine, as HostPathOf gives it; whether it exists decides
// if a missing file may start from defaults.
ConfigDocument ConfigDocument::Load(const std::string& path, bool createMissing) {
    ConfigDocument document;
    document.kind = KindOfFile(path);
    document.path = path;
    document.hostPath = HostPathOf(path);
    const bool missing = !std::filesystem::exists(document.hostPath);
    switch (document.kind) {
    case FileKind::ShellConfig:
        // Only a missing file with createMissing keeps the default settings; in every other case
        // the file is read.
        if (!(createMissing && missing))
            document.shell = ReadShellSettings(document.hostPath);
        break;
    case FileKind::ShellHeader:
        // The header has no such exception: it is always read from the file.
        document.header = ReadShellHeader(document.hostPath);
        break;
    case FileKind::TerminalSettings:
        if (!(createMissing && missing))
            document.terminal = ReadTerminalSettingsFile(document.hostPath);
        break;
    }
    return document;
}

ordered_json ConfigDocument::ToJson(bool showPassword) const {
    // ordered_json keeps insertion order, so the keys follow the shell field list and the order
    // written here.
    ordered_json out;
    switch (kind) {
    case FileKind::ShellConfig:
        out["file"] = ShellConfigFileName;
        for (const ShellField& field : ShellFields()) {
            out[std::string(field.key)] = ShellFieldJson(field, shell);
            if (field.kind == ShellFieldKind::Choice)
                out["emulationName"] = EmulationNames[static_cast<std::size_t>(shell.*field.choice)];
        }
        break;
    case FileKind::ShellHeader: {
        out["file"] = ShellHeaderFileName;
        out["version"] = header.Version();
        ordered_json lines = ordered_json::array();
        for (const std::string& line : header.Lines())
            lines.push_back(Cp1250ToUtf8(line));
        out["lines"] = lines;
        out["shortHeader"] = Cp1250ToUtf8(header.ShortHeader());
        break;
    }
    case FileKind::TerminalSettings: {
        out["file"] = TerminalSettingsFileName;
        out["download"] = Cp1250ToUtf8(terminal.download);
        out["upload"] = Cp1250ToUtf8(terminal.upload);
        // passwordSet is always present; the password itself appears only with showPassword.
        out["passwordSet"] = !terminal.password.empty();
        if (showPassword)
            out["password"] = Cp1250ToUtf8(terminal.password);
        ordered_json stations = ordered_json::array();
        for (const TTerminalStation& station : terminal.Stations())
            stations.push_back({{"address", station.Address()},
                                {"network", station.network},
                                {"node", station.node},
                                {"description", Cp1250ToUtf8(station.description)}});
        out["stations"] = stations;
        break;
    }
    }
    return out;
}

std::string ConfigDocument::ToText(bool showPassword) const {
    std::ostringstream out;
    // Each value has its control characters escaped, so a stored control byte cannot break the
    // one-row-per-line layout.
    auto row = [&out](const std::string& caption, const std::string& value) {
        out << caption << ": " << kelmo::base::EscapeControls(value) << "\n";
    };
    switch (kind) {
    case FileKind::ShellConfig:
        for (const ShellField& field : ShellFields())
            row(RowName(field.caption), ShellFieldText(field, shell));
        break;
    case FileKind::ShellHeader:
        row("Wersja formatu", std::to_string(header.Version()));
        out << "Nagłówek:\n";
        // Header lines go under their own caption, each indented by two spaces.
        for (const std::string& line : header.Lines())
            out << "  " << kelmo::base::EscapeControls(Cp1250ToUtf8(line)) << "\n";
        row("Skrót", Cp1250ToUtf8(header.ShortHeader()));
        break;
    case FileKind::TerminalSettings:
        row("download", Cp1250ToUtf8(terminal.download));
        row("upload", Cp1250ToUtf8(terminal.upload));
        // Without showPassword only a marker for set or not set is printed.
        row("password", showPassword ? Cp1250ToUtf8(terminal.password)
                                     : std::string(terminal.password.empty() ? "(brak)" : "(ustawione)"));
        out << "Stacje:\n";
        for (const TTerminalStation& station : terminal.Stations())
            out << "  " << station.Address() << "  " << kelmo::base::EscapeControls(Cp1250ToUtf8(station.description))
                << "\n";
        break;
    }
    return out.str();
}

void ConfigDocument::Apply(const json& document) {
    if (!document.is_object())
        throw UsageError("the JSON document must be an object");
    // All keys are checked before any value is applied, so an unknown key leaves the settings
    // unchanged; a bad value is found only as it is applied, after earlier keys have been set.
    const std::set<std::string>& allowed = KeysOf(kind);
    for (const auto& [key, value] : document.items())
        if (!allowed.contains(key))
            throw UsageError("unknown key " + key + " for this file");
    const Reader reader(document);
    switch (kind) {
    case FileKind::ShellConfig:
        // Only keys of the field list are read, so "file" and "emulationName" are skipped.
        for (const ShellField& field : ShellFields())
            if (const json* v = reader.Find(field.key))
                ApplyShellField(field, *v, shell);
        break;
    case FileKind::ShellHeader: {
        // The program writes the lines the memo shows, so the record's lines, their trimmed copies, flags
        // and counts are always derived from them again.
        std::vector<std::string> lines = header.Lines();
        if (const json* v = reader.Find("lines")) {
            // Up to LineCount entries are allowed and one more is refused; an empty array clears
            // all the lines.
            if (!v->is_array() || v->size() > TShellHeader::LineCount)
                throw UsageError("lines: expected an array of at most " + std::to_string(TShellHeader::LineCount) +
                                 " strings");
            lines.clear();
            for (const json& line : *v)
                lines.push_back(TextOf(line, "lines", TShellHeader::TextLimit));
        }
        header.SetLines(lines);
        if (const json* v = reader.Find("shortHeader"))
            header.SetShortHeader(TextOf(*v, "shortHeader", TShellHeader::TextLimit));
        break;
    }
    case FileKind::TerminalSettings:
        reader.Text("download", terminal.download);
        reader.Text("upload", terminal.upload);
        reader.Text("password", terminal.password);
        // Stations are gathered into a new list and set in one step, so a bad station throws
        // before the stored list changes; the new list replaces the old one, in order.
        if (const json* v = reader.Find("stations")) {
            if (!v->is_array())
                throw UsageError("stations: expected an array");
            std::vector<TTerminalStation> stations;
            for (const json& station : *v)
                stations.push_back(StationOf(station));
            terminal.SetStations(stations);
        }
        break;
    }
}

// Formats the member that kind selects into the file's bytes; nothing is written here.
std::string ConfigDocument::Bytes() const {
    switch (kind) {
    case FileKind::ShellConfig:
        return FormatShellSettings(shell);
    case FileKind::ShellHeader:
        // The key passed to Format comes from RandomHeaderKey on every call.
        return header.Format(RandomHeaderKey());
    case FileKind::TerminalSettings:
        return FormatTerminalSettings(terminal);
    }
    // Reached only for a kind outside the three named.
    return {};
}

void ConfigDocument::Save() const {
    const std::string bytes = Bytes();
    // A server path goes through WriteServerFile, any other path through WriteFileAtomically.
    if (IsServerPath(path))
        WriteServerFile(path, bytes);
    else
        kelmo::base::WriteFileAtomically(path, bytes);
}

// The HELP delimiter lets the raw string hold quotes and backslashes as they are; its key lists
// describe what KeysOf accepts and Apply checks.
const char* const HelpText = R"HELP(Usage: cfgtool dump FILE [--json] [--show-password]
       cfgtool apply FILE JSON
       cfgtool --help

The configuration files of the VELDAR shell and of the remote terminal server module, as the
configuration program shows and saves them. FILE is VELDAR.CFG, VELDAR.HEA or telsrv.cfg (the kind is
chosen by the file's name, without regard to case): a path on this machine, or a UNC path on the
NetWare network such as \\FS1\SYS\LOGIN\VELDAR.CFG or \\FS1\SYS\ETC\telsrv.cfg.

  dump   prints the values as the program's controls show them; --json prints the JSON document
         below; the terminal password is shown only with --show-password.
  apply  sets what the JSON document gives (keys left out keep their values) and saves the file as
         the program saves it. JSON is the document itself (starting with "{"), a file name, or "-"
         for standard input. VELDAR.HEA must exist and be readable; VELDAR.CFG and telsrv.cfg are
         created when missing, starting from the program's defaults.

JSON documents (text is UTF-8; "file" and the keys marked read-only are ignored by apply;
an unknown key is an error):

VELDAR.CFG
  "emulation"           0 to 4, or the name: "Bez emulacji", "Mazovia", "Latin2 (852)",
                        "Windows 1250", "Iso Latin2"
  "emulationName"       read-only, the name of the emulation
  "showLoginScript", "graphicFrames", "noMasterEnvironment", "minimalVersion",
  "loadResponder", "leftAlt", "binderyLogin", "history"      true or false
  "loginServer"         DSERVER          "batchPath"          BPATH
  "defaultDirectory"    DEFDIR           "switcherDirectory"  ALC, without its "/D-"
  "historyPath"         AHISTORY (empty with "history": true writes AHISTORY=1)

VELDAR.HEA
  "version"             read-only, the format version (2, 1 or 0; kept on save)
  "lines"               at most 6 strings, the header lines as the memo shows them
  "shortHeader"         the short header

telsrv.cfg
  "download", "upload"  NetWare directories such as SYS:SYSTEM\DOWNLOAD
  "passwordSet"         read-only, whether a password is set
  "password"            the access password (dump shows it only with --show-password)
  "stations"            replaces the stations, in order: objects with "network" (1 to 8
                        hexadecimal digits), "node" (1 to 12 hexadecimal digits) and
                        "description"; "address" is read-only

Exit status: 0 done; 2 the file cannot be read or written, or the command line or JSON is wrong
(with one line on stderr).
)HELP";

} // namespace cfgtool
