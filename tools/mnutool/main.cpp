// mnutool: menu files and the local user database for administrators, on the command line.
// Output is UTF-8; errors go to stderr with the readers' own texts. A command line it does not understand is
// one line on stderr and exit status 2, as for every tool of the suite.

#include "base/BackupCopy.h"
#include "base/CommandLine.h"
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "BinderyCommands.h"
#include "MenuDocument.h"
#include "MenuDump.h"
#include "MenuJson.h"
#include "MenuLint.h"
#include "menu/LocalBindery.h"
#include "menu/ParsedStream.h"
#include "menu/TBindery.h"
#include "menu/TMenuFile.h"
#include "menu/TextMenuWriter.h"

using namespace kelmo::menu;
using namespace mnutool;
using kelmo::base::UsageError;

namespace {

// ExitFindings is returned only by Check. ExitError is what ReportError returns for a file that
// cannot be read or written.
constexpr int ExitOk = 0;
constexpr int ExitFindings = 1;
constexpr int ExitError = 2;

// Printed when --help or -h is given as the command. A command's own text is printed when --help
// or -h appears anywhere after the command.
constexpr const char* MainHelp = R"(Usage: mnutool COMMAND [ARGUMENTS]

Menu files of the VELDAR shell and its local user database on the command line.
A menu file whose extension begins with MNU is read as a binary menu file; any other
name is read as a text menu, together with its rights file (same name, extension INI)
when there is one.

Commands:
  info FILE        variant, header, number of menus and items, where the rights are
  dump FILE        the whole menu file readably, or as JSON with --json
  convert IN OUT   binary to text, text to binary, binary to binary
  check FILE       lint a menu: broken submenus, loops, unused menus, labels, hot keys, ids
  users BIND.DAT   users and groups of a local user database
  mkbind OUT ENTRY  write a small local user database (for tests and demonstrations)

Run "mnutool COMMAND --help" for the options of a command.
Exit status: 0 success, 1 findings of check, 2 a file cannot be read or written or the command line
is wrong (one line on stderr).
)";

constexpr const char* InfoHelp = R"(Usage: mnutool info FILE

Shows the variant ("OTU v2.3", "OTU v2.5", "no header" or "text menu"), the header's version
and mode, the number of menus, items and buttons, where the rights come from (the menu file,
the companion INI file of a text menu, or none) and how many users, groups and grants they hold.
)";

// The JSON shape described here is what MenuToJson builds, with keys in the same order as its
// assignments.
constexpr const char* DumpHelp = R"(Usage: mnutool dump FILE [--json]

Prints the whole model: menus in order with their start and exit items and items, the button
bar, and both rights lists. Text is UTF-8.

With --json one JSON document is printed:
{
  "formatVersion": 1,
  "file": "VELDAR.MNU",
  "variant": "otu23" | "otu25" | "noheader" | "text",
  "header": { "present": bool, "version": int, "mode": int },
  "menus": [ MENU, ... ],              list order; entry 0 is the main menu
  "buttonBar": MENU | null,            id "@"
  "rights": { "present": bool,         rights section of a binary file, or INI file read
              "file": "VELDAR.INI" | null,
              "users":  [ { "name": "SUPERVISOR", "labels": ["*"] }, ... ],
              "groups": [ { "name": "KSIEGOWOSC", "labels": ["FK"] }, ... ] }
}
MENU = { "id": "MAIN", "title": "Menu Główne",
         "listString": string | null,   the string the menu is listed under (null: button bar)
         "start": ITEM, "exit": ITEM, "items": [ ITEM, ... ] }
ITEM = { "label": "" | "FK",          right label, empty for none
         "title": string,
         "listString": string | null, the string the item is listed under (null: start, exit)
         "command": string | null,    the DOS command line; for a submenu item the menu id
         "workDir": string | null,
         "flags": int,                the 16 option bits as a number
         "flagNames": [ "WAIT", ... ],  text menu keywords of the set bits, plus HASCODEPAGE
                                        (2000h), SPECIAL (4000h) and RESERVED (8000h)
         "subMenu": "BIURO" | null,   the menu an item with SUBMENU opens
         "hotKey": int,               BIOS key code (scan code * 256), 0 for none
         "hotKeyName": "F10" | "Ctrl+F1" | "Alt+F1" | ... | null,
         "codePage": int,             255 default, 1 Mazovia, 2 Latin2, 3 Windows1250, 4 IsoLatin2
         "codePageName": "default" | "Mazovia" | "Latin2" | "Windows1250" | "IsoLatin2" | "ASCII" }
