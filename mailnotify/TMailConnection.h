#pragma once
// The notifier's access to one server: the connection kept open while the program runs, the server's name
// and the name of the user logged in on it, and the scan of the user's mail folders.

#include "mailnotify/MailFolderScan.h"
#include "netware/NetWareTypes.h"

#include <optional>
#include <string>

namespace kelmo::mailnotify {

// How the notifier finds its server at a check.
enum class TMailServerState {
    Ready,       // logged in: the mailbox can be read
    LoggedOut,   // attached, nobody logged in
    NotAttached, // no connection to the server
};

struct TMailScan {
    bool Reached = false; // the folder could be found (or made) and listed
    std::string Problem;  // why not (UTF-8): the folder and what is wrong with it
    TMailList Messages;
};

class TMailConnection {
public:
    TMailConnection() = default;
    ~TMailConnection();
    TMailConnection(const TMailConnection&) = delete;
    TMailConnection& operator=(const TMailConnection&) = delete;

    // Opens the connection of the reference and keeps it; reads the server name and the name of the object
    // logged in (through NDS on an NDS connection, else the bindery; empty when it cannot be read). A
    // connection that cannot be opened raises TNWException; a failing NDS context call TNDSException.
    void OpenMailConnection(netware::NWConnRef ref);

    // Finds the server by its name among the workstation's connections and keeps the connection to it open,
    // opened afresh when the server was detached and attached again (a new reference) or another user logged
    // in. A server watched by name is followed through all of that; a kept reference would not be.
    TMailServerState FollowServer(const std::string& serverName);

    bool IsOpen() const { return handle != 0; }
    const std::string& ServerName() const { return serverName; }
    const std::string& UserName() const { return userName; }

    // The id of the object logged in on the kept connection; none when it cannot be read or nobody is
    // logged in, and then no mailbox is looked for.
    std::optional<netware::NWObjectId> CurrentUserId() const;

    // The messages of one of the user's folders, newest first. A missing folder is created; a folder that
    // cannot be reached or listed is listed as empty, with Reached false and the Problem.
    TMailScan ScanMailFolder(const std::string& folder, bool unreadOnly) const;

private:
    void close();
    std::string readUserName(netware::NWConnRef ref, netware::NWObjectId id) const;
    // Finds (or makes) and lists the folder into scan; what is wrong with it, empty when nothing is.
    std::string reachFolder(const std::string& path, const std::string& netWarePath, TMailScan& scan, bool unreadOnly,
                            bool receivedFolder) const;

    netware::NWConnHandle handle = 0;
    netware::NWConnRef openedRef = 0;
    netware::NWObjectId openedUser = 0;
    std::string serverName;
    std::string userName;
};

} // namespace kelmo::mailnotify
