#pragma once
// What the server lists share: the records of the attached, authenticated servers shown in a combo box,
// the login loop when there are none, and the check of the selected connection.

#include "netware/NetWareTypes.h"

#include <QComboBox>
#include <functional>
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
    const ConnectionInfo* record(int index) const;
    bool empty() const { return records.empty(); }

    // How the program ends at the user's Abort: gui::exitProcess, which tests script with
    // gui::ScriptedEffectsGuard. Kept only for callers that still replace it; new code uses the seam.
    static std::function<void(int)>& exitHandler();

private:
    QComboBox& box;
    std::vector<ConnectionInfo> records;
};

} // namespace kelmo::netware
