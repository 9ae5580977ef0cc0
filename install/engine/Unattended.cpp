/*
 * Turns unattended choices into a checked InstallPlan and runs the installer on it. The Names
 * table ties each choice name to a member of UnattendedChoices, so set, overlay and the
 * response-file parser all go through it. ApplyChoices fixes the destination, menu folder, server,
 * setup type and components in that order, then checks the server and the installation place.
 * Every refusal surfaces as ChoiceError, which RunUnattended reports as ExitRefused before
 * anything is installed.
 */
#include "install/engine/Unattended.h"

#include "base/Trim.h"
#include "install/engine/BinderyContext.h"
#include "install/engine/InstallationPlace.h"
#include "install/engine/ServerFiles.h"
#include "netware/Connections.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace kelmo::install {

namespace {

struct ChoiceName {
    const char* name;
    // The UnattendedChoices member that the name fills.
    std::optional<std::string> UnattendedChoices::*member;
};

constexpr ChoiceName Names[] = {
    {"setup-type", &UnattendedChoices::setupType},           {"components", &UnattendedChoices::components},
    {"destination", &UnattendedChoices::destination},        {"server", &UnattendedChoices::server},
    {"bindery-context", &UnattendedChoices::binderyContext}, {"menu-folder", &UnattendedChoices::menuFolder},
};

SetupType SetupTypeOf(const std::string& name) {
    const std::pair<const char*, SetupType> types[] = {{"typical", SetupType::Typical},
                                                       {"compact", SetupType::Compact},
                                                       {"full", SetupType::Full},
                                                       {"custom", SetupType::Custom}};
    for (const auto& [text, type] : types)
        if (name == text)
            return type;
    throw ChoiceError("unknown setup type \"" + name + "\" (typical, compact, full or custom)");
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    std::string item;
    // Items are split at commas and trimmed, and empty ones are dropped: " programs, ,tools "
    // gives programs and tools.
    while (std::getline(in, item, ','))
        if (const std::string trimmed(base::TrimBlanks(item)); !trimmed.empty())
            items.push_back(trimmed);
    return items;
}

void ChooseComponents(InstallPlan& plan, const std::string& list) {
    const std::vector<std::string> wanted = SplitList(list);
    // All names are checked before any selection changes, so an unknown one leaves the plan as it
    // was, and the error lists the plan's group ids.
    for (const std::string& id : wanted)
        if (!plan.group(id)) {
            std::string known;
            for (const FileGroup& group : plan.groups)
                known += (known.empty() ? "" : ", ") + group.id;
            throw ChoiceError("unknown component \"" + id + "\" (" + known + ")");
        }
    // Required groups stay selected and every unlisted group is deselected: "tools" selects tools
    // and libraries.
    for (FileGroup& group : plan.groups)
        group.selected = group.required || std::find(wanted.begin(), wanted.end(), group.id) != wanted.end();
}

// The server must be one the workstation is logged in to; a bindery context needs an NDS server and passes
// the check the wizard's context page makes.
void CheckServer(const InstallPlan& plan, const UnattendedChoices& choices) {
    // Checks that need no network come first; the connection is sought only when a server is
    // named.
    if (choices.binderyContext && plan.server.empty())
        throw ChoiceError("a bindery context needs a server (--server)");
    for (const FileGroup& group : plan.groups)
        if (group.selected && group.needsServer && plan.server.empty())
            throw ChoiceError("the component \"" + group.id + "\" needs a server (--server)");
    if (plan.server.empty())
        return;
    const ServerConnection connection = ConnectionTo(plan.server);
    if (connection.ref == 0)
        throw ChoiceError(connection.problem);
    if (!choices.binderyContext)
        return;
    if (!netware::IsNDSConnection(connection.ref))
        throw ChoiceError("the server " + plan.server + " is not an NDS server: it has no bindery context");
    if (const std::string problem = CheckBinderyContext(plan.server, *choices.binderyContext); !problem.empty())
        throw ChoiceError("the bindery context \"" + *choices.binderyContext + "\" is refused: " + problem);
}

} // namespace

void UnattendedChoices::set(const std::string& name, const std::string& value) {
    for (const ChoiceName& choice : Names)
        if (name == choice.name) {
            // A later value for the same name replaces an earlier one.
            this->*choice.member = value;
            return;
        }
    throw ChoiceError("unknown choice \"" + name + "\"");
}

void UnattendedChoices::overlay(const UnattendedChoices& over) {
    for (const ChoiceName& choice : Names)
        if (over.*choice.member)
            this->*choice.member = over.*choice.member;
}

