/*
 * Keeps one open connection to a watched server and reads the logged-in user's mail folders
 * through it. FollowServer runs at each check: it finds the server by name among the workstation's
 * connections and, through OpenMailConnection, reopens when the kept handle, the reference or the
 * logged-in user has changed. handle, openedRef and openedUser describe the kept connection and
 * are reset together by close(). serverName and userName are filled when it opens. ScanMailFolder
 * needs that handle: it maps the user's folder to a local path, creates the folder when absent and
 * lists it.
 */
#include "mailnotify/TMailConnection.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "mailnotify/MailboxPath.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <filesystem>

namespace kelmo::mailnotify {

using namespace kelmo::netware;
namespace fs = std::filesystem;

namespace {

// Frees the NDS context on every way out.
class ContextGuard {
public:
    // If CheckNDS throws here, the object is never constructed, so its destructor does not run for
    // a context that was not made.
    ContextGuard() { CheckNDS("NWDSCreateContextHandle", Client().createContext(context)); }
    ~ContextGuard() { Client().freeContext(context); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
    NWDSContext get() const { return context; }

private:
    NWDSContext context = 0;
};

} // namespace

TMailConnection::~TMailConnection() {
    close();
}

void TMailConnection::close() {
    if (handle != 0)
        Client().closeConnection(handle);
    // The names are kept here; only OpenMailConnection clears them.
    handle = 0;
    openedRef = 0;
    openedUser = 0;
}

TMailServerState TMailConnection::FollowServer(const std::string& wanted) {
    std::uint32_t scanState = 0;
    NWConnRef ref = 0;
    // Stops at the first connection whose server name matches; when none matches, the kept
    // connection is closed and the server counts as not attached.
    while (Client().scanConnections(scanState, ref) == 0) {
        ConnectionInfo info;
        if (Client().connectionInfo(ref, info) != 0 || !base::SameText(info.serverName, wanted))
            continue;
        // Attached but not authenticated: the kept connection is dropped, so a later login is
        // opened afresh.
        if (info.authenticationState == 0 || info.loggedInObjectId == 0) {
            close();
            return TMailServerState::LoggedOut;
        }
        ConnectionInfo current;
        const bool stands = handle != 0 && Client().connectionInfoByHandle(handle, current) == 0;
        // Reopens when the kept handle no longer answers, the server came back under a new
        // reference, or another object is logged in. openedUser stays 0 when the user could not be
        // read, so such a connection is reopened at the next check.
        if (!stands || openedRef != ref || openedUser != info.loggedInObjectId) {
            try {
                OpenMailConnection(ref);
            } catch (const std::exception&) {
                close();
                return TMailServerState::NotAttached;
            }
        }
        return TMailServerState::Ready;
    }
    close();
    return TMailServerState::NotAttached;
}

void TMailConnection::OpenMailConnection(NWConnRef ref) {
    // Closing and clearing first means a failed open leaves no handle and empty names.
    close();
    serverName.clear();
    userName.clear();
    NWConnHandle opened = 0;
    CheckNetWare("OpenMailConnection", Client().openConnection(ref, opened));
    // handle is set only after CheckNetWare passed, so a throw leaves the object closed.
    handle = opened;
    openedRef = ref;
    std::string name;
    if (Client().serverName(handle, name) == 0)
        serverName = name.substr(0, 257);
    ConnectionInfo info;
    // The user is read by reference, not by handle; when that fails, openedUser and userName stay
    // empty.
    if (Client().connectionInfo(ref, info) == 0 && info.loggedInObjectId != 0) {
        openedUser = info.loggedInObjectId;
        userName = readUserName(ref, info.loggedInObjectId);
    }
}

std::string TMailConnection::readUserName(NWConnRef ref, NWObjectId id) const {
    std::string name;
    if (IsNDSConnection(ref)) {
        // The connection's own tree, so that the name comes from the tree that issued the id.
        CheckNDS("NWDSSetPreferredTree", Client().setPreferredTree(GetTreeName(ref)));
        const ContextGuard context;
        std::string typed;
        // mapIdToName yields a name with attribute types, which removeAttributeTypes strips;
        // either call failing gives an empty name.
        if (Client().mapIdToName(context.get(), id, typed) != 0 ||
            Client().removeAttributeTypes(context.get(), typed, name) != 0)
            return {};
        return name;
    }
    std::uint16_t type = 0;
    // Bindery lookup through the kept handle; failure gives an empty name.
    if (Client().objectName(handle, id, name, type) != 0)
        return {};
    return name;
}

std::optional<NWObjectId> TMailConnection::CurrentUserId() const {
    if (handle == 0)
        return std::nullopt;
    ConnectionInfo info;
    // Asked through the kept handle, so it reports who is logged in on that connection now, which
    // may differ from openedUser.
    if (Client().connectionInfoByHandle(handle, info) != 0 || info.loggedInObjectId == 0)
        return std::nullopt;
    return info.loggedInObjectId;
}

std::string TMailConnection::reachFolder(const std::string& path, const std::string& netWarePath, TMailScan& scan,
                                         bool unreadOnly, bool receivedFolder) const {
    std::string local;
    // A path that cannot be mapped to a local one is reported with the NetWare error text.
    if (const NWCCode code = Client().localPath(path, local); code != 0)
        return NetWareErrorText(code);
    std::error_code error;
    if (!fs::is_directory(local, error)) {
        // Creation goes through the server on the kept handle. Its result matters only when the
        // folder is still not a directory afterwards, so a folder that appeared meanwhile counts
        // as reached.
        const NWCCode code = Client().createDirectory(handle, 0, netWarePath, 0xFF);
        if (!fs::is_directory(local, error))
            return code != 0 ? "nie można utworzyć katalogu: " + NetWareErrorText(code) : "nie jest katalogiem";
    }
    // ScanMailDirectory reports failure through error, whose message becomes the problem.
    scan.Messages = ScanMailDirectory(local, userName, unreadOnly, receivedFolder, &error);
    return error ? error.message() : std::string();
}

TMailScan TMailConnection::ScanMailFolder(const std::string& folder, bool unreadOnly) const {
    TMailScan scan;
    const std::optional<NWObjectId> id = CurrentUserId();
    if (!id) {
        scan.Problem = "na serwerze " + base::Cp1250ToUtf8(serverName) + " nikt nie jest zalogowany";
        return scan;
    }
    const std::string path = MailFolderPath(serverName, *id, folder);
    const std::string problem =
        reachFolder(path, MailFolderNetWarePath(*id, folder), scan, unreadOnly, folder == ReceivedFolder);
    if (!problem.empty()) {
        scan.Problem = base::Cp1250ToUtf8(path) + ": " + problem;
        return scan;
    }
    // Reached is set only when reachFolder reported nothing.
    scan.Reached = true;
    return scan;
}

} // namespace kelmo::mailnotify
