#include "tools/cfgtool/ConfigDocument.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "config/ConfigError.h"
#include "config/server/ServerFiles.h"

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

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* YesNo(bool on) {
    return on ? "tak" : "nie";
}

// The keys a document may carry for a kind; the read-only ones are accepted and ignored.
const std::set<std::string>& KeysOf(FileKind kind) {
    static const std::set<std::string> shell = {"file",
                                                "emulation",
                                                "emulationName",
                                                "showLoginScript",
                                                "graphicFrames",
                                                "noMasterEnvironment",
                                                "minimalVersion",
                                                "loadResponder",
                                                "leftAlt",
                                                "binderyLogin",
                                                "loginServer",
                                                "batchPath",
                                                "defaultDirectory",
                                                "switcherDirectory",
                                                "history",
                                                "historyPath"};
    static const std::set<std::string> header = {"file", "version", "lines", "shortHeader"};
    static const std::set<std::string> terminal = {"file", "download", "upload", "passwordSet", "password", "stations"};
    return kind == FileKind::ShellConfig ? shell : kind == FileKind::ShellHeader ? header : terminal;
}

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
    void Text(const char* key, std::string& value) const {
        if (const json* v = Find(key))
            value = TextOf(*v, key);
    }
    const json* Find(const char* key) const {
        const auto found = document.find(key);
        return found == document.end() ? nullptr : &*found;
    }
    static std::string TextOf(const json& v, const std::string& key) {
        if (!v.is_string())
            throw UsageError(key + ": expected a string");
        const std::string text = Utf8ToCp1250(v.get<std::string>());
        if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            throw UsageError(key + ": line breaks and NUL are not allowed");
        return text;
    }

private:
    const json& document;
};

int EmulationOf(const json& v) {
    if (v.is_number_integer()) {
        const int index = v.get<int>();
        if (index >= 0 && index < static_cast<int>(EmulationNames.size()))
            return index;
    } else if (v.is_string()) {
        for (std::size_t i = 0; i < EmulationNames.size(); ++i)
            if (kelmo::base::SameText(Utf8ToCp1250(v.get<std::string>()), Utf8ToCp1250(EmulationNames[i])))
                return static_cast<int>(i);
    }
    throw UsageError("emulation: expected 0 to 4 or one of the names of the emulation list");
}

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
    return station;
}

} // namespace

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