UnattendedChoices ParseResponseFile(const std::string& text) {
    UnattendedChoices choices;
    std::istringstream in(text);
    std::string line;
    // number counts every line, blank and comment lines too, so messages point at the line as it
    // stands in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string trimmed(base::TrimBlanks(line));
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';')
            continue;
        // Only the first "=" splits, so a value may hold "="; "destination = /opt/kelmo" sets
        // destination to /opt/kelmo.
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string::npos)
            throw ChoiceError("response file, line " + std::to_string(number) + ": not \"name = value\"");
        try {
            choices.set(std::string(base::TrimBlanks(trimmed.substr(0, equals))),
                        std::string(base::TrimBlanks(trimmed.substr(equals + 1))));
        } catch (const ChoiceError& error) {
            throw ChoiceError("response file, line " + std::to_string(number) + ": " + error.what());
        }
    }
    return choices;
}

void ApplyChoices(InstallPlan& plan, const UnattendedChoices& choices, const DesktopFolders& desktop) {
    if (choices.destination) {
        const std::filesystem::path folder(*choices.destination);
        if (!folder.is_absolute())
            throw ChoiceError("the destination must be a full path: " + *choices.destination);
        // lexically_normal keeps a trailing separator, so "/opt//kelmo/" becomes "/opt/kelmo/" and
        // the loop trims it to "/opt/kelmo"; a bare "/" stays.
        plan.destination = folder.lexically_normal().string();
        while (plan.destination.size() > 1 && plan.destination.back() == '/')
            plan.destination.pop_back();
    }
    if (choices.menuFolder) {
        // Bytes below 0x20 and "/" are refused; all other bytes pass.
        if (std::any_of(choices.menuFolder->begin(), choices.menuFolder->end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '/'; }))
            throw ChoiceError("the menu folder may not hold \"/\" or control characters");
        plan.menuFolder = *choices.menuFolder;
    }
    plan.chooseServer(choices.server.value_or(std::string()));
    // The type defaults to custom when components are given and to typical otherwise; components
    // with any other explicit type are refused.
    const SetupType type = SetupTypeOf(choices.setupType.value_or(choices.components ? "custom" : "typical"));
    if (choices.components && type != SetupType::Custom)
        throw ChoiceError("components are chosen only with the setup type custom");
    // The type's selection comes first and the component list then overrides it; CheckServer
    // follows so it sees the final selection.
    plan.applySetupType(type);
    if (choices.components)
        ChooseComponents(plan, *choices.components);
    CheckServer(plan, choices);
    try {
        CheckInstallationPlace(plan, desktop);
    } catch (const PlaceError& error) {
        throw ChoiceError(error.what());
    }
}

int RunUnattended(InstallPlan plan, const UnattendedChoices& choices, SettingsStore& settings,
                  const DesktopFolders& desktop, std::ostream& messages) {
    try {
        ApplyChoices(plan, choices, desktop);
    } catch (const ChoiceError& error) {
        messages << "kelmo-install: refused: " << error.what() << "\n";
        return ExitRefused;
    }
    InstallCallbacks callbacks;
    int shown = -1;
    callbacks.progress = [&](int percent, const std::string& text) {
        // A line is written when there is text or the percentage changed, so repeated silent
        // updates at one value print once.
        if (!text.empty() || percent != shown)
            messages << "kelmo-install: [" << percent << "%] " << text << "\n" << std::flush;
        shown = percent;
        return true;
    };
    if (choices.binderyContext) {
        const std::string server = plan.server;
        const std::string value = *choices.binderyContext;
        // The context is read before writing, so the manifest gets the old value and whatever the
        // server reads back afterwards (the requested value if nothing reads back); a failed write
        // throws InstallError.
        callbacks.commit = [server, value]() -> std::optional<ManifestBinderyContext> {
            const std::string previous = ReadBinderyContext(server).value_or(std::string());
            if (const std::string failure = WriteBinderyContext(server, value); !failure.empty())
                throw InstallError("Nie zapisano kontekstu bindery na serwerze " + server + ": " + failure);
            return ManifestBinderyContext{server, previous, ReadBinderyContext(server).value_or(value)};
        };
    }
    const InstallResult result = Installer(settings, desktop).run(plan, callbacks);
    if (!result.complete) {
        std::string reason = result.reason;
        // Newlines in the reason become spaces so the failure stays on one message line.
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        messages << "kelmo-install: failed and rolled back: " << reason << "\n";
        return ExitFailed;
    }
    if (!result.warning.empty())
        messages << "kelmo-install: " << result.warning << "\n";
    messages << "kelmo-install: installed into " << plan.destination << "; manifest " << result.manifest.string()
             << "\n";
    return ExitInstalled;
}

} // namespace kelmo::install
