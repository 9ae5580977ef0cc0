#pragma once
// What the server lists share: the records of the attached, authenticated servers shown in a combo box,
// the login loop when there are none, and the check of the selected connection.

#include "netware/NetWareTypes.h"

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

namespace kelmo::netware {

class AttachedServerList {
public:
    explicit AttachedServerList(QComboBox& comboBox) : box(comboBox) {}

    // Rescans the attached servers and refills the items (server names), leaving nothing selected.
    void refresh();
    // Refreshes until a server is listed, offering the login dialog; Abort ends the program with code 2.
    void ensureConnections();
    // The selected reference, after making sure the list is filled and the connection still stands;
    // runChange is the box's change handling, run when this selects an item itself.
    NWConnRef currentConnRef(const std::function<void()>& runChange);
    void clear();
    // The connection to the server was lost while the program had work for it: the warning with the server's
    // name, a rescan, and an offer to log in to that server again. Answers the server's reference when it is
    // logged in again, else 0; the list is filled afresh either way, with nothing selected.
    NWConnRef reconnect(const std::string& server);
    const ConnectionInfo* record(int index) const;
    // Whether the connection still stands: attached to the server of that name and logged in.
    static bool stands(NWConnRef ref, const std::string& server);
    bool empty() const { return records.empty(); }

    // How the program ends at the user's Abort: gui::exitProcess, which tests script with
    // gui::ScriptedEffectsGuard. Kept only for callers that still replace it; new code uses the seam.
    static std::function<void(int)>& exitHandler();

private:
    QComboBox& box;
    std::vector<ConnectionInfo> records;
};

} // namespace kelmo::netware
