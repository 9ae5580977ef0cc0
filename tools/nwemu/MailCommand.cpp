/*
 * Delivers a message file into a user's RECEIVED folder on an emulated server, and seeds the
 * demo's mail the same way. A send goes from argument parsing through the sender check, the
 * recipient lookup in the server's objects and the mail folders made on disk with the trustee
 * entry recorded in the server's settings, to the written message file. Every path to a message
 * runs through deliver, so the command and the demo make identical folders and rights. Failures
 * are exceptions: std::invalid_argument means wrong usage, any other std::exception a refused or
 * failed send.
 */
#include "tools/nwemu/MailCommand.h"

#include "base/CommandLine.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/MessageFile.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/StateText.h"
#include "netware/emulation/VolumePath.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace nwemu {

namespace fs = std::filesystem;
using namespace kelmo::netware;
using namespace kelmo::netware::emulation;
using kelmo::mailnotify::TOutgoingMail;

namespace {

// The configuration program's rights for a user on his mail directory: all but access control.
constexpr std::uint16_t MailboxRights = 0xDF;

// A user found on a server; an id of 0 means no user was found.
struct Recipient {
    NWObjectId id = 0;
    std::string name; // as the user's connection names him: an NDS full name or a bindery name
};

// An NDS server is searched by full name first; a bindery user is the fallback, so a bindery name
// also works on an NDS server.
Recipient findRecipient(const Network& network, const std::string& server, const std::string& user) {
    Recipient recipient;
    // read answers false only when the server does not exist, so that case is told apart from an
    // unknown user.
    const bool known = network.read(
        server,
        [&](const ServerState& state) {
            const ServerObject* object = state.isNDS() ? state.findByFullName(user) : nullptr;
            if (object && object->type == OT_USER) {
                recipient = {object->id, state.fullName(*object, false)};
                return;
            }
            // A bindery object that also lives in the tree is named by its full name, matching how
            // an NDS lookup would name it.
            if (const ServerObject* bindery = state.findBinderyObject(user, OT_USER))
                recipient = {bindery->id, bindery->inTree() ? state.fullName(*bindery, false) : bindery->name};
        },
        StatePart::Objects);
    if (!known)
        throw std::runtime_error("no server " + server);
    // The id stays 0 when neither lookup found a user of type OT_USER.
    if (recipient.id == 0)
        throw std::runtime_error("no user " + user + " on " + server);
    return recipient;
}

// A folder of the mail tree, made when missing and then its owner's alone. A link is refused: it could lead
// the message anywhere on this machine.
fs::path subfolder(const fs::path& parent, const std::string& name) {
    const fs::path folder = parent / actualName(parent, name);
    // The error code is never checked directly: a failed status or creation is caught by the final
    // is_directory test.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(folder, error)))
        throw std::runtime_error(folder.string() + " is a link, not a mail folder");
    // create_directory answers true only for a new folder, so an existing folder keeps the
    // permissions it has.
    if (fs::create_directory(folder, error))
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    // symlink_status rather than status, so a link that appeared after the first test is still
    // refused here.
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        throw std::runtime_error("cannot create " + folder.string());
    return folder;
}

// The user's mail directory with his trustee right on it, as the configuration program makes it, and the
// RECEIVED folder inside; answers the folder on this machine.
fs::path receivedFolder(const Network& network, const std::string& server, const Recipient& recipient) {
    // volumeFolder answers nothing when SYS is missing.
    const auto sys = network.volumeFolder(server, "SYS");
    if (!sys)
        throw std::runtime_error("no volume SYS on " + server);
    const std::string mailbox = kelmo::mailnotify::MailboxName(recipient.id);
    // The folders are made on disk before the trustee is recorded, so a refused folder leaves the
    // server's settings untouched.
    const fs::path box = subfolder(subfolder(*sys, "MAIL"), mailbox);
    const std::string key = "SYS:MAIL\\" + mailbox;
    network.update(
        server,
        [&](ServerState& state) {
            // An existing entry for this user and path gets the rights OR-ed in, keeping any
            // others it had; no duplicate entry is added.
            for (auto& trustee : state.trustees)
                if (trustee.path == key && trustee.objectId == recipient.id) {
                    trustee.rights |= MailboxRights;
                    return 0;
                }
            state.trustees.push_back({key, recipient.id, MailboxRights});
            return 0;
        },
        StatePart::Settings);
    return subfolder(box, kelmo::mailnotify::ReceivedFolder);
}

struct Delivered {
    std::string name;
    fs::path folder;
};

// The mail is taken by value because its To field is overwritten with the recipient's name as the
// server knows him, whatever name was typed.
Delivered deliver(const Network& network, const std::string& server, const std::string& user, TOutgoingMail mail) {
    const Recipient recipient = findRecipient(network, server, user);
    const fs::path folder = receivedFolder(network, server, recipient);
    mail.To = recipient.name;
    // DeliverMessage answers the new file's name, which is printed and which seedDemoMail renames.
    return {kelmo::mailnotify::DeliverMessage(folder, kelmo::mailnotify::MessageFileText(mail)), folder};
}

// Who sends: the user the workstation is logged in as on the server. Only a supervisor may name another sender
// (a message in someone else's name would be believed by its reader).
std::string checkedSender(EmulatedNetWare& client, const std::string& server, const std::string& named) {
    // The server's existence is checked before the login, so an unknown server is reported as such
    // rather than as not logged in.
    const WorkstationState station = client.workstation().read();
    const WorkstationConnection* connection = station.findServer(server);
    if (!client.network().serverFolder(server))
        throw std::runtime_error("no server " + server);
    if (!connection || !connection->authenticated)
        throw std::runtime_error("the workstation is not logged in to " + server + " (nwemu login " + server +
                                 " USER): mail is sent as the user logged in");
    // No --from, or a --from naming the logged-in user under sameName, sends as the connection's
    // own user name.
    if (named.empty() || sameName(named, connection->user))
        return connection->user;
    bool supervisor = false;
    client.network().read(
        server, [&](const ServerState& state) { supervisor = state.isConsoleOperator(connection->objectId); },
        StatePart::Settings);
    if (!supervisor)
        throw std::runtime_error("only a supervisor may send mail in another's name; " + connection->user +
                                 " is logged in to " + server);
    // The name is used as typed, without checking that such a user exists.
    return named;
}

// args[0] is "mail" and args[1] "send", so options and positionals start at index 2.
int sendCommand(EmulatedNetWare& client, const std::vector<std::string>& args, std::ostream& out) {
    std::vector<std::string> positional;
    TOutgoingMail mail;
    std::string from;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--from" || arg == "--subject" || arg == "--attach" || arg == "--body";
        // Checked before args[++i], so for example "mail send FS1 JNOWAK --subject" is refused as
        // "--subject needs a value" instead of reading past the end.
        if (takesValue && i + 1 >= args.size())
            throw std::invalid_argument(arg + " needs a value");
        if (arg == "--from")
            from = args[++i];
        else if (arg == "--subject")
            mail.Subject = args[++i];
        else if (arg == "--attach")
            mail.Attachments.push_back(args[++i]);
        else if (arg == "--body")
            mail.Body = args[++i];
        else if (arg == "--notify")
            mail.Notify = true;
        else if (arg.rfind("--", 0) == 0)
            throw std::invalid_argument("unknown option " + arg);
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2)
        throw std::invalid_argument("mail send needs SERVER and USER");
    mail.From = checkedSender(client, positional[0], from);
    // Sent and Received carry the same time, since delivery is immediate.
    mail.Sent = mail.Received = kelmo::mailnotify::MailDate(std::time(nullptr));
    const Delivered delivered = deliver(client.network(), positional[0], positional[1], std::move(mail));
    out << "delivered " << delivered.name << " to " << delivered.folder.string() << "\n";
    return 0;
}

} // namespace

