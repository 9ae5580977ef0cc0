/*
 * Implements the emulator's command-line commands. runCommand converts the UTF-8 arguments to
 * Windows-1250 and hands mail to its own handler. It parses the remaining words into positional
 * words and options, then finds the row of the commands table that matches the first one or two
 * words. That row's handler runs with a Console that bundles the emulated client and the three
 * streams. Handlers change the network through a NetworkAdmin built on each admin() call, or
 * through the client's workstation calls, and they print names through shown. Usage errors
 * propagate to RunTool; any other exception becomes one nwemu: line on the error stream and status
 * 1.
 */
#include "tools/nwemu/Commands.h"

#include "base/CommandLine.h"
#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/MailboxName.h"
#include "netware/NetWareErrors.h"
#include "netware/emulation/DemoNetwork.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/PasswordHash.h"
#include "netware/emulation/StateText.h"
#include "tools/nwemu/MailCommand.h"
#include "tools/nwemu/Secret.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace nwemu {

namespace fs = std::filesystem;
using namespace kelmo::netware;
using namespace kelmo::netware::emulation;

namespace {

using kelmo::base::UsageError;

// Positional arguments and "--name [value]" options.
struct Arguments {
    // Words that do not start with --, in order. at(0) is the command word, and at(1) is its
    // action or its first argument.
    std::vector<std::string> positional;
    // Each option keeps its name without the dashes. Options that take no value store an empty
    // string.
    std::vector<std::pair<std::string, std::string>> options;

    // True when the option appears anywhere, whether or not it has a value.
    bool flag(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return true;
        return false;
    }
    // Returns the first value given for the option, or empty when it is absent, so an absent
    // option and an empty value look the same.
    std::string option(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return option.second;
        return {};
    }
    // A missing positional argument is a usage error, so handlers index positional without
    // checking its size first.
    const std::string& at(std::size_t index) const {
        if (index >= positional.size())
            throw UsageError("missing argument");
        return positional[index];
    }
};

// Only names listed in valueOptions take the next word as their value; every other --name is a
// flag. With valueOptions holding user, the words rights show FS1 --user X --json give positional
// rights, show, FS1 and options user with value X and json with no value.
Arguments parse(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions) {
    Arguments result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            const std::string name = args[i].substr(2);
            std::string value;
            if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
                // A value option in last place has nothing to take and is refused.
                if (i + 1 >= args.size())
                    throw UsageError("--" + name + " needs a value");
                value = args[++i];
            }
            result.options.emplace_back(name, value);
        } else {
            result.positional.push_back(args[i]);
        }
    }
    return result;
}

// Names of the network are Windows-1250; the terminal speaks UTF-8. Text from outside (names in a state
// file, messages that quote them) may hold control characters: they are shown as \xNN, so that no name
// can move the cursor, clear or retitle the terminal.
std::string shown(std::string_view text) {
    std::string visible;
    for (const char c : text) {
        // Bytes are tested as unsigned so the upper half of Windows-1250 is compared by its real
        // values.
        const auto byte = static_cast<unsigned char>(c);
        // 0x81, 0x83, 0x88, 0x90 and 0x98 are undefined in Windows-1250 and would become C1 controls.
        if (byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 ||
            byte == 0x98) {
            // Escapes are built only from ASCII, so the conversion to UTF-8 below leaves them as
            // typed. Byte 1Bh, for example, becomes the four characters \x1B.
            static const char digits[] = "0123456789ABCDEF";
            visible += "\\x";
            visible += digits[byte >> 4];
            visible += digits[byte & 15];
        } else {
            visible += c;
        }
    }
    return cp1250ToUtf8(visible);
}

// What a drive call's completion code means, for the operator.
std::string driveCodeMeaning(NWCCode code) {
    // Codes with a meaning specific to drives get an operator hint. All others fall back to the
    // general error text.
    switch (code) {
    case DRIVE_IN_USE:
        return "the drive is mapped already (nwemu unmap LETTER first)";
    case NO_SUCH_DRIVE_MAPPING:
        return "the drive is not mapped";
    case INVALID_DRIVE:
        return "no such drive letter (A to Z)";
    case INVALID_PATH:
        return "no such folder on the server";
    case VOLUME_NOT_EXIST:
        return "no such volume on the server";
    case INVALID_CONNECTION:
        return "the connection to the server is gone";
    case IO_ERROR:
        return "the workstation file cannot be read or written";
    default:
        return NetWareErrorText(code);
    }
}

// What a command works on: the network and the streams it talks through.
struct Console {
    // The Console only borrows the client and the streams. Every handler reaches the network
    // through this client.
    EmulatedNetWare& client;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Builds a new NetworkAdmin over the client's network on each call.
    NetworkAdmin admin() const { return NetworkAdmin(client.network()); }
};

