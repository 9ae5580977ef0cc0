#pragma once
// One of the three configuration files as cfgtool shows and changes it: chosen by the file's name, read
// and written with the configuration program's readers and writers, shown as text or JSON (UTF-8).

#include "base/CommandLine.h"
#include "config/ShellHeader.h"
#include "config/ShellSettings.h"
#include "config/TerminalSettings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace cfgtool {

enum class FileKind { ShellConfig, ShellHeader, TerminalSettings };

// A wrong command line or JSON document; the text is the one line shown on stderr.
using kelmo::base::UsageError;

// The kind by the file's name without regard to case (UsageError for any other name).
FileKind KindOfFile(const std::string& path);

class ConfigDocument {
public:
    // Reads the file (host path or UNC path). With createMissing, a missing VELDAR.CFG or telsrv.cfg
    // starts from what the program shows before reading one. Throws EConfigError, UsageError.
    static ConfigDocument Load(const std::string& path, bool createMissing);

    FileKind Kind() const { return kind; }
    nlohmann::ordered_json ToJson(bool showPassword) const;
    // One line per value, control characters from the file escaped.
    std::string ToText(bool showPassword) const;
    // Sets what the document gives; keys left out keep their values. What the file cannot hold (an integer
    // out of range, a text longer than its line, a seventh header line, a station description with "=")
    // is refused with UsageError naming the limit. VELDAR.HEA's record is derived again from its lines, as
    // the program saves it, also when the document leaves them out.
    void Apply(const nlohmann::json& document);
    // Saves as the program saves, to a server only where the connection may write; throws
    // std::system_error, EConfigError.
    void Save() const;
    // The file's content as Save writes it.
    std::string Bytes() const;

private:
    FileKind kind = FileKind::ShellConfig;
    std::string path; // as given: a UNC path is resolved again for writing
    std::string hostPath;
    kelmo::config::TShellSettings shell;
    kelmo::config::TShellHeader header;
    kelmo::config::TTerminalSettings terminal;
};

// The JSON schema and the command line, for --help.
extern const char* const HelpText;

} // namespace cfgtool
