#include "install/engine/BinderyContext.h"

#include "base/Utf8Text.h"
#include "install/engine/ServerFiles.h"
#include "netware/ConfigFile.h"
#include "netware/NetWarePaths.h"
#include "netware/SetCommands.h"

#include <algorithm>
#include <exception>

namespace kelmo::install {

namespace {

const char* const ParameterName = "Bindery Context";
const char* const StartupFile = "SYS:SYSTEM\\AUTOEXEC.NCF";
const char* const StartupLine = "Set Bindery Context";

bool HoldsControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

std::optional<std::string> ReadBinderyContext(const std::string& server) {
    const std::uint32_t ref = LoggedInConnection(server);
    if (ref == 0)
        return std::nullopt;
    netware::TSetCmdList commands;
    try {
        netware::ReadSetCommands(ref, "", commands);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const netware::TSetCmd* command = commands.Find(ParameterName);
    if (!command)
        return std::nullopt;
    return base::Cp1250ToUtf8(command->ValueText);
}

std::string WriteBinderyContext(const std::string& server, const std::string& value) {
    if (HoldsControlCharacters(value))
        return "Kontekst bindery zawiera niedozwolone znaki.";
    const std::uint32_t ref = LoggedInConnection(server);
    if (ref == 0)
        return "Stacja nie jest zalogowana do serwera " + server + ".";
    const std::string text = base::Utf8ToCp1250(value);
    try {
        netware::TSetCmdList commands;
        netware::ReadSetCommands(ref, "", commands);
        netware::TSetCmd* command = commands.Find(ParameterName);
        if (!command)
            return "Serwer " + server + " nie ma parametru \"Bindery Context\".";
        netware::SetValueFromText(*command, text);
        if (!netware::ApplySetCommand(*command, ref))
            return "Serwer " + server + " nie przyjął parametru \"Bindery Context\".";
        std::string failure;
        if (!netware::UpdateConfigFile(ref, netware::ToUNC(ref, StartupFile), StartupLine, false, text, failure))
            return "Serwer " + server + " działa już z nowym kontekstem, ale pliku AUTOEXEC.NCF nie zmieniono: " +
                   base::Cp1250ToUtf8(failure);
    } catch (const std::exception& error) {
        return base::Cp1250ToUtf8(error.what());
    }
    return {};
}

} // namespace kelmo::install