// A password as the login dialog hands it to the client: in Windows-1250.
std::string passwordFromInput(const Console& console, const std::string& prompt) {
    // The typed UTF-8 copy is wiped once converted. The caller holds the returned Windows-1250
    // password and wipes it after use.
    std::string typed = readPassword(prompt, console.in, console.err);
    std::string password = utf8ToCp1250(typed);
    wipe(typed);
    return password;
}

// Eight zero-padded uppercase hex digits: id 0x1A prints as 0000001A.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string mailFolder(std::uint32_t id) {
    return kelmo::netware::MailboxName(id);
}

NWConnRef connectionTo(EmulatedNetWare& client, const std::string& server) {
    // Reads the workstation state fresh on each call and matches the server with sameName. The
    // first matching connection wins, and no match is an error.
    const WorkstationState state = client.workstation().read();
    for (const auto& connection : state.connections)
        if (sameName(connection.server, server))
            return connection.ref;
    throw std::runtime_error("the workstation is not attached to " + server);
}

void check(NWCCode code, const std::string& what) {
    // Any non-zero completion code becomes an exception whose text begins with what, e.g. attach
    // FS1: followed by the failure text.
    if (code != 0)
        throw std::runtime_error(what + ": " + NetWareFailureText(code));
}

int driveNumber(const std::string& letter) {
    // Accepts one character, or one character and a colon. Clearing bit 20h upper-cases a letter,
    // so c and C: both give 3, and A gives 1.
    if (letter.size() != 1 && !(letter.size() == 2 && letter[1] == ':'))
        throw UsageError("a drive letter is needed");
    return (letter[0] & ~0x20) - 'A' + 1;
}

std::string setValueText(const SetParameter& p) {
    // Renders a parameter's value for the operator. Types without a case of their own print the
    // plain number.
    switch (p.type) {
    case SetParameterType::String:
        return "\"" + p.text + "\"";
    case SetParameterType::OnOff:
    case SetParameterType::Trigger:
        return p.number ? "ON" : "OFF";
    case SetParameterType::Ticks:
        return std::to_string(p.number) + " ticks";
    case SetParameterType::BlockShift:
        return std::to_string(p.number) + " blocks of 512 bytes";
    case SetParameterType::TimeOffset:
        // The number is read as a signed 32-bit value so negative offsets print with their sign.
        return std::to_string(static_cast<std::int32_t>(p.number)) + " s";
    default:
        return std::to_string(p.number);
    }
}

const char* typeName(SetParameterType type) {
    // Indexed by the enum's value, so the names must stay in the enum's order. typeFromName walks
    // the same seven entries.
    static const char* names[] = {"number", "onoff", "ticks", "blockshift", "timeoffset", "string", "trigger"};
    return names[static_cast<int>(type)];
}

SetParameterType typeFromName(const std::string& name) {
    // Accepts a type's name in any case through sameName, or its index as a decimal string. onoff,
    // ONOFF and 1 all name the same type.
    for (int type = 0; type <= 6; ++type)
        if (sameName(name, typeName(static_cast<SetParameterType>(type))) || name == std::to_string(type))
            return static_cast<SetParameterType>(type);
    throw UsageError("unknown SET parameter type " + name +
                     " (number, onoff, ticks, blockshift, timeoffset, string or trigger)");
}

void printTree(const Console& console, const ServerState& state, NWObjectId parent, int depth) {
    // The indent is two spaces per level plus two, so top-level tree objects line up with the
    // bindery lines printed before them. Recursion descends through each child's id.
    for (const ServerObject* child : state.children(parent)) {
        console.out << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << shown(child->name) << "  ["
                    << shown(child->ndsClass) << "]  id " << hex(child->id) << "\n";
        printTree(console, state, child->id, depth + 1);
    }
}

void readServer(const Console& console, const std::string& server, StatePart part,
                const std::function<void(const ServerState&)>& use) {
    // read signals a missing server by returning false, and that becomes an error. part names the
    // portion of the state the callback needs.
    if (!console.client.network().read(server, use, part))
        throw std::runtime_error("no server " + server);
}

std::uint16_t rightsFromText(const std::string& text) {
    std::uint16_t rights = 0;
    // A false return from parseRights is a usage error that quotes the text through shown.
    if (!parseRights(text, rights))
        throw UsageError("rights are letters of SRWCEMFA, ALL or N: " + shown(text));
    return rights;
}

