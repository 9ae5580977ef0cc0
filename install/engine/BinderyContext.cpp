/*
 * Reads, checks and writes a NetWare server's bindery context. Reading and writing go through the
 * SET parameter list of a connection. Writing first runs the whole check, then sets the running
 * parameter, then updates the startup line of AUTOEXEC.NCF; if that last step fails, the server
 * already has the new value and the message says so. The check converts the UTF-8 value to CP1250
 * and splits it into containers. It then looks each container up among the subordinates of its
 * parent in the server's tree, through a directory context set to typeless names.
 */
#include "install/engine/BinderyContext.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "install/engine/ServerFiles.h"
#include "netware/ConfigFile.h"
#include "netware/Connections.h"
#include "netware/NDSHelpers.h"
#include "netware/NetWareClient.h"
#include "netware/NetWarePaths.h"
#include "netware/SetCommands.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kelmo::install {

namespace {

using netware::Client;

const char* const ParameterName = "Bindery Context";
const char* const StartupFile = "SYS:SYSTEM\\AUTOEXEC.NCF";
const char* const StartupLine = "Set Bindery Context";

// Bytes below 0x20 and DEL count; bytes from 0x80 up, where CP1250 keeps its letters, pass.
bool HoldsControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The containers a context lists ("A.Org;B.Org;"); nothing when a part between two separators is empty.
std::optional<std::vector<std::string>> ContainersOf(const std::string& value) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = value.find(';', start);
        std::string part = value.substr(start, end == std::string::npos ? end : end - start);
        const bool last = end == std::string::npos || end + 1 == value.size();
        // An empty part is allowed only when a separator ends the text and some container came
        // before it. "A;B;" gives A and B, while "A;;B", ";A", ";" and "" give nothing.
        if (part.empty() && !(last && !parts.empty()))
            return std::nullopt;
        if (!part.empty())
            parts.push_back(std::move(part));
        if (last)
            break;
        start = end + 1;
    }
    return parts;
}

// Whether the tree of the context names a container (an organization or organizational unit) so:
// its typeless name ("Sales.Acme") is looked for among the containers below its parent.
bool ContainerExists(netware::NWDSContext context, const std::string& name) {
    std::string typeless;
    // When the attribute types cannot be removed, the name is used as given.
    if (Client().removeAttributeTypes(context, name, typeless) != 0)
        typeless = name;
    // Outer dots are dropped, so ".Sales.Acme." becomes "Sales.Acme"; a name of dots only names no
    // container.
    while (!typeless.empty() && typeless.front() == '.')
        typeless.erase(0, 1);
    while (!typeless.empty() && typeless.back() == '.')
        typeless.pop_back();
    if (typeless.empty())
        return false;
    const std::size_t dot = typeless.find('.');
    const std::string own = typeless.substr(0, dot);
    // For "Sales.Acme" the code looks for "Sales" below ".Acme"; a one-part name such as "Acme" is
    // looked for below [Root].
    const std::string parent = dot == std::string::npos ? std::string("[Root]") : "." + typeless.substr(dot + 1);
    // The iteration handle starts at NO_MORE_ITERATIONS and the listing repeats until it returns
    // to that value. A failed listing counts as not found, and a match needs DS_CONTAINER_ENTRY as
    // well as a SameText name.
    std::int32_t iteration = netware::NO_MORE_ITERATIONS;
    do {
        std::vector<netware::NDSObjectInfo> batch;
        if (Client().listSubordinates(context, parent, true, iteration, batch) != 0)
            return false;
        for (const netware::NDSObjectInfo& info : batch)
            if ((info.flags & netware::DS_CONTAINER_ENTRY) != 0 && base::SameText(info.name, own))
                return true;
    } while (iteration != netware::NO_MORE_ITERATIONS);
    return false;
}

} // namespace

// A connection ref of 0 means the workstation is not logged in. A throwing read and a missing
// parameter also give nothing, and the value found is converted from CP1250 to UTF-8.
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

// Checks run in order, and the first one that fails gives the answer: connection, NDS, characters,
// length, container syntax, then a lookup of each container in the tree.
std::string CheckBinderyContext(const std::string& server, const std::string& value) {
    const ServerConnection connection = ConnectionTo(server);
    if (connection.ref == 0)
        return connection.problem;
    if (!netware::IsNDSConnection(connection.ref))
        return "Serwer " + server + " nie jest serwerem NDS: nie ma kontekstu bindery.";
    const std::string text = base::Utf8ToCp1250(value);
    if (HoldsControlCharacters(text))
        return "Kontekst bindery zawiera niedozwolone znaki.";
    // The length is counted in CP1250 bytes, one per character, so a Polish letter counts once
    // rather than as its two UTF-8 bytes.
    if (text.size() > MaxBinderyContextLength)
        return "Kontekst bindery jest za długi (najwyżej " + std::to_string(MaxBinderyContextLength) + " znaków).";
    const std::optional<std::vector<std::string>> containers = ContainersOf(text);
    if (!containers || containers->empty())
        return "Kontekst bindery musi wskazywać co najmniej jeden kontener, kontenery rozdziela \";\".";
    const std::string tree = netware::GetTreeName(connection.ref);
    netware::NWDSContext context = 0;
    if (const auto code = netware::CreateDirectoryContextFor(tree, context); code != 0)
        return "Nie można odczytać drzewa " + tree + ": " + ClientFailureText(code);
    const netware::ContextGuard guard(context);
    // The context asks for typeless, non-canonicalized names, so listed names compare with the
    // typeless parts ContainerExists cuts. When the flags cannot be read, they are left as they
    // are.
    std::uint32_t flags = 0;
    if (Client().contextFlags(context, flags) == 0)
        Client().setContextFlags(context, (flags | netware::DCV_TYPELESS_NAMES) & ~netware::DCV_CANONICALIZE_NAMES);
    for (const std::string& container : *containers)
        if (!ContainerExists(context, container))
            return "W drzewie " + tree + " nie ma kontenera " + base::Cp1250ToUtf8(container) + ".";
    return {};
}

std::string WriteBinderyContext(const std::string& server, const std::string& value) {
    if (const std::string problem = CheckBinderyContext(server, value); !problem.empty())
        return problem;
    const std::uint32_t ref = LoggedInConnection(server);
    const std::string text = base::Utf8ToCp1250(value);
    try {
        netware::TSetCmdList commands;
        netware::ReadSetCommands(ref, "", commands);
        netware::TSetCmd* command = commands.Find(ParameterName);
        if (!command)
            return "Serwer " + server + " nie ma parametru \"Bindery Context\".";
        // The running server takes the value before AUTOEXEC.NCF is touched, which is why the
        // failure message for the file says the server already runs with the new context.
        netware::SetValueFromText(*command, text);
        if (!netware::ApplySetCommand(*command, ref))
            return "Serwer " + server + " nie przyjął parametru \"Bindery Context\".";
        std::string failure;
        if (!netware::UpdateConfigFile(ref, netware::ToUNC(ref, StartupFile), StartupLine, false, text, failure))
            return "Serwer " + server + " działa już z nowym kontekstem, ale pliku AUTOEXEC.NCF nie zmieniono: " +
                   base::Cp1250ToUtf8(failure);
    } catch (const std::exception& error) {
        // An exception from any step becomes its CP1250 message in UTF-8. A step before the
        // failing one may already have been applied.
        return base::Cp1250ToUtf8(error.what());
    }
    return {};
}

} // namespace kelmo::install