ConfigDocument ConfigDocument::Load(const std::string& path, bool createMissing) {
    ConfigDocument document;
    document.kind = KindOfFile(path);
    document.hostPath = HostPathOf(path);
    const bool missing = !std::filesystem::exists(document.hostPath);
    switch (document.kind) {
    case FileKind::ShellConfig:
        if (!(createMissing && missing))
            document.shell = ReadShellSettings(document.hostPath);
        break;
    case FileKind::ShellHeader:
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
    ordered_json out;
    switch (kind) {
    case FileKind::ShellConfig:
        out["file"] = ShellConfigFileName;
        out["emulation"] = shell.emulation;
        out["emulationName"] = EmulationNames[static_cast<std::size_t>(shell.emulation)];
        out["showLoginScript"] = shell.showLoginScript;
        out["graphicFrames"] = shell.graphicFrames;
        out["noMasterEnvironment"] = shell.noMasterEnvironment;
        out["minimalVersion"] = shell.minimalVersion;
        out["loadResponder"] = shell.loadResponder;
        out["leftAlt"] = shell.leftAlt;
        out["binderyLogin"] = shell.binderyLogin;
        out["loginServer"] = Cp1250ToUtf8(shell.loginServer);
        out["batchPath"] = Cp1250ToUtf8(shell.batchPath);
        out["defaultDirectory"] = Cp1250ToUtf8(shell.defaultDirectory);
        out["switcherDirectory"] = Cp1250ToUtf8(shell.switcherDirectory);
        out["history"] = shell.history;
        out["historyPath"] = Cp1250ToUtf8(shell.historyPath);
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
    auto row = [&out](const std::string& caption, const std::string& value) {
        out << caption << ": " << value << "\n";
    };
    switch (kind) {
    case FileKind::ShellConfig:
        row("Domyślna emulacja polskich liter", std::string(EmulationNames[static_cast<std::size_t>(shell.emulation)]) +
                                                    " (" + std::to_string(shell.emulation) + ")");
        row("Pokaż okno loginscryptu", YesNo(shell.showLoginScript));
        row("Graficzne ramki", YesNo(shell.graphicFrames));
        row("Nie używaj głównej kopi środowiska pod Windows", YesNo(shell.noMasterEnvironment));
        row("Wersja minimalna", YesNo(shell.minimalVersion));
        row("Ładuj responder", YesNo(shell.loadResponder));
        row("Polskie znaki również z lewym klawiszem ALT", YesNo(shell.leftAlt));
        row("Logowanie w trybie bindery", YesNo(shell.binderyLogin));
        row("Loguj zawsze do serwera", Cp1250ToUtf8(shell.loginServer));
        row("Ścieżka do plików wsadowych", Cp1250ToUtf8(shell.batchPath));
        row("Domyślny katalog roboczy", Cp1250ToUtf8(shell.defaultDirectory));
        row("Katalog plików przełącznika programów", Cp1250ToUtf8(shell.switcherDirectory));
        row("Włącz globalny zapis histori wykonań programów", YesNo(shell.history));
        row("Plik historii", Cp1250ToUtf8(shell.historyPath));
        break;
    case FileKind::ShellHeader:
        row("Wersja formatu", std::to_string(header.Version()));
        out << "Nagłówek:\n";
        for (const std::string& line : header.Lines())
            out << "  " << Cp1250ToUtf8(line) << "\n";
        row("Skrót", Cp1250ToUtf8(header.ShortHeader()));
        break;
    case FileKind::TerminalSettings:
        row("download", Cp1250ToUtf8(terminal.download));
        row("upload", Cp1250ToUtf8(terminal.upload));
        row("password", showPassword ? Cp1250ToUtf8(terminal.password)
                                     : std::string(terminal.password.empty() ? "(brak)" : "(ustawione)"));
        out << "Stacje:\n";
        for (const TTerminalStation& station : terminal.Stations())
            out << "  " << station.Address() << "  " << Cp1250ToUtf8(station.description) << "\n";
        break;
    }
    return out.str();
}

void ConfigDocument::Apply(const json& document) {
    if (!document.is_object())
        throw UsageError("the JSON document must be an object");
    const std::set<std::string>& allowed = KeysOf(kind);
    for (const auto& [key, value] : document.items())
        if (!allowed.contains(key))
            throw UsageError("unknown key " + key + " for this file");
    const Reader reader(document);
    switch (kind) {
    case FileKind::ShellConfig:
        if (const json* v = reader.Find("emulation"))
            shell.emulation = EmulationOf(*v);
        reader.Flag("showLoginScript", shell.showLoginScript);
        reader.Flag("graphicFrames", shell.graphicFrames);
        reader.Flag("noMasterEnvironment", shell.noMasterEnvironment);
        reader.Flag("minimalVersion", shell.minimalVersion);
        reader.Flag("loadResponder", shell.loadResponder);
        reader.Flag("leftAlt", shell.leftAlt);
        reader.Flag("binderyLogin", shell.binderyLogin);
        reader.Text("loginServer", shell.loginServer);
        reader.Text("batchPath", shell.batchPath);
        reader.Text("defaultDirectory", shell.defaultDirectory);
        reader.Text("switcherDirectory", shell.switcherDirectory);
        reader.Flag("history", shell.history);
        reader.Text("historyPath", shell.historyPath);
        break;
    case FileKind::ShellHeader:
        if (const json* v = reader.Find("lines")) {
            if (!v->is_array() || v->size() > TShellHeader::LineCount)
                throw UsageError("lines: expected an array of at most 6 strings");
            std::vector<std::string> lines;
            for (const json& line : *v)
                lines.push_back(Reader::TextOf(line, "lines"));
            header.SetLines(lines);
        }
        if (const json* v = reader.Find("shortHeader"))
            header.SetShortHeader(Reader::TextOf(*v, "shortHeader"));
        break;
    case FileKind::TerminalSettings:
        reader.Text("download", terminal.download);
        reader.Text("upload", terminal.upload);
        reader.Text("password", terminal.password);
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

void ConfigDocument::Save() const {
    switch (kind) {
    case FileKind::ShellConfig:
        WriteShellSettings(hostPath, shell);
        break;
    case FileKind::ShellHeader:
        WriteShellHeader(header, hostPath);
        break;
    case FileKind::TerminalSettings:
        WriteTerminalSettingsFile(hostPath, terminal);
        break;
    }
}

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
