/*
 * Reads and writes a server's bindery context. LoadBinderyContext fills a SET parameter list from
 * the server, and ApplyBinderyContext changes the entry found in that same list, so Apply needs a
 * list that Load filled first; otherwise it reports the parameter as not found.
 */
#include "config/server/BinderyContext.h"

#include "netware/CompletionCodes.h"
#include "netware/ConfigFile.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"
#include "netware/NetWarePaths.h"

namespace kelmo::config {

using namespace kelmo::netware;

// Empty parts are dropped: "A;;B;" gives A and B, and "" gives nothing. The loop runs while start
// is at most the size, so a last part without ";" is still taken: for "A;B" the last pass finds no
// ";", ends at 3 and adds "B".
std::vector<std::string> SplitContextList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Every name, the last one too, ends with ";": A and B give "A;B;", and no names give "".
// Splitting the result returns the names when none is empty or holds ";".
std::string JoinContextList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + ";";
    return text;
}

std::optional<std::string> LoadBinderyContext(NWConnRef ref, TSetCmdList& parameters) {
    ReadSetCommands(ref, std::string(), parameters);
    if (const TSetCmd* command = parameters.Find(BinderyContextParameter))
        return command->ValueText;
    return std::nullopt;
}

// The context is freed whether or not the conversion succeeded; when no context can be made, the
// name comes back as given.
std::string TypelessName(std::string_view name) {
    NWDSContext context = 0;
    if (Client().createContext(context) != NW_OK)
        return std::string(name);
    std::string typeless;
    const bool converted = Client().removeAttributeTypes(context, std::string(name), typeless) == NW_OK;
    Client().freeContext(context);
    return converted ? typeless : std::string(name);
}

std::string RefusedContextText(NWCCode code) {
    std::string why;
    switch (code) {
    case NO_CONSOLE_RIGHTS:
    case ACCESS_DENIED:
        why = "tylko nadzorca (operator konsoli) może go zmienić";
        break;
    case INVALID_PARAMETER:
        why = "serwer nie przyjmuje takiej wartości";
        break;
    case INVALID_CONNECTION:
        why = "połączenie z serwerem zostało przerwane";
        break;
    default:
        why = "błąd serwera";
        break;
    }
    return "Serwer nie przyjął wartości parametru " + std::string(BinderyContextParameter) + ": " + why + ".\r" +
           NetWareFailureText(code);
}

ContextApplyResult ApplyBinderyContext(NWConnRef ref, TSetCmdList& parameters, const std::string& value) {
    ContextApplyResult result;
    TSetCmd* command = parameters.Find(BinderyContextParameter);
    result.parameterFound = command != nullptr;
    if (command == nullptr)
        return result;
    SetValueFromText(*command, value);
    if (const NWCCode code = SendSetCommand(*command, ref); code != NW_OK) {
        // The start-up file is left as it is: it must not name a context the server runs without.
        result.setError = RefusedContextText(code);
        return result;
    }
    // The file is updated only after the running server took the value. A file failure leaves
    // setError empty, so the caller can tell that the server runs with the value while the file
    // does not hold it.
    std::string failure;
    if (!UpdateConfigFile(ref, ToUNC(ref, StartupFilePath), BinderyContextCommand, false, value, failure))
        result.fileError = failure;
    return result;
}

} // namespace kelmo::config
