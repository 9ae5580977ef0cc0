/*
 * Serves console calls of an emulated server: scanning SET parameters and categories, changing
 * parameters, and reaching the server module extension. Reads go through readServerLoggedIn on the
 * Settings part. Changes pass through changeSetParameter, which checks authentication first and
 * supervisor rights inside access.change. extensionRequest hands serverModuleRequest a context
 * holding the server's DOS partition folder and a resolve callback that maps paths on the
 * session's own server to host paths, then cuts the reply to maxReply.
 */
#include "netware/emulation/ConsoleCalls.h"

#include "netware/CompletionCodes.h"
#include "netware/ServerPath.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/ServerModule.h"

#include <charconv>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// Longest value a String parameter takes.
constexpr std::size_t MaxSetText = 255;

// Least significant byte first: 0x12345678 gives 78 56 34 12.
std::vector<std::uint8_t> littleEndian(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The whole text must be decimal digits that fit in 32 bits: "300" gives 300, while "", "12a",
// "-1" and "4294967296" give nullopt.
std::optional<std::uint32_t> parseNumber(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// One step of a scan through `size` entries: FAILURE past the end, else the count and where the scan goes on
// (0 after the last) filled in.
template <typename ScanInfo> NWCCode scanStep(int sequence, std::size_t size, ScanInfo& info) {
    // With three entries, sequence 0 goes on at 1, sequence 2 goes on at 0 (the end), and sequence
    // 3 gives FAILURE.
    const int count = static_cast<int>(size);
    if (sequence < 0 || sequence >= count)
        return FAILURE;
    info.totalCount = count;
    info.nextSequence = sequence + 1 < count ? sequence + 1 : 0;
    return NW_OK;
}

// ON and OFF as words, or as the bytes 1 and nothing; nullopt for anything else.
std::optional<std::uint32_t> onOffValue(const std::string& text) {
    // Upper-casing lets "on" and "Off" through; an empty text counts as OFF and the single byte 1
    // as ON.
    const std::string upper = upperCase(text);
    if (upper.empty() || upper == "OFF" || upper == "0")
        return 0;
    if (upper == "\x01" || upper == "ON" || upper == "1")
        return 1;
    return std::nullopt;
}

} // namespace

ConsoleCalls::ConsoleCalls(const ServerAccess& access_, const ServerPaths& paths_) : access(access_), paths(paths_) {}

NWCCode ConsoleCalls::readSetParameter(NWConnHandle handle, int sequence, SetParameterInfo& info) const {
    return access.readServerLoggedIn(
        handle,
        [&](const ServerState& state) {
            if (const NWCCode code = scanStep(sequence, state.setParameters.size(), info))
                return code;
            const SetParameter& p = state.setParameters[static_cast<std::size_t>(sequence)];
            info.type = p.type;
            info.category = p.category;
            info.flags = p.flags;
            info.name = p.name;
            // A String value is its text plus a terminating zero; any other value is its number as
            // four little-endian bytes.
            if (p.type == SetParameterType::String) {
                info.value.assign(p.text.begin(), p.text.end());
                info.value.push_back(0);
            } else {
                info.value = littleEndian(p.number);
            }
            return NW_OK;
        },
        StatePart::Settings);
}

NWCCode ConsoleCalls::readSetCategory(NWConnHandle handle, int sequence, SetCategoryInfo& info) const {
    return access.readServerLoggedIn(
        handle,
        [&](const ServerState& state) {
            if (const NWCCode code = scanStep(sequence, state.setCategories.size(), info))
                return code;
            info.name = state.setCategories[static_cast<std::size_t>(sequence)];
            return NW_OK;
        },
        StatePart::Settings);
}

NWCCode ConsoleCalls::changeSetParameter(NWConnHandle handle, const std::string& name,
                                         const std::function<NWCCode(SetParameter&)>& change) const {
    // The session is checked before any state is read, so an unauthenticated handle fails with
    // NO_CONSOLE_RIGHTS at once.
    Session session;
    if (const NWCCode code = access.sessions().byHandle(handle, session))
        return code;
    if (!session.authenticated)
        return NO_CONSOLE_RIGHTS;
    return access.change(
        session, false,
        [&](ServerState& state) {
            // Supervisor rights are judged against the state being changed; an unknown parameter
            // name gives FAILURE.
            if (!ServerAccess::isSupervisor(session, state))
                return NO_CONSOLE_RIGHTS;
            SetParameter* p = state.findSetParameter(name);
            return p ? change(*p) : FAILURE;
        },
        StatePart::Settings);
}

NWCCode ConsoleCalls::setParameterNumber(NWConnHandle handle, const std::string& name, std::uint32_t value) const {
    return changeSetParameter(handle, name, [&](SetParameter& p) {
        switch (p.type) {
        case SetParameterType::String:
            return INVALID_PARAMETER;
        case SetParameterType::OnOff:
        case SetParameterType::Trigger:
            // OnOff and Trigger hold only 0 or 1, so a value of 5 is stored as 1.
            p.number = value != 0 ? 1 : 0;
            return NW_OK;
        default:
            p.number = value;
            return NW_OK;
        }
    });
}

// The text is read according to the parameter's type: "300" sets a numeric parameter to 300, "ON"
// sets an OnOff parameter to 1, and "yes" gives INVALID_PARAMETER for either.
NWCCode ConsoleCalls::setParameterText(NWConnHandle handle, const std::string& name, const std::string& text) const {
    return changeSetParameter(handle, name, [&](SetParameter& p) {
        std::optional<std::uint32_t> number;
        switch (p.type) {
        case SetParameterType::String:
            if (text.size() > MaxSetText)
                return INVALID_PARAMETER;
            p.text = text;
            return NW_OK;
        case SetParameterType::OnOff:
        case SetParameterType::Trigger:
            number = onOffValue(text);
            break;
        default:
            number = parseNumber(text);
            break;
        }
        if (!number)
            return INVALID_PARAMETER;
        p.number = *number;
        return NW_OK;
    });
}

NWCCode ConsoleCalls::lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) const {
    return access.readServer(
        handle,
        [&](const ServerState& state) {
            // The extension exists only while the module is loaded, and only under its own name.
            if (!state.moduleLoaded || !sameName(name, ServerModuleExtension))
                return NO_SUCH_OBJECT;
            extensionId = ServerModuleExtensionId;
            return NW_OK;
        },
        StatePart::Settings);
}