Keys keep this order; new keys may be added at the end of an object.
)";

constexpr const char* ConvertHelp = R"(Usage: mnutool convert IN OUT [--format otu23|otu25|text]
                              [--codepage mazovia|latin2|windows1250|isolatin2]
                              [--rights | --no-rights]

Reads IN (MNU extension: binary, anything else: text with its INI rights file) and writes OUT.
  --format    otu23: binary, plain content; otu25: binary, scrambled content; text: text menu.
              Without it, an OUT whose extension begins with TXT is written as text and any
              other as binary, keeping the header of a binary IN (a text IN gives "OTU v2.3").
  --codepage  the code page of the Polish letters in a text OUT (default mazovia).
  --rights    write the rights: into a binary OUT, or into OUT's companion INI file.
  --no-rights write no rights. Without either, rights are written when IN had them.
A binary OUT that exists is first copied to its BAK name; when that copy cannot be made, OUT
is left as it was. An OUT that you may not write is refused. Every file is written complete or
not at all.
)";

constexpr const char* CheckHelp = R"(Usage: mnutool check FILE

Lints a menu file, one finding per line:
  - ids of menus that are not valid or are used twice,
  - submenu items that name a menu that is not in the file,
  - menus that open themselves in a loop,
  - menus that no item opens (a binary save drops them),
  - hot keys outside the 30 keys F1-F10, Ctrl+F1-F10, Alt+F1-F10,
  - labels that nobody holds (only when the file has rights: a rights section or an INI file).
Exit status: 0 clean, 1 findings, 2 the file cannot be read (the reader's message on stderr).
)";

constexpr const char* UsersHelp = R"(Usage: mnutool users BIND.DAT

Lists the users and groups of a local user database in name order, with their ids and the
members of each group. A file that is not such a database is reported and lists nothing.
)";

constexpr const char* MkbindHelp = R"(Usage: mnutool mkbind OUT ENTRY...

Writes a local user database. Each ENTRY is "user:NAME" or "group:NAME=MEMBER,MEMBER,...";
names are upper-cased and members must be users. An existing OUT is replaced.
)";

// Help records --help or -h anywhere after the command. Every other argument that starts with --
// is an option, kept whole with any joined value.
struct Arguments {
    std::vector<std::string> Positional;
    std::vector<std::string> Options;
    bool Help = false;
};

// Starts at index first to skip the program and command names. With mnutool dump A.MNU --json and
// first 2, Positional holds A.MNU and Options holds --json. Single-dash words other than -h count
// as positional.
Arguments Split(int argc, char** argv, int first) {
    Arguments arguments;
    for (int i = first; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            arguments.Help = true;
        } else if (argument.rfind("--", 0) == 0) {
            arguments.Options.push_back(argument);
        } else {
            arguments.Positional.push_back(argument);
        }
    }
    return arguments;
}

// The readers' own messages; a syntax error also shows the line it stands in.
int ReportError(const std::exception& error) {
    // Only syntax errors carry a report. Its carriage returns become newlines so each report line
    // shows on its own, and what() follows in every case.
    if (const auto* syntax = dynamic_cast<const ESyntaxError*>(&error)) {
        std::string message = syntax->Report.Message;
        for (auto& c : message) {
            if (c == '\r') {
                c = '\n';
            }
        }
        std::cerr << message << "\n";
    }
    std::cerr << error.what() << "\n";
    return ExitError;
}

int Info(const Arguments& arguments) {
    // Any option at all is refused here, not only unknown ones.
    if (arguments.Positional.size() != 1 || !arguments.Options.empty()) {
        throw UsageError("info takes one file");
    }
    PrintInfo(std::cout, ReadMenuDocument(arguments.Positional[0], true));
    return ExitOk;
}

int Dump(const Arguments& arguments) {
    // --json is accepted only as the single option. Two --json options, or any other option, is a
    // usage error.
    const bool json = arguments.Options.size() == 1 && arguments.Options[0] == "--json";
    if (arguments.Positional.size() != 1 || (!arguments.Options.empty() && !json)) {
        throw UsageError("dump takes one file and --json");
    }
    const MenuDocument document = ReadMenuDocument(arguments.Positional[0], true);
    if (json) {
        std::cout << MenuToJson(document).dump(2) << "\n";
    } else {
        PrintDump(std::cout, document);
    }
    return ExitOk;
}

