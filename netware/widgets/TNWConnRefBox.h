#pragma once
// The drop-down list of the servers to which the workstation is attached and authenticated. It hands
// the selected connection to the program, notices a lost connection, offers the login dialog when no
// server is attached, and keeps a drive letter mapped to the selected server (unless NOMAP is "1" in
// the system settings Kelmo/Rendal).

#include "netware/DriveMapping.h"
#include "netware/widgets/AttachedServerList.h"
#include "netware/widgets/TKelmoComboBox.h"

namespace kelmo::netware {

class TNWConnRefBox : public TKelmoComboBox {
    Q_OBJECT
public:
    explicit TNWConnRefBox(QWidget* parent = nullptr);

    void RefreshList();
    void EnsureConnections();
    NWConnRef CurrentConnRef();
    void Clear();
    // The connection to a server the program was working on is gone (AttachedServerList::reconnect): answers
    // its new reference after the user logged in again, and selects it; else 0 with the list rescanned.
    NWConnRef Reconnect(const std::string& server);

    // The record of an item (its server's connection), nullptr for none.
    const ConnectionInfo* Record(int index) const { return servers.record(index); }
    // -1 after creation, 0 when nothing is selected.
    NWConnRef SelectedRef() const { return selectedRef; }
    int SelectedIndex() const { return selectedIndex; }
    // The drive this list mapped itself (1 = A: ... 26 = Z:), 0 when none.
    int MappedDrive() const { return mappedDrive.drive; }
    bool NoMap() const { return noMap; }

    void showPopup() override;

signals:
    // The selection changed or the user chose the selected server again (after the drive mapping).
    void OnChange();

private:
    void selectionChanged();
    void itemActivated();

    AttachedServerList servers;
    NWConnRef selectedRef = static_cast<NWConnRef>(-1);
    int selectedIndex = -1;
    OwnDrive mappedDrive;
    bool noMap = false;
    // Set by a change of the index; the activation that follows it needs no second change handling.
    bool indexJustChanged = false;
};

// Whether the system settings turn drive mapping off.
bool DriveMappingDisabled();

} // namespace kelmo::netware
