/*
 * A server drop-down that leaves the list's content to AttachedServerList; each change of the
 * current index maps a drive with MapServerDriveSimple, unless mapping is disabled, and then emits
 * OnChange.
 */
#include "netware/widgets/TNWConnList.h"

#include "netware/DriveMapping.h"
#include "netware/widgets/TNWConnRefBox.h"

namespace kelmo::netware {

// The setting is read once, when the list is built.
TNWConnList::TNWConnList(QWidget* parent) : QComboBox(parent), servers(*this), noMap(DriveMappingDisabled()) {
    connect(this, &QComboBox::currentIndexChanged, this, &TNWConnList::selectionChanged);
}

void TNWConnList::RefreshList() {
    servers.refresh();
}

void TNWConnList::EnsureConnections() {
    servers.ensureConnections();
}

NWConnRef TNWConnList::CurrentConnRef() {
    return servers.currentConnRef([this] { selectionChanged(); });
}

void TNWConnList::Clear() {
    servers.clear();
}

void TNWConnList::selectionChanged() {
    const ConnectionInfo* record = servers.record(currentIndex());
    if (!noMap && record)
        MapServerDriveSimple(record->connRef);
    emit OnChange();
}

} // namespace kelmo::netware