// "[SRWCEMFA]" and the letters held, for JSON.
std::string rightLetters(std::uint16_t rights) {
    std::string letters;
    // Keeps every character of rightsText except brackets and spaces.
    for (const char c : rightsText(rights))
        if (c != '[' && c != ']' && c != ' ')
            letters += c;
    return letters;
}

// --- the commands ---

// The network and the workstation as listNetwork shows them, as JSON (UTF-8).
int listNetworkJson(const Console& console) {
    const Network& network = console.client.network();
    nlohmann::json servers = nlohmann::json::array();
    // Set when any server cannot be read. That server's entry gets an error field instead of its
    // details.
    bool damaged = false;
    for (const auto& server : network.serverNames()) {
        // JSON output converts names with cp1250ToUtf8 directly rather than shown. The json dump
        // escapes characters below 20h itself.
        nlohmann::json entry = {{"name", cp1250ToUtf8(server)}};
        try {
            network.read(
                server,
                [&](const ServerState& state) {
                    nlohmann::json volumes = nlohmann::json::array();
                    for (const auto& volume : state.volumes)
                        volumes.push_back(
                            {{"name", cp1250ToUtf8(volume.name)}, {"longNames", volume.hasNameSpace(NW_NS_LONG)}});
                    entry["tree"] = cp1250ToUtf8(state.tree);
                    entry["volumes"] = volumes;
                    entry["moduleLoaded"] = state.moduleLoaded;
                },
                StatePart::Settings);
        } catch (const std::exception& e) {
            entry["error"] = cp1250ToUtf8(e.what());
            damaged = true;
        }
        servers.push_back(entry);
    }
    // The workstation state is read once and serves connections, drives and preferences.
    const WorkstationState station = console.client.workstation().read();
    nlohmann::json connections = nlohmann::json::array();
    for (const auto& connection : station.connections)
        connections.push_back({{"ref", connection.ref},
                               {"server", cp1250ToUtf8(connection.server)},
                               {"loggedIn", connection.authenticated},
                               {"user", cp1250ToUtf8(connection.user)},
                               {"objectId", hex(connection.objectId)}});
    nlohmann::json drives = nlohmann::json::object();
    for (const auto& [drive, mapping] : station.drives)
        drives[std::string(1, static_cast<char>('A' + drive - 1))] = {{"ref", mapping.connRef},
                                                                      {"path", cp1250ToUtf8(mapping.path)}};
    // The network and workstation paths are written as the filesystem gives them, without
    // conversion.
    console.out << nlohmann::json{{"network", network.root().string()},
                                  {"servers", servers},
                                  {"workstation", console.client.workstation().path().string()},
                                  {"connections", connections},
                                  {"drives", drives},
                                  {"preferredServer", cp1250ToUtf8(station.preferredServer)},
                                  {"preferredTree", cp1250ToUtf8(station.preferredTree)}}
                       .dump(2)
                << "\n";
    // The document is printed in full either way. The status is 1 when there are no servers or one
    // failed to read, as in the text listing.
    return servers.empty() || damaged ? 1 : 0;
}

int listNetwork(const Console& console, const Arguments& args) {
    if (args.flag("json"))
        return listNetworkJson(console);
    const Network& network = console.client.network();
    // Server names are read once, so the empty check below matches the list printed.
    const auto servers = network.serverNames();
    std::ostream& out = console.out;
    out << "Network " << shown(network.root().string()) << "\n";
    bool damaged = false;
    for (const auto& server : servers) {
        // A server that cannot be read is reported, and the others are still listed.
        try {
            network.read(
                server,
                [&](const ServerState& state) {
                    out << "  " << shown(state.name) << "  "
                        << (state.isNDS() ? "NDS tree " + shown(state.tree) : "bindery") << ", volumes";
                    for (const auto& volume : state.volumes)
                        out << " " << shown(volume.name) << (volume.hasNameSpace(NW_NS_LONG) ? " (long names)" : "");
                    out << (state.moduleLoaded ? ", server module loaded" : "") << "\n";
                },
                StatePart::Settings);
        } catch (const std::exception& e) {
            out << "  " << shown(server) << "  cannot be read\n";
            console.err << "nwemu: " << shown(e.what()) << "\n";
            damaged = true;
        }
    }
    if (servers.empty())
        out << "  no servers (nwemu demo seeds a network)\n";

    const WorkstationState station = console.client.workstation().read();
    out << "Workstation " << shown(console.client.workstation().path().string()) << "\n";
    for (const auto& connection : station.connections) {
        out << "  connection " << connection.ref << "  " << shown(connection.server) << "  ";
        if (connection.authenticated)
            out << "logged in as " << shown(connection.user) << " (id " << hex(connection.objectId) << ")";
        else
            out << "attached, not logged in";
        out << "\n";
    }
    if (station.connections.empty())
        out << "  not attached to any server\n";
    for (const auto& [drive, mapping] : station.drives)
        out << "  drive " << static_cast<char>('A' + drive - 1) << ": connection " << mapping.connRef << " "
            << shown(mapping.path) << "\n";
    // The preferred server and tree are shown only when at least one of them is set.
    if (!station.preferredServer.empty() || !station.preferredTree.empty())
        out << "  preferred server " << shown(station.preferredServer) << ", preferred tree "
            << shown(station.preferredTree) << "\n";
    return servers.empty() || damaged ? 1 : 0;
}

