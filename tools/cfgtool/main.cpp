// cfgtool: VELDAR.CFG, VELDAR.HEA and telsrv.cfg for administrators and scripts, on the configuration
// program's core. Output is UTF-8; a failure is one line on stderr and exit status 2.

#include "base/CommandLine.h"
#include "base/FileBytes.h"
#include "base/PrintableText.h"
#include "netware/emulation/Backend.h"
#include "tools/cfgtool/ConfigDocument.h"

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using namespace cfgtool;

namespace {

constexpr std::string_view Program = "cfgtool";
// More than any document of the three files can need.
constexpr std::size_t MaxJsonBytes = 4 * 1024 * 1024;

// A JSON document as the command line gives it, and whether its text stood on the command line itself.
struct JsonArgument {
    std::string text;
    bool onCommandLine = false;
};

JsonArgument JsonText(const std::string& argument) {
    if (argument.starts_with("{"))
        return {argument, true};
    if (argument == "-") {
        std::string text;
        char chunk[65536];
        while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
            if (text.size() > MaxJsonBytes)
                throw UsageError("the JSON document on standard input is larger than " + std::to_string(MaxJsonBytes) +
                                 " bytes");
        }
        return {text, false};
    }
    // "@FILE" names the file plainly, also one whose name starts with "{" or is "-".
    const std::string file = argument.starts_with("@") ? argument.substr(1) : argument;
    try {
        return {kelmo::base::ReadFileBytes(file, MaxJsonBytes), false};
    } catch (const std::system_error& error) {
        throw UsageError("cannot read the JSON document " + file + ": " + error.code().message());
    }
}

int Dump(const std::vector<std::string>& args) {
    std::string file;
    bool asJson = false;
    bool showPassword = false;
    for (const std::string& arg : args) {
        if (arg == "--json")
            asJson = true;
        else if (arg == "--show-password")
            showPassword = true;
        else if (arg.starts_with("--") || !file.empty())
            throw UsageError("unexpected argument " + arg);
        else
            file = arg;
    }
    if (file.empty())
        throw UsageError("dump needs a FILE");
    const ConfigDocument document = ConfigDocument::Load(file, false);
    if (asJson)
        std::cout << kelmo::base::EscapeControls(document.ToJson(showPassword).dump(2), true) << "\n";
    else
        std::cout << document.ToText(showPassword);
    return kelmo::base::ExitSuccess;
}

int Apply(const std::vector<std::string>& args) {
    if (args.size() != 2)
        throw UsageError("apply needs FILE and JSON");
    nlohmann::json document;
    const JsonArgument json = JsonText(args[1]);
    try {
        document = nlohmann::json::parse(json.text);
    } catch (const nlohmann::json::parse_error& error) {
        throw UsageError(std::string("bad JSON: ") + error.what());
    }
    // Every user of this machine can read a command line in the process list.
    if (json.onCommandLine && document.is_object() && document.contains("password"))
        throw UsageError("password: not taken from a JSON document on the command line, which every user of this "
                         "machine can read in the process list; give the document on standard input (apply FILE - "
                         "<document.json) or in a file only you can read (apply FILE @document.json)");
    ConfigDocument config = ConfigDocument::Load(args[0], true);
    config.Apply(document);
    config.Save();
    return kelmo::base::ExitSuccess;
}

int Run(const std::vector<std::string>& all) {
    if (all.empty())
        throw UsageError("a command is needed: dump or apply");
    if (all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        std::cout << HelpText;
        return kelmo::base::ExitSuccess;
    }
    const std::vector<std::string> rest(all.begin() + 1, all.end());
    try {
        if (all[0] == "dump")
            return Dump(rest);
        if (all[0] == "apply")
            return Apply(rest);
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& error) {
        // A file that cannot be read or written: what is wrong with it, without the pointer to --help.
        std::string text = error.what();
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        std::cerr << Program << ": " << kelmo::base::EscapeControls(text) << "\n";
        return kelmo::base::ExitUsage;
    }
    throw UsageError("unknown command " + all[0]);
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, Program))
        return *answered;
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    const std::vector<std::string> all(argv + 1, argv + argc);
    return kelmo::base::RunTool(Program, [&all] { return Run(all); });
}
