#include "mailnotify/ListCommand.h"

#include "base/PrintableText.h"
#include "base/Utf8Text.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/PostvakOptions.h"
#include "mailnotify/TMailConnection.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <stdexcept>

namespace kelmo::mailnotify {

using namespace kelmo::netware;

namespace {

bool SameServerName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

const ConnectionInfo* FindServer(const std::vector<ConnectionInfo>& servers, const std::string& name) {
    for (const auto& server : servers)
        if (SameServerName(server.serverName, name))
            return &server;
    return nullptr;
}

// What is wrong with the workstation's connection to the server when it has one whose record cannot be read
// (a damaged server, say); empty when it has none.
std::string UnreadableConnection(const std::string& name) {
    std::uint32_t scanState = 0;
    NWConnRef ref = 0;
    while (Client().scanConnections(scanState, ref) == 0) {
        ConnectionInfo info;
        const NWCCode code = Client().connectionInfo(ref, info);
        // Taken at once: the next call of the client starts without it.
        const std::string problem = code != 0 ? NetWareFailureText(code) : std::string();
        std::string server;
        if (code != 0 && Client().connectionText(ref, ConnInfoItem::ServerName, server) == 0 &&
            SameServerName(server, name))
            return problem;
    }
    return {};
}

} // namespace

int RunListCommand(const std::vector<std::string>& params, std::ostream& out, std::ostream& err) {
    std::vector<std::string> options;
    for (const auto& param : params)
        options.push_back(base::Utf8ToCp1250(param));
    const std::optional<std::string> wanted = OptionValue(options, "/S:");

    std::vector<ConnectionInfo> servers;
    ScanAttachedServers(servers);
    const ConnectionInfo* server = nullptr;
    if (wanted) {
        server = FindServer(servers, *wanted);
        if (!server) {
            const std::string shown = base::EscapeControls(base::Cp1250ToUtf8(*wanted));
            if (const std::string problem = UnreadableConnection(*wanted); !problem.empty())
                err << "postvak: Server " << shown << ": " << base::EscapeControls(base::Cp1250ToUtf8(problem)) << "\n";
            else
                err << "postvak: Server " << shown << " nie jest przyłączony\n";
            return 2;
        }
    } else {
        // The preferred server, as the window takes it; another one only when no server is preferred.
        std::string preferred;
        if (Client().preferredServer(preferred) == 0) {
            server = FindServer(servers, preferred);
            if (!server) {
                err << "postvak: Serwer " << base::EscapeControls(base::Cp1250ToUtf8(preferred))
                    << ": stacja nie jest do niego zalogowana (/S:SERWER wybiera inny)\n";
                return 2;
            }
        }
        if (!server && !servers.empty())
            server = &servers.front();
        if (!server) {
            err << "postvak: stacja nie jest przyłączona do żadnego serwera\n";
            return 2;
        }
    }

    TMailConnection connection;
    try {
        connection.OpenMailConnection(server->connRef);
    } catch (const std::exception& e) {
        std::string message = base::Cp1250ToUtf8(e.what());
        for (char& c : message)
            if (c == '\r' || c == '\n')
                c = ' ';
        err << "postvak: " << base::EscapeControls(message) << "\n";
        return 2;
    }
    // A mailbox that cannot be reached is listed as empty, as the window treats it; the cause goes to stderr.
    const TMailScan scan = connection.ScanMailFolder(ReceivedFolder, true);
    if (!scan.Reached)
        err << "postvak: " << base::EscapeControls(scan.Problem) << " (brak wiadomości do pokazania)\n";
    for (const auto& message : scan.Messages)
        out << base::EscapeControls(base::Cp1250ToUtf8(message.Summary)) << "\n";
    return 0;
}

} // namespace kelmo::mailnotify
