// cfgtool: VELDAR.CFG, VELDAR.HEA and telsrv.cfg for administrators and scripts, on the configuration
// program's core. Output is UTF-8; a failure is one line on stderr and exit status 2.

#include "base/CommandLine.h"
#include "tools/cfgtool/ConfigDocument.h"

#include "netware/emulation/Backend.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using namespace cfgtool;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitError = 2;

std::string JsonText(const std::string& argument) {
    if (argument.starts_with("{"))
        return argument;
    if (argument == "-")
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::ifstream file(argument, std::ios::binary);
    if (!file)
        throw UsageError("cannot read the JSON document " + argument);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
        std::cout << document.ToJson(showPassword).dump(2) << "\n";
    else
        std::cout << document.ToText(showPassword);
    return ExitOk;
}

int Apply(const std::vector<std::string>& args) {
    if (args.size() != 2)
        throw UsageError("apply needs FILE and JSON");
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(JsonText(args[1]));
    } catch (const nlohmann::json::parse_error& error) {
        throw UsageError(std::string("bad JSON: ") + error.what());
    }
    ConfigDocument config = ConfigDocument::Load(args[0], true);
    config.Apply(document);
    config.Save();
    return ExitOk;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "cfgtool"))
        return *answered;
    // The NetWare network this build reaches: the emulated one.
    kelmo::netware::emulation::InstallEmulatedNetWare();
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty() || all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
        (all.empty() ? std::cerr : std::cout) << HelpText;
        return all.empty() ? ExitError : ExitOk;
    }
    const std::vector<std::string> rest(all.begin() + 1, all.end());
    try {
        if (all[0] == "dump")
            return Dump(rest);
        if (all[0] == "apply")
            return Apply(rest);
        throw UsageError("unknown command " + all[0] + " (cfgtool --help)");
    } catch (const std::exception& error) {
        std::string text = error.what();
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        std::cerr << "cfgtool: " << text << "\n";
        return ExitError;
    }
}