NWCCode ConsoleCalls::extensionRequest(NWConnHandle handle, std::uint32_t extensionId,
                                       const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                                       std::size_t maxReply) const {
    Session session;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.loggedInState(handle, session, state, StatePart::Settings))
        return code;
    // Requests for any extension other than the module's own answer as a missing object.
    if (!state->moduleLoaded || extensionId != ServerModuleExtensionId)
        return NO_SUCH_OBJECT;
    // Copying files of the server machine in and out (requests 2 and 3) passes by every trustee right:
    // only a supervisor may ask for it.
    if (!request.empty() && (request[0] == 2 || request[0] == 3) && !ServerAccess::isSupervisor(session, *state))
        return ACCESS_DENIED;
    // The session's server must be known to the network; its folder holds the DOS partition the
    // module sees.
    const auto folder = access.network().folderOf(session.server);
    if (!folder)
        return UNKNOWN_SERVER;
    ServerModuleContext context;
    context.dosPartition = *folder / Network::DosPartitionFolder;
    // The module runs on the server with the server's own rights: it reaches every volume of its server. What
    // it tells of a folder (request 20 counts its subfolders) is told only to one who may scan the folder.
    const bool forUser = !request.empty() && request[0] == 20;
    // The shared copy is what rightsAt is given for the rights check.
    std::shared_ptr<const ServerState> shared = state;
    context.resolve = [&](const std::string& path) -> std::optional<fs::path> {
        std::optional<ServerPath> target;
        // UNC paths and paths with '/' are split as full paths; any other path is split relative
        // to the session. A path naming another server resolves to nothing.
        const NWCCode code = IsUncPath(path) || path.find('/') != std::string::npos
                                 ? paths.splitAnyPath(path, target)
                                 : paths.splitSessionPath(session, path, target);
        if (code || !sameName(target->Server(), session.server))
            return std::nullopt;
        // An exception from the rights check counts as a path that cannot be resolved, so it is
        // not passed on to the module.
        try {
            if (forUser && !(access.rightsAt(session, shared, *target) & TR_FILE_SCAN))
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        fs::path host;
        if (paths.hostPath(*state, *target, host))
            return std::nullopt;
        return host;
    };
    std::vector<std::uint8_t> answer;
    const NWCCode code = serverModuleRequest(context, request, answer);
    // A reply longer than maxReply is cut short, yet the module's code is still returned.
    if (answer.size() > maxReply)
        answer.resize(maxReply);
    reply = answer;
    return code;
}

} // namespace kelmo::netware::emulation