int showObjectsJson(const Console& console, const Arguments& args) {
    // A missing server throws before anything is printed.
    readServer(console, args.at(2), StatePart::Objects, [&](const ServerState& state) {
        nlohmann::json objects = nlohmann::json::array();
        for (const auto& o : state.objects) {
            // Every object gets id, name and type. Tree objects add class and full name, bindery
            // objects a bindery flag, and users their mail folder and whether a password is set.
            nlohmann::json entry = {{"id", hex(o.id)}, {"name", cp1250ToUtf8(o.name)}, {"type", o.type}};
            if (o.inTree()) {
                entry["class"] = cp1250ToUtf8(o.ndsClass);
                entry["fullName"] = cp1250ToUtf8(state.fullName(o, false));
            }
            if (state.inBindery(o))
                entry["bindery"] = true;
            if (o.type == OT_USER) {
                // The mail folder path is built from the object id.
                entry["mail"] = "SYS:MAIL\\" + mailFolder(o.id);
                entry["passwordSet"] = !o.passwordHash.empty();
            }
            objects.push_back(entry);
        }
        console.out << objects.dump(2) << "\n";
    });
    return 0;
}

int showObjects(const Console& console, const Arguments& args) {
    if (args.flag("json"))
        return showObjectsJson(console, args);
    readServer(console, args.at(2), StatePart::Objects, [&](const ServerState& state) {
        console.out << "Bindery of " << shown(state.name) << "\n";
        // Bindery objects are listed upper-cased first. The tree follows when the server has one,
        // starting from parent id 0.
        for (const ServerObject* o : state.binderyObjects()) {
            console.out << "  " << shown(upperCase(o->name)) << "  "
                        << (o->type == OT_USER    ? "user"
                            : o->type == OT_GROUP ? "group"
                                                  : "type " + std::to_string(o->type))
                        << "  id " << hex(o->id);
            if (o->type == OT_USER)
                console.out << "  mail SYS:MAIL\\" << mailFolder(o->id)
                            << (o->passwordHash.empty() ? "  (no password)" : "");
            console.out << "\n";
        }
        if (state.isNDS()) {
            console.out << "NDS tree " << shown(state.tree) << "\n";
            printTree(console, state, 0, 0);
        }
    });
    return 0;
}

int listSet(const Console& console, const Arguments& args) {
    if (args.flag("json")) {
        readServer(console, args.at(2), StatePart::Settings, [&](const ServerState& state) {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& p : state.setParameters) {
                // A category index outside the server's category list gives an empty category
                // instead of reading past its end.
                const std::string category =
                    p.category >= 0 && static_cast<std::size_t>(p.category) < state.setCategories.size()
                        ? state.setCategories[static_cast<std::size_t>(p.category)]
                        : std::string();
                nlohmann::json entry = {{"name", cp1250ToUtf8(p.name)},
                                        {"type", typeName(p.type)},
                                        {"category", cp1250ToUtf8(category)},
                                        {"startupOnly", (p.flags & SET_FLAG_STARTUP_ONLY) != 0},
                                        {"hidden", (p.flags & SET_FLAG_HIDDEN) != 0}};
                // String values stay text and time offsets are signed. Every other type is written
                // as its number.
                if (p.type == SetParameterType::String)
                    entry["value"] = cp1250ToUtf8(p.text);
                else if (p.type == SetParameterType::TimeOffset)
                    entry["value"] = static_cast<std::int32_t>(p.number);
                else
                    entry["value"] = p.number;
                list.push_back(entry);
            }
            console.out << list.dump(2) << "\n";
        });
        return 0;
    }
    readServer(console, args.at(2), StatePart::Settings, [&](const ServerState& state) {
        // Parameters are grouped under their categories in category order. A parameter whose
        // category index is not in the list is not printed in this view.
        for (std::size_t c = 0; c < state.setCategories.size(); ++c) {
            console.out << shown(state.setCategories[c]) << "\n";
            for (const auto& p : state.setParameters)
                if (p.category == static_cast<int>(c))
                    console.out << "  " << shown(p.name) << " = " << shown(setValueText(p)) << "  (" << typeName(p.type)
                                << ((p.flags & SET_FLAG_STARTUP_ONLY) ? ", start-up only" : "")
                                << ((p.flags & SET_FLAG_HIDDEN) ? ", hidden" : "") << ")\n";
        }
    });
    return 0;
}