void printMailUsage(std::ostream& out) {
    out << "  nwemu mail send SERVER USER [--from NAME] [--subject TEXT] [--notify] [--attach NAME]...\n"
           "                  [--body TEXT]            a new message in the user's RECEIVED folder, sent as the\n"
           "                                           user logged in to SERVER (--from another name: supervisors)\n";
}

int runMailCommand(EmulatedNetWare& client, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    try {
        // args.size() < 2 is tested first, so "mail" alone never indexes a missing args[1].
        if (args.size() < 2 || args[1] != "send")
            throw kelmo::base::UsageError("unknown mail command");
        return sendCommand(client, args, out);
    } catch (const kelmo::base::UsageError&) {
        throw;
    } catch (const std::invalid_argument& e) {
        // Messages are built from Windows-1250 arguments, so they are converted to UTF-8 before
        // printing.
        throw kelmo::base::UsageError(cp1250ToUtf8(e.what()));
    } catch (const std::exception& e) {
        err << "nwemu: " << cp1250ToUtf8(e.what()) << "\n";
        return 1;
    }
}

void seedDemoMail(EmulatedNetWare& client) {
    struct DemoMessage {
        const char* server;
        const char* user;
        const char* from;
        const char* subject; // Windows-1250
        int daysAgo;
        bool read;
        bool notify;
        const char* attachment;
    };
    // Dates are relative to now, so the seeded mail always looks recent.
    const DemoMessage messages[] = {
        {"FS1", "Admin.Acme", "JKowalski.Sales.Acme", "Zamówienie dla klienta", 9, true, false, nullptr},
        {"FS1", "Admin.Acme", "PZielinski.Dev.Acme", "Nowa wersja menu", 4, true, false, "VELDAR.MNU"},
        {"FS1", "Admin.Acme", "ANowak.Sales.Acme", "Spotkanie w czwartek", 1, false, true, nullptr},
        {"FS1", "JKowalski.Sales.Acme", "Admin.Acme", "Hasło wygasa", 2, false, false, nullptr},
        {"FS2", "JNOWAK", "MWISNIEWSKA", "Raport miesięczny", 3, true, false, "RAPORT.XLS"},
        {"FS2", "JNOWAK", "SUPERVISOR", "Kopia zapasowa", 0, false, false, nullptr},
    };
    const std::time_t now = std::time(nullptr);
    for (const DemoMessage& message : messages) {
        TOutgoingMail mail;
        mail.From = message.from;
        mail.Subject = utf8ToCp1250(message.subject);
        // For example daysAgo 9 gives now minus 777600 seconds.
        mail.Sent = mail.Received = kelmo::mailnotify::MailDate(now - message.daysAgo * 86400);
        mail.Notify = message.notify;
        if (message.attachment)
            mail.Attachments.emplace_back(message.attachment);
        mail.Body = "Wiadomość przykładowa.\r\n";
        // The literals are UTF-8 in the source; the message text is Windows-1250, as with the
        // subject.
        mail.Body = utf8ToCp1250(mail.Body);
        const Delivered delivered = deliver(client.network(), message.server, message.user, std::move(mail));
        // A message flagged read gets .MSG appended to its file name.
        if (message.read)
            fs::rename(delivered.folder / delivered.name, delivered.folder / (delivered.name + ".MSG"));
    }
}

} // namespace nwemu
