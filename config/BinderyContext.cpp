/*
 * Applies a bindery context to a NetWare server. ApplyBinderyContext first checks through
 * ReadSetParameterText that the server lists the parameter, then sets its text over a connection
 * opened from the reference, then rewrites the parameter's line in the server's startup file,
 * saving a backup first. Failures of the set and of the file land in separate fields of the
 * returned result, and neither stops the other step. SplitContextList and JoinContextList turn a
 * ";"-separated context list into names and back, and TypelessName strips attribute types from a
 * name through a directory services context.
 */
#include "config/BinderyContext.h"

#include "config/ConfigError.h"
#include "config/FileBytes.h"
#include "menu/AtomicFile.h"
#include "menu/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <filesystem>
#include <system_error>

namespace kelmo::config {

using namespace kelmo::netware;

namespace {

// Uppercases and drops spaces and tabs so names compare however they are spaced: "Bindery Context
// = X" becomes "BINDERYCONTEXT=X".
std::string SetKey(std::string_view text) {
    std::string key;
    for (const char c : menu::UpperCase(text))
        if (c != ' ' && c != '\t')
            key += c;
    return key;
}

std::string ServerNameOf(NWConnRef ref) {
    ConnectionInfo info;
    // An empty name on failure, so UncOf still builds a path, just with no server in it.
    if (Client().connectionInfo(ref, info) != NW_OK)
        return {};
    return info.serverName;
}

// "\\SERVER\VOL\PATH" of a "VOL:PATH" on the server of ref.
std::string UncOf(NWConnRef ref, std::string_view netWarePath) {
    std::string rest(netWarePath);
    const std::size_t colon = rest.find(':');
    // A colon already followed by a backslash is dropped, any other becomes one: "SYS:SYSTEM\A"
    // and "SYS:\SYSTEM\A" both give "SYS\SYSTEM\A". A path with no colon is appended unchanged.
    if (colon != std::string::npos)
        rest.replace(colon, 1, colon + 1 < rest.size() && rest[colon + 1] == '\\' ? "" : "\\");
    return "\\\\" + ServerNameOf(ref) + "\\" + rest;
}

void UpdateStartupFile(NWConnRef ref, const std::string& value) {
    const std::string unc = UncOf(ref, StartupFilePath);
    std::string host;
    // Any nonzero code means the path has no host equivalent, so the file is left untouched.
    if (const NWCCode code = Client().localPath(unc, host))
        throw EConfigError(unc + ": " + NetWareErrorText(code));
    const std::string text = ReadFileBytes(host);
    // The backup is written before the rewrite, so the old text survives if the rewrite fails.
    const std::string backup = menu::BackupFileName(host);
    menu::WriteFileAtomically(backup, text);
    menu::WriteFileAtomically(host, ReplaceSetLine(text, BinderyContextCommand, value));
}

} // namespace

std::vector<std::string> SplitContextList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Running while start equals the size lets the last piece after the final ';' be taken; empty
    // pieces are dropped, so "A;;B;" gives {"A", "B"}.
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

std::string JoinContextList(const std::vector<std::string>& names) {
    std::string text;
    // Every name, the last included, is followed by ';': {"A", "B"} gives "A;B;", which
    // SplitContextList turns back into the same names.
    for (const std::string& name : names)
        text += name + ";";
    return text;
}

std::string ReplaceSetLine(std::string_view text, std::string_view name, std::string_view value) {
    const std::string key = SetKey(name);
    const std::string replacement = std::string(name) + " = " + std::string(value);
    std::string result;
    bool replaced = false;
    std::size_t start = 0;
    // Each line, the last one included, is written back ending in "\r\n" whether it had "\n" or
    // "\r\n"; a final line break in the input adds no empty line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Compared by SetKey, so a line matches whatever its case and spacing, and every matching
        // line is replaced, not only the first.
        if (SetKey(line).starts_with(key)) {
            result += replacement;
            replaced = true;
        } else {
            result += line;
        }
        result += "\r\n";
    }
    // With no matching line, the setting is appended at the end; for empty text the result is that
    // one line.
    if (!replaced)
        result += replacement + "\r\n";
    return result;
}

std::optional<std::string> ReadSetParameterText(NWConnRef ref, std::string_view name) {
    NWConnHandle handle = 0;
    if (Client().openConnection(ref, handle) != NW_OK)
        return std::nullopt;
    std::optional<std::string> found;
    int sequence = 0;
    // The walk follows the server's nextSequence links; the guard and the checks below stop it
    // when a link is 0, does not move forward or passes totalCount.
    for (int guard = 0; guard < 100000; ++guard) {
        SetParameterInfo info;
        if (Client().readSetParameter(handle, sequence, info) != NW_OK)
            break;
        if (menu::SameText(info.name, name)) {
            std::string value(info.value.begin(), info.value.end());
            // The value field is cut at its first NUL.
            found = value.substr(0, value.find('\0'));
            break;
        }
        if (info.nextSequence == 0 || info.nextSequence <= sequence || info.nextSequence > info.totalCount)
            break;
        sequence = info.nextSequence;
    }
    // Reached on every path after a successful open, so the handle is always closed.
    Client().closeConnection(handle);
    return found;
}

std::string TypelessName(std::string_view name) {
    NWDSContext context = 0;
    if (Client().createContext(context) != NW_OK)
        return std::string(name);
    std::string typeless;
    const bool converted = Client().removeAttributeTypes(context, std::string(name), typeless) == NW_OK;
    Client().freeContext(context);
    // On any failure the name is returned as given.
    return converted ? typeless : std::string(name);
}

ContextApplyResult ApplyBinderyContext(NWConnRef ref, const std::string& value) {
    ContextApplyResult result;
    // Without the parameter on the server nothing is set and the file is not touched; the result
    // then carries no errors.
    result.parameterFound = ReadSetParameterText(ref, BinderyContextParameter).has_value();
    if (!result.parameterFound)
        return result;
    NWConnHandle handle = 0;
    NWCCode code = Client().openConnection(ref, handle);
    if (code == NW_OK) {
        code = Client().setParameterText(handle, BinderyContextParameter, value);
        Client().closeConnection(handle);
    }
    if (code != NW_OK)
        result.setError = NetWareErrorText(code);
    // The file is updated even when setting the parameter failed; its exceptions are caught and
    // kept as text.
    try {
        UpdateStartupFile(ref, value);
    } catch (const std::exception& error) {
        result.fileError = std::string("Unable to update file\r") + error.what();
    }
    return result;
}

} // namespace kelmo::config