// The server's state as JSON for people who want to read it; password hashes are left out.
int dumpServer(const Console& console, const Arguments& args) {
    // toJson gives the full state as a document, which is then edited before printing.
    readServer(console, args.at(1), StatePart::Everything, [&](const ServerState& state) {
        nlohmann::json json = state.toJson();
        // Objects that carry a password field lose it and get passwordSet true instead.
        for (auto& object : json["objects"])
            if (object.contains("password")) {
                object.erase("password");
                object["passwordSet"] = true;
            }
        // Each assignment with its trustee's name and its rights as letters, for people (an import of the
        // dump reads only path, object and rights).
        for (auto& trustee : json["trustees"]) {
            // A trustee whose object no longer exists gets an empty name.
            const ServerObject* object = state.findObject(trustee["object"].get<NWObjectId>());
            trustee["trustee"] =
                object ? cp1250ToUtf8(object->inTree() ? state.fullName(*object, false) : object->name) : "";
            trustee["letters"] = rightLetters(trustee["rights"].get<std::uint16_t>());
        }
        console.out << json.dump(2) << "\n";
    });
    return 0;
}

int setValue(const Console& console, const Arguments& args) {
    // at(2) is the server, at(3) the parameter name and at(4) the value, passed on as typed.
    console.admin().setParameter(args.at(2), args.at(3), args.at(4));
    return 0;
}

int addSet(const Console& console, const Arguments& args) {
    const std::string category = args.option("category");
    // A missing or empty --category files the parameter under Miscellaneous.
    console.admin().addParameter(args.at(2), args.at(3), typeFromName(args.at(4)), args.at(5),
                                 category.empty() ? "Miscellaneous" : category);
    return 0;
}

int demo(const Console& console, const Arguments& args) {
    const Network& network = console.client.network();
    // A network that already has servers is left alone unless --reset is given.
    if (!network.serverNames().empty() && !args.flag("reset")) {
        console.err << "nwemu: the network " << network.root().string()
                    << " has servers already; nwemu demo --reset replaces it\n";
        return 1;
    }
    if (args.flag("reset")) {
        for (const auto& server : network.serverNames())
            network.removeServer(server);
        std::error_code error;
        // The workstation file is removed with an error_code, so a missing file does not stop the
        // reset.
        fs::remove(console.client.workstation().path(), error);
    }
    std::string password;
    bool generated = false;
    // The password comes from standard input with --password-stdin. Otherwise it comes from the
    // demo password environment variable when that is set and non-empty, and otherwise it is
    // generated and printed once below.
    if (args.flag("password-stdin")) {
        password = passwordFromInput(console, "Password for the demo accounts: ");
    } else if (const char* fromEnvironment = std::getenv("KELMO_DEMO_PASSWORD"); fromEnvironment && *fromEnvironment) {
        // The environment value is treated as UTF-8, like the rest of the input.
        password = utf8ToCp1250(fromEnvironment);
    } else {
        password = randomPassword();
        generated = true;
    }
    seedDemoNetwork(console.client, password);
    seedDemoMail(console.client);
    // The hook runs after seeding, with the network, and only when one is set.
    if (afterDemoSeeded)
        afterDemoSeeded(network);
    console.out
        << "Demo network seeded in " << network.root().string() << "\n"
        << "  FS1: NDS tree ACME, users Admin.Acme (supervisor), JKowalski.Sales.Acme, ANowak.Sales.Acme,\n"
        << "       PZielinski.Dev.Acme and SUPERVISOR; bindery context Sales.Acme;Acme; server module loaded;\n"
        << "       volume DOSFAT_C shows the server machine's drive C:\n"
        << "  FS2: bindery only, users SUPERVISOR, JNOWAK, MWISNIEWSKA\n"
        << "  SET parameters of every type on both; the workstation is logged in to FS1 as Admin.Acme and to FS2\n"
        << "  as SUPERVISOR\n"
        << "  mail for Admin.Acme, JKowalski.Sales.Acme and JNOWAK, read and unread\n";
    if (generated)
        console.out << "  password of every demo account (shown only now): " << password << "\n";
    // The password is wiped after its last use.
    wipe(password);
    return 0;
}