int Check(const Arguments& arguments) {
    if (arguments.Positional.size() != 1 || !arguments.Options.empty()) {
        throw UsageError("check takes one file");
    }
    const auto findings = LintMenu(ReadMenuDocument(arguments.Positional[0], true));
    for (const auto& finding : findings) {
        std::cout << finding << "\n";
    }
    // Any finding makes the exit status 1 even though the file was read.
    return findings.empty() ? ExitOk : ExitFindings;
}

// Rights stays unset unless --rights or --no-rights is given, so Convert can fall back to whether
// the input had rights. CodePage starts at Mazovia.
struct ConvertOptions {
    std::optional<std::string> Format;
    int CodePage = cpMazovia;
    std::optional<bool> Rights;
};

// A wrong option throws UsageError.
ConvertOptions ParseConvertOptions(const std::vector<std::string>& options) {
    ConvertOptions result;
    // "--format X" arrives as "--format=X" (JoinOptionValues).
    for (const std::string& option : options) {
        // The last of --rights and --no-rights given wins.
        if (option == "--rights" || option == "--no-rights") {
            result.Rights = option == "--rights";
        } else if (option.rfind("--format=", 0) == 0) {
            // 9 and 11 below are the lengths of --format= and --codepage=.
            result.Format = option.substr(9);
        } else if (option.rfind("--codepage=", 0) == 0) {
            const int id = CodePageFromTextName(option.substr(11));
            // Only ids from cpMazovia through cpIsoLatin2 pass, so any name that maps outside that
            // range is refused as unknown.
            if (id < cpMazovia || id > cpIsoLatin2) {
                throw UsageError("unknown code page: " + option.substr(11));
            }
            result.CodePage = id;
        } else {
            throw UsageError("unknown option: " + option);
        }
    }
    // Checked after the loop, so only the last --format given is validated and used.
    if (result.Format && *result.Format != "otu23" && *result.Format != "otu25" && *result.Format != "text") {
        throw UsageError("unknown format: " + *result.Format);
    }
    return result;
}

// A save whose backup copy cannot be made stops before it touches the file; the message says that it was the
// backup.
void SaveWithBackup(TMenuFile& file, const std::string& out, const SaveOptions& options) {
    const std::string backup = kelmo::base::BackupFileName(out);
    try {
        file.Save(out, options);
    } catch (const std::system_error& e) {
        // Save's errors are told apart by their message prefix. One that starts with the backup
        // name and a colon is rewrapped with the same error code, and every other error passes
        // through unchanged.
        if (std::string_view(e.what()).starts_with(backup + ":"))
            throw std::system_error(e.code(), "cannot make the backup copy " + backup + ", " + out + " is unchanged");
        throw;
    }
}

int Convert(const Arguments& arguments) {
    // Options are parsed before the input is read, so a bad option fails before any file is
    // opened.
    if (arguments.Positional.size() != 2) {
        throw UsageError("convert takes an input and an output file");
    }
    const ConvertOptions options = ParseConvertOptions(arguments.Options);
    const std::string& out = arguments.Positional[1];
    MenuDocument document = ReadMenuDocument(arguments.Positional[0], false);
    // Without --rights or --no-rights, rights are written exactly when the input had them.
    const bool writeRights = options.Rights.value_or(document.RightsPresent);
    // keep means binary output with the input's header settings. An output name that
    // IsTextMenuName accepts defaults to text instead.
    const std::string format = options.Format.value_or(IsTextMenuName(out) ? "text" : "keep");
    // Text output goes straight to WriteTextMenu without the backup step. Rights go to the
    // companion INI name of OUT.
    if (format == "text") {
        WriteTextMenu(*document.File, out, options.CodePage);
        if (writeRights) {
            WriteRightsText(*document.File, CompanionRightsName(out));
        }
        return ExitOk;
    }
    SaveOptions save;
    save.rightsInFile = writeRights;
    // An explicit binary format clears the loaded header flag and picks the header mode: otu23
    // gives plain, otu25 scrambled.
    if (format != "keep") {
        document.File->HasHeader = false;
        save.headerMode = format == "otu23" ? hmPlain : hmScrambled;
    }
    SaveWithBackup(*document.File, out, save);
    return ExitOk;
}

