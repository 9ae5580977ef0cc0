#include "tools/nwemu/Commands.h"

#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/NetWareErrors.h"
#include "netware/emulation/DemoNetwork.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/PasswordHash.h"
#include "netware/emulation/StateText.h"
#include "tools/nwemu/MailCommand.h"
#include "tools/nwemu/Secret.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string_view>

namespace nwemu {

namespace fs = std::filesystem;
using namespace kelmo::netware;
using namespace kelmo::netware::emulation;

namespace {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Positional arguments and "--name [value]" options.
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;

    bool flag(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return true;
        return false;
    }
    std::string option(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return option.second;
        return {};
    }
    const std::string& at(std::size_t index) const {
        if (index >= positional.size())
            throw UsageError("missing argument");
        return positional[index];
    }
};

Arguments parse(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions) {
    Arguments result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            const std::string name = args[i].substr(2);
            std::string value;
            if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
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

// Names of the network are Windows-1250; the terminal speaks UTF-8.
std::string shown(std::string_view text) {
    return cp1250ToUtf8(text);
}

// A password as the login dialog hands it to the client: in Windows-1250.
std::string passwordFromInput(const std::string& prompt) {
    std::string typed = readPassword(prompt);
    std::string password = utf8ToCp1250(typed);
    wipe(typed);
    return password;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

NWConnRef connectionTo(EmulatedNetWare& client, const std::string& server) {
    const WorkstationState state = client.workstation().read();
    for (const auto& connection : state.connections)
        if (sameName(connection.server, server))
            return connection.ref;
    throw std::runtime_error("the workstation is not attached to " + server);
}

void check(NWCCode code, const std::string& what) {
    if (code != 0)
        throw std::runtime_error(what + ": " + NetWareErrorText(code));
}

int listNetwork(EmulatedNetWare& client) {
    const Network& network = client.network();
    const auto servers = network.serverNames();
    std::cout << "Network " << network.root().string() << "\n";
    for (const auto& server : servers)
        network.read(server, [&](const ServerState& state) {
            std::cout << "  " << shown(state.name) << "  "
                      << (state.isNDS() ? "NDS tree " + shown(state.tree) : "bindery") << ", volumes";
            for (const auto& volume : state.volumes)
                std::cout << " " << shown(volume.name) << (volume.hasNameSpace(NW_NS_LONG) ? " (long names)" : "");
            std::cout << (state.moduleLoaded ? ", server module loaded" : "") << "\n";
        });
    if (servers.empty())
        std::cout << "  no servers (nwemu demo seeds a network)\n";

    const WorkstationState station = client.workstation().read();
    std::cout << "Workstation " << client.workstation().path().string() << "\n";
    for (const auto& connection : station.connections) {
        std::cout << "  connection " << connection.ref << "  " << shown(connection.server) << "  ";
        if (connection.authenticated)
            std::cout << "logged in as " << shown(connection.user) << " (id " << hex(connection.objectId) << ")";
        else
            std::cout << "attached, not logged in";
        std::cout << "\n";
    }
    if (station.connections.empty())
        std::cout << "  not attached to any server\n";
    for (const auto& [drive, mapping] : station.drives)
        std::cout << "  drive " << static_cast<char>('A' + drive - 1) << ": connection " << mapping.connRef << " "
                  << shown(mapping.path) << "\n";
    if (!station.preferredServer.empty() || !station.preferredTree.empty())
        std::cout << "  preferred server " << shown(station.preferredServer) << ", preferred tree "
                  << shown(station.preferredTree) << "\n";
    return servers.empty() ? 1 : 0;
}

void printTree(const ServerState& state, NWObjectId parent, int depth) {
    for (const ServerObject* child : state.children(parent)) {
        std::cout << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << shown(child->name) << "  ["
                  << shown(child->ndsClass) << "]  id " << hex(child->id) << "\n";
        printTree(state, child->id, depth + 1);
    }
}

int showObjects(EmulatedNetWare& client, const std::string& server) {
    const bool found = client.network().read(server, [&](const ServerState& state) {
        std::cout << "Bindery of " << shown(state.name) << "\n";
        for (const ServerObject* o : state.binderyObjects())
            std::cout << "  " << shown(upperCase(o->name)) << "  "
                      << (o->type == OT_USER    ? "user"
                          : o->type == OT_GROUP ? "group"
                                                : "type " + std::to_string(o->type))
                      << "  id " << hex(o->id)
                      << (o->passwordHash.empty() && o->type == OT_USER ? "  (no password)" : "") << "\n";
        if (state.isNDS()) {
            std::cout << "NDS tree " << shown(state.tree) << "\n";
            printTree(state, 0, 0);
        }
    });
    if (!found)
        throw std::runtime_error("no server " + server);
    return 0;
}

std::string setValueText(const SetParameter& p) {
    switch (p.type) {
    case SetParameterType::String:
        return "\"" + p.text + "\"";
    case SetParameterType::OnOff:
    case SetParameterType::Trigger:
        return p.number ? "ON" : "OFF";
    default:
        return std::to_string(p.number);
    }
}

int listSet(EmulatedNetWare& client, const std::string& server) {
    const bool found = client.network().read(server, [&](const ServerState& state) {
        for (std::size_t c = 0; c < state.setCategories.size(); ++c) {
            std::cout << shown(state.setCategories[c]) << "\n";
            for (const auto& p : state.setParameters)
                if (p.category == static_cast<int>(c))
                    std::cout << "  " << shown(p.name) << " = " << shown(setValueText(p)) << "\n";
        }
    });
    if (!found)
        throw std::runtime_error("no server " + server);
    return 0;
}

int demo(EmulatedNetWare& client, const Arguments& args) {
    const Network& network = client.network();
    if (!network.serverNames().empty() && !args.flag("reset")) {
        std::cerr << "nwemu: the network " << network.root().string()
                  << " has servers already; nwemu demo --reset replaces it\n";
        return 1;
    }
    if (args.flag("reset")) {
        for (const auto& server : network.serverNames())
            network.removeServer(server);
        std::error_code error;
        fs::remove(client.workstation().path(), error);
    }
    std::string password;
    bool generated = false;
    if (args.flag("password-stdin")) {
        password = passwordFromInput("Password for the demo accounts: ");
    } else if (const char* fromEnvironment = std::getenv("KELMO_DEMO_PASSWORD"); fromEnvironment && *fromEnvironment) {
        password = utf8ToCp1250(fromEnvironment);
    } else {
        password = randomPassword();
        generated = true;
    }
    seedDemoNetwork(client, password);
    seedDemoMail(client);
    std::cout << "Demo network seeded in " << network.root().string() << "\n"
              << "  FS1: NDS tree ACME, users Admin.Acme (supervisor), JKowalski.Sales.Acme, ANowak.Sales.Acme,\n"
              << "       PZielinski.Dev.Acme and SUPERVISOR; bindery context Sales.Acme;Acme; server module loaded\n"
              << "  FS2: bindery only, users SUPERVISOR, JNOWAK, MWISNIEWSKA\n"
              << "  the workstation is logged in to FS1 as Admin.Acme and to FS2 as SUPERVISOR\n"
              << "  mail for Admin.Acme, JKowalski.Sales.Acme and JNOWAK, read and unread\n";
    if (generated)
        std::cout << "  password of every demo account (shown only now): " << password << "\n";
    wipe(password);
    return 0;
}

int server(EmulatedNetWare& client, const Arguments& args) {
    NetworkAdmin admin(client.network());
    const std::string& action = args.at(1);
    if (action == "add") {
        admin.addServer(args.at(2), args.option("nds"));
        std::cout << "SUPERVISOR has no password and cannot log in until it has one: nwemu user password " << args.at(2)
                  << " SUPERVISOR\n";
    } else if (action == "remove") {
        if (!client.network().serverFolder(args.at(2)))
            throw std::runtime_error("no server " + args.at(2));
        client.network().removeServer(args.at(2));
    } else if (action == "list") {
        for (const auto& name : client.network().serverNames())
            std::cout << name << "\n";
    } else {
        throw UsageError("unknown server command " + action);
    }
    return 0;
}

int account(EmulatedNetWare& client, const Arguments& args, bool user) {
    NetworkAdmin admin(client.network());
    const std::string& action = args.at(1);
    if (action == "add") {
        const NWObjectId id = user ? admin.addUser(args.at(2), args.at(3), args.flag("supervisor"))
                                   : admin.addGroup(args.at(2), args.at(3));
        std::cout << shown(args.at(3)) << ": id " << hex(id) << "\n";
    } else if (action == "remove") {
        admin.removeObject(args.at(2), args.at(3));
    } else if (user && action == "password") {
        std::string password = passwordFromInput("New password for " + shown(args.at(3)) + ": ");
        admin.setPassword(args.at(2), args.at(3), password);
        wipe(password);
    } else if (!user && action == "member") {
        admin.addMember(args.at(2), args.at(3), args.at(4));
    } else if (!user && action == "unmember") {
        admin.removeMember(args.at(2), args.at(3), args.at(4));
    } else {
        throw UsageError("unknown command " + action);
    }
    return 0;
}

int workstation(EmulatedNetWare& client, const Arguments& args) {
    const std::string& action = args.at(0);
    if (action == "attach") {
        NWConnRef ref = 0;
        check(client.attachToServer(args.at(1), ref), "attach " + args.at(1));
        std::cout << "connection " << ref << "\n";
    } else if (action == "login") {
        NWConnRef ref = 0;
        check(client.attachToServer(args.at(1), ref), "attach " + args.at(1));
        std::string password = passwordFromInput("Password for " + shown(args.at(2)) + ": ");
        const NWCCode code = client.login(ref, args.at(2), password);
        wipe(password);
        if (code != 0) {
            std::cerr << "nwemu: login refused\n";
            return 1;
        }
    } else if (action == "logout") {
        check(client.logout(connectionTo(client, args.at(1))), "logout");
    } else if (action == "detach") {
        check(client.detach(connectionTo(client, args.at(1))), "detach");
    } else if (action == "map") {
        const std::string& letter = args.at(1);
        if (letter.empty())
            throw UsageError("a drive letter is needed");
        NWConnHandle handle = 0;
        check(client.openConnection(connectionTo(client, args.at(2)), handle), "open");
        const NWCCode code = client.mapDrive((letter[0] & ~0x20) - 'A' + 1, handle, args.at(3));
        client.closeConnection(handle);
        check(code, "map");
    } else if (action == "unmap") {
        const std::string& letter = args.at(1);
        check(client.deleteDriveMapping((letter.empty() ? 0 : (letter[0] & ~0x20) - 'A' + 1)), "unmap");
    }
    return 0;
}

} // namespace

void printUsage() {
    std::cout << "nwemu: the emulated NetWare network ($KELMO_NETWORK) and workstation ($KELMO_WORKSTATION)\n"
                 "  nwemu demo [--reset] [--password-stdin]   seed FS1 (NDS tree ACME) and FS2 (bindery)\n"
                 "  nwemu list                                servers, connections and drives\n"
                 "  nwemu server add NAME [--nds TREE] | server remove NAME | server list\n"
                 "  nwemu volume add SERVER NAME [--long]\n"
                 "  nwemu user add SERVER NAME [--supervisor] | user remove SERVER NAME\n"
                 "  nwemu user password SERVER NAME           (password from the terminal or standard input)\n"
                 "  nwemu group add|remove SERVER NAME | group member|unmember SERVER GROUP USER\n"
                 "  nwemu container add SERVER FULLNAME [--class CLASS]\n"
                 "  nwemu object add SERVER FULLNAME --class CLASS | object list SERVER\n"
                 "  nwemu set list SERVER | set value SERVER NAME VALUE\n"
                 "  nwemu module load|unload SERVER\n"
                 "  nwemu attach SERVER | login SERVER USER | logout SERVER | detach SERVER\n"
                 "  nwemu map LETTER SERVER PATH | unmap LETTER\n"
                 "NDS names are typeless full names (JKowalski.Sales.Acme); bindery names have no dots.\n";
    printMailUsage();
}

int runCommand(EmulatedNetWare& client, const std::vector<std::string>& utf8Args) {
    try {
        std::vector<std::string> rawArgs;
        for (const auto& arg : utf8Args)
            rawArgs.push_back(utf8ToCp1250(arg));
        if (!rawArgs.empty() && rawArgs[0] == "mail")
            return runMailCommand(client, rawArgs);
        const Arguments args = parse(rawArgs, {"nds", "class"});
        if (args.positional.empty()) {
            printUsage();
            return 2;
        }
        const std::string& command = args.positional[0];
        NetworkAdmin admin(client.network());
        if (command == "demo")
            return demo(client, args);
        if (command == "list")
            return listNetwork(client);
        if (command == "server")
            return server(client, args);
        if (command == "user" || command == "group")
            return account(client, args, command == "user");
        if (command == "volume" && args.at(1) == "add") {
            admin.addVolume(args.at(2), args.at(3), args.flag("long"));
            return 0;
        }
        if (command == "container" && args.at(1) == "add") {
            std::cout << shown(args.at(3)) << ": id "
                      << hex(admin.addContainer(args.at(2), args.at(3), args.option("class"))) << "\n";
            return 0;
        }
        if (command == "object" && args.at(1) == "add") {
            std::cout << shown(args.at(3)) << ": id "
                      << hex(admin.addObject(args.at(2), args.at(3), args.option("class"))) << "\n";
            return 0;
        }
        if (command == "object" && args.at(1) == "list")
            return showObjects(client, args.at(2));
        if (command == "set" && args.at(1) == "list")
            return listSet(client, args.at(2));
        if (command == "set" && args.at(1) == "value") {
            admin.setParameter(args.at(2), args.at(3), args.at(4));
            return 0;
        }
        if (command == "module" && (args.at(1) == "load" || args.at(1) == "unload")) {
            admin.setModuleLoaded(args.at(2), args.at(1) == "load");
            return 0;
        }
        if (command == "attach" || command == "login" || command == "logout" || command == "detach" ||
            command == "map" || command == "unmap")
            return workstation(client, args);
        throw UsageError("unknown command " + command);
    } catch (const UsageError& e) {
        std::cerr << "nwemu: " << shown(e.what()) << "\n";
        printUsage();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "nwemu: " << shown(e.what()) << "\n";
        return 1;
    }
}

} // namespace nwemu