int addServer(const Console& console, const Arguments& args) {
    console.admin().addServer(args.at(2), args.option("nds"));
    // A new server's SUPERVISOR starts without a password, so the operator is shown the command
    // that sets one.
    console.out << "SUPERVISOR has no password and cannot log in until it has one: nwemu user password "
                << shown(args.at(2)) << " SUPERVISOR\n";
    return 0;
}

int removeServer(const Console& console, const Arguments& args) {
    // A server with no folder is reported as missing before removeServer is called.
    if (!console.client.network().serverFolder(args.at(2)))
        throw std::runtime_error("no server " + args.at(2));
    console.client.network().removeServer(args.at(2));
    return 0;
}

int listServers(const Console& console, const Arguments& args) {
    if (args.flag("json")) {
        nlohmann::json names = nlohmann::json::array();
        for (const auto& name : console.client.network().serverNames())
            names.push_back(cp1250ToUtf8(name));
        console.out << names.dump(2) << "\n";
        return 0;
    }
    for (const auto& name : console.client.network().serverNames())
        console.out << shown(name) << "\n";
    return 0;
}

int addVolume(const Console& console, const Arguments& args) {
    // --dos-partition replaces the NAME argument with DosPartitionVolume, so at(3) is not read in
    // that case.
    console.admin().addVolume(args.at(2), args.flag("dos-partition") ? DosPartitionVolume : args.at(3),
                              args.flag("long"));
    return 0;
}

int addUser(const Console& console, const Arguments& args) {
    // The new id also gives the user's mail folder name, which is printed with it.
    const NWObjectId id = console.admin().addUser(args.at(2), args.at(3), args.flag("supervisor"));
    console.out << shown(args.at(3)) << ": id " << hex(id) << ", mail SYS:MAIL\\" << mailFolder(id) << "\n";
    return 0;
}

int addGroup(const Console& console, const Arguments& args) {
    // Prints the new group's id.
    console.out << shown(args.at(3)) << ": id " << hex(console.admin().addGroup(args.at(2), args.at(3))) << "\n";
    return 0;
}

int removeAccount(const Console& console, const Arguments& args) {
    console.admin().removeObject(args.at(2), args.at(3));
    return 0;
}

int setPassword(const Console& console, const Arguments& args) {
    // The prompt quotes the account name through shown.
    std::string password = passwordFromInput(console, "New password for " + shown(args.at(3)) + ": ");
    console.admin().setPassword(args.at(2), args.at(3), password);
    wipe(password);
    return 0;
}

int addMember(const Console& console, const Arguments& args) {
    console.admin().addMember(args.at(2), args.at(3), args.at(4));
    return 0;
}

int removeMember(const Console& console, const Arguments& args) {
    console.admin().removeMember(args.at(2), args.at(3), args.at(4));
    return 0;
}

int addContainer(const Console& console, const Arguments& args) {
    console.out << shown(args.at(3)) << ": id "
                << hex(console.admin().addContainer(args.at(2), args.at(3), args.option("class"))) << "\n";
    return 0;
}

int addObject(const Console& console, const Arguments& args) {
    console.out << shown(args.at(3)) << ": id "
                << hex(console.admin().addObject(args.at(2), args.at(3), args.option("class"))) << "\n";
    return 0;
}

int loadModule(const Console& console, const Arguments& args) {
    // Both module load and module unload land here. The action word decides which state is set.
    console.admin().setModuleLoaded(args.at(2), args.at(1) == "load");
    return 0;
}

int attach(const Console& console, const Arguments& args) {
    NWConnRef ref = 0;
    // On success, prints the connection reference that the client fills in.
    check(console.client.attachToServer(args.at(1), ref), "attach " + args.at(1));
    console.out << "connection " << ref << "\n";
    return 0;
}

int login(const Console& console, const Arguments& args) {
    NWConnRef ref = 0;
    // Login attaches first, then asks for the password. A refusal prints only a plain message and
    // gives status 1, without the client's code.
    check(console.client.attachToServer(args.at(1), ref), "attach " + args.at(1));
    std::string password = passwordFromInput(console, "Password for " + shown(args.at(2)) + ": ");
    const NWCCode code = console.client.login(ref, args.at(2), password);
    wipe(password);
    if (code != 0) {
        console.err << "nwemu: login refused\n";
        return 1;
    }
    return 0;
}

int logout(const Console& console, const Arguments& args) {
    // logout and detach find the connection by server name. A server the workstation is not
    // attached to is an error before any client call.
    check(console.client.logout(connectionTo(console.client, args.at(1))), "logout");
    return 0;
}

int detach(const Console& console, const Arguments& args) {
    check(console.client.detach(connectionTo(console.client, args.at(1))), "detach");
    return 0;
}