int Users(const Arguments& arguments) {
    if (arguments.Positional.size() != 1 || !arguments.Options.empty()) {
        throw UsageError("users takes one file");
    }
    TBindery bindery;
    // Each of the three read results is handled. Only Loaded reaches the listing; the other two
    // report on stderr and give exit status 2.
    switch (bindery.Load(arguments.Positional[0])) {
    case BinderyReadResult::ForeignSignature:
        std::cerr << arguments.Positional[0] << ": not a local user database (signature differs)\n";
        return ExitError;
    case BinderyReadResult::Damaged:
        std::cerr << arguments.Positional[0] << ": the file ends inside a record\n";
        return ExitError;
    case BinderyReadResult::Loaded:
        break;
    }
    PrintUsers(std::cout, bindery);
    return ExitOk;
}

int Mkbind(const Arguments& arguments) {
    if (arguments.Positional.size() < 2 || !arguments.Options.empty()) {
        throw UsageError("mkbind takes an output file and entries");
    }
    // Every positional argument after OUT is an entry.
    const std::vector<std::string> entries(arguments.Positional.begin() + 1, arguments.Positional.end());
    TBindery bindery;
    try {
        // BuildBindery reports a bad entry with invalid_argument. Rethrowing it as UsageError
        // makes it a wrong command line, which Run passes on instead of reporting it as a file
        // error.
        bindery = BuildBindery(entries);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    bindery.Save(arguments.Positional[0]);
    return ExitOk;
}

// One row per command: the word that selects it, its handler, and the text printed for COMMAND
// --help.
struct Command {
    const char* Name;
    int (*Run)(const Arguments&);
    const char* Help;
};

// Run searches this table in order by exact, case-sensitive name.
constexpr Command Commands[] = {
    {"info", Info, InfoHelp},    {"dump", Dump, DumpHelp},    {"convert", Convert, ConvertHelp},
    {"check", Check, CheckHelp}, {"users", Users, UsersHelp}, {"mkbind", Mkbind, MkbindHelp},
};

// "--format otu25" and "--codepage latin2" become "--format=otu25" and "--codepage=latin2".
std::vector<char*> JoinOptionValues(int argc, char** argv, std::vector<std::string>& storage) {
    // storage owns the joined strings and the returned pointers point into it, so storage must
    // stay alive and unchanged while they are used. A --format or --codepage in last place has no
    // value and is kept as it is, which ParseConvertOptions then refuses as an unknown option.
    storage.clear();
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--format" || argument == "--codepage") && i + 1 < argc) {
            storage.push_back(argument + "=" + argv[++i]);
        } else {
            storage.push_back(argument);
        }
    }
    std::vector<char*> pointers;
    for (auto& s : storage) {
        pointers.push_back(s.data());
    }
    return pointers;
}

int Run(int argc, char** argv) {
    std::vector<std::string> storage;
    std::vector<char*> args = JoinOptionValues(argc, argv, storage);
    // count and args describe the joined list, so once a value is joined its length is less than
    // argc.
    const int count = static_cast<int>(args.size());
    if (count < 2) {
        throw UsageError("no command given");
    }
    const std::string name = args[1];
    // Only the first word is checked for the main help. A later --help belongs to the command.
    if (name == "--help" || name == "-h") {
        std::cout << MainHelp;
        return ExitOk;
    }
    for (const auto& command : Commands) {
        if (name != command.Name) {
            continue;
        }
        const Arguments arguments = Split(count, args.data(), 2);
        if (arguments.Help) {
            std::cout << command.Help;
            return ExitOk;
        }
        // UsageError is passed on to RunTool. Any other exception from a command is reported
        // through ReportError and gives exit status 2.
        try {
            return command.Run(arguments);
        } catch (const UsageError&) {
            throw;
        } catch (const std::exception& e) {
            return ReportError(e);
        }
    }
    throw UsageError("unknown command: " + name);
}

} // namespace

int main(int argc, char** argv) {
    // A version request is answered before any other parsing, and its value becomes the exit
    // status.
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "mnutool"))
        return *answered;
    return kelmo::base::RunTool("mnutool", [argc, argv] { return Run(argc, argv); });
}