int mapDrive(const Console& console, const Arguments& args) {
    const int drive = driveNumber(args.at(1));
    NWConnHandle handle = 0;
    // The handle is opened from the server's connection just for the mapping. It is closed before
    // the result is checked, so it is closed on failure too.
    check(console.client.openConnection(connectionTo(console.client, args.at(2)), handle), "open");
    const NWCCode code = console.client.mapDrive(drive, handle, args.at(3));
    console.client.closeConnection(handle);
    if (code != 0)
        throw std::runtime_error("map " + args.at(1) + ": " + driveCodeMeaning(code) + " (" + hex(code).substr(4) +
                                 ")");
    return 0;
}

int unmapDrive(const Console& console, const Arguments& args) {
    // A non-zero code from deleting the mapping is reported the same way as in map.
    if (const NWCCode code = console.client.deleteDriveMapping(driveNumber(args.at(1))))
        throw std::runtime_error("unmap " + args.at(1) + ": " + driveCodeMeaning(code) + " (" + hex(code).substr(4) +
                                 ")");
    return 0;
}

int showRights(const Console& console, const Arguments& args) {
    const std::string& server = args.at(2);
    // PATH is optional when listing assignments. An empty path is passed on as is.
    const std::string path = args.positional.size() > 3 ? args.at(3) : std::string();
    // With --user, the effective rights of that user at PATH are shown instead, and a PATH is
    // required.
    if (const std::string user = args.option("user"); !user.empty()) {
        if (path.empty())
            throw UsageError("rights show SERVER PATH --user NAME");
        // The rights mask is printed as letters in JSON and as rightsText otherwise.
        const std::uint16_t rights = console.admin().effectiveRightsOf(server, path, user);
        if (args.flag("json"))
            console.out << nlohmann::json{{"path", cp1250ToUtf8(path)},
                                          {"user", cp1250ToUtf8(user)},
                                          {"rights", rightLetters(rights)}}
                               .dump(2)
                        << "\n";
        else
            console.out << shown(user) << " at " << shown(path) << ": " << rightsText(rights) << "\n";
        return 0;
    }
    const auto assignments = console.admin().trusteeAssignments(server, path);
    if (args.flag("json")) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& a : assignments)
            list.push_back({{"path", cp1250ToUtf8(a.path)},
                            {"trustee", cp1250ToUtf8(a.objectName)},
                            {"id", hex(a.object)},
                            {"rights", rightLetters(a.rights)}});
        console.out << list.dump(2) << "\n";
        return 0;
    }
    for (const auto& a : assignments)
        console.out << shown(a.path) << "  " << rightsText(a.rights) << "  "
                    << (a.objectName.empty() ? "id " + hex(a.object) + " (gone)" : shown(a.objectName)) << "\n";
    if (assignments.empty())
        console.out << "no trustee assignments\n";
    return 0;
}

int grantRights(const Console& console, const Arguments& args) {
    // RIGHTS is parsed before the call, so bad letters fail as a usage error.
    console.admin().grantRights(args.at(2), args.at(3), args.at(4), rightsFromText(args.at(5)));
    return 0;
}

int revokeRights(const Console& console, const Arguments& args) {
    console.admin().revokeRights(args.at(2), args.at(3), args.at(4));
    return 0;
}

struct Command {
    const char* name;
    const char* action; // the second word, or nullptr
    int (*run)(const Console&, const Arguments&);
    const char* usage; // the rest of the usage line
};

// The order here is the order printUsage lists the commands in. group remove shares removeAccount
// with user remove, and module load and unload share loadModule.
const Command commands[] = {
    {"demo", nullptr, demo, "[--reset] [--password-stdin]   seed FS1 (NDS tree ACME) and FS2 (bindery)"},
    {"list", nullptr, listNetwork, "[--json]                      servers, connections and drives"},
    {"dump", nullptr, dumpServer, "SERVER                       the server's state as JSON (no password hashes)"},
    {"server", "add", addServer, "NAME [--nds TREE]"},
    {"server", "remove", removeServer, "NAME"},
    {"server", "list", listServers, "[--json]"},
    {"volume", "add", addVolume, "SERVER NAME [--long] | volume add SERVER --dos-partition (DOSFAT_C)"},
    {"user", "add", addUser, "SERVER NAME [--supervisor]"},
    {"user", "remove", removeAccount, "SERVER NAME"},
    {"user", "password", setPassword, "SERVER NAME   (password from the terminal or standard input)"},
    {"group", "add", addGroup, "SERVER NAME"},
    {"group", "remove", removeAccount, "SERVER NAME"},
    {"group", "member", addMember, "SERVER GROUP USER"},
    {"group", "unmember", removeMember, "SERVER GROUP USER"},
    {"container", "add", addContainer, "SERVER FULLNAME [--class CLASS]"},
    {"object", "add", addObject, "SERVER FULLNAME --class CLASS"},
    {"object", "list", showObjects, "SERVER [--json]   (bindery and tree with object ids and mail folders)"},
    {"set", "list", listSet, "SERVER [--json]"},
    {"set", "value", setValue,
     "SERVER NAME VALUE   VALUE: ON or OFF; a string of at most 255 characters, no control characters;\n"
     "                                 a number, ticks or blocks of 512 bytes from 0 to 2147483647; a time offset\n"
     "                                 in seconds from -2147483648 to 2147483647"},
    {"set", "add", addSet,
     "SERVER NAME TYPE VALUE [--category CATEGORY]   TYPE: number, onoff, ticks, blockshift, timeoffset,\n"
     "                                 string or trigger"},
    {"module", "load", loadModule, "SERVER"},
    {"module", "unload", loadModule, "SERVER"},
    {"attach", nullptr, attach, "SERVER"},
    {"login", nullptr, login, "SERVER USER   (password from the terminal or standard input)"},
    {"logout", nullptr, logout, "SERVER"},
    {"detach", nullptr, detach, "SERVER"},
    {"map", nullptr, mapDrive, "LETTER SERVER PATH"},
    {"unmap", nullptr, unmapDrive, "LETTER"},
    {"rights", "show", showRights,
     "SERVER [PATH] [--user NAME] [--json]   trustee assignments at and below PATH; with --user, the\n"
     "                                 user's effective rights there"},
    {"rights", "grant", grantRights,
     "SERVER PATH TRUSTEE RIGHTS   RIGHTS: letters of SRWCEMFA, or ALL; TRUSTEE: a user, group or container"},
    {"rights", "revoke", revokeRights, "SERVER PATH TRUSTEE"},
};

const Command* findCommand(const Arguments& args) {
    // Returns the first row whose name matches the first word and, when the row has an action,
    // whose action matches the second word. runCommand ensures at least one positional word
    // exists.
    for (const Command& command : commands)
        if (args.positional[0] == command.name &&
            (!command.action || (args.positional.size() > 1 && args.positional[1] == command.action)))
            return &command;
    return nullptr;
}

} // namespace

void printUsage(std::ostream& out) {
    // Lists every table row, then the mail commands.
    out << "nwemu: the emulated NetWare network ($KELMO_NETWORK) and workstation ($KELMO_WORKSTATION)\n";
    for (const Command& command : commands)
        out << "  nwemu " << command.name << (command.action ? std::string(" ") + command.action : "") << " "
            << command.usage << "\n";
    out << "NDS names are typeless full names (JKowalski.Sales.Acme); bindery names have no dots.\n"
           "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";
    printMailUsage(out);
}

int runCommand(EmulatedNetWare& client, const std::vector<std::string>& utf8Args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    const Console console{client, in, out, err};
    std::vector<std::string> rawArgs;
    // Arguments are converted to Windows-1250 once here, so every handler and every name it passes
    // on uses the network's encoding.
    for (const auto& arg : utf8Args)
        rawArgs.push_back(utf8ToCp1250(arg));
    // mail is handed over before parse, so it parses its own arguments and options.
    if (!rawArgs.empty() && rawArgs[0] == "mail")
        return runMailCommand(client, rawArgs, out, err);
    // Only these four options take a value; every other --name is a flag.
    const Arguments args = parse(rawArgs, {"nds", "class", "category", "user"});
    // --help anywhere, or help as the first word, prints the usage and succeeds.
    if (args.flag("help") || (!args.positional.empty() && args.positional[0] == "help")) {
        printUsage(out);
        return 0;
    }
    if (args.positional.empty())
        throw UsageError("a command is needed");
    const Command* command = findCommand(args);
    // The error quotes the first two words through shown, so control bytes in them stay escaped.
    if (!command)
        throw UsageError("unknown command " + shown(args.positional[0]) +
                         (args.positional.size() > 1 ? " " + shown(args.positional[1]) : std::string()));
    try {
        return command->run(console, args);
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& e) {
        err << "nwemu: " << shown(e.what()) << "\n";
        return 1;
    }
}

int runCommand(EmulatedNetWare& client, const std::vector<std::string>& utf8Args) {
    // Runs against the process's standard streams under RunTool, which receives the usage errors
    // passed on above.
    return kelmo::base::RunTool("nwemu", [&] { return runCommand(client, utf8Args, std::cin, std::cout, std::cerr); });
}

} // namespace nwemu
