/*
 * A server drop-down built on TKelmoComboBox: each index change or activation records the selected
 * index and connection, maps a drive for it and emits OnChange. DriveMappingDisabled reads the
 * system setting that turns the mapping off.
 */
#include "netware/widgets/TNWConnRefBox.h"

#include "netware/DriveMapping.h"

#include "gui/SystemSettings.h"

namespace kelmo::netware {

bool DriveMappingDisabled() {
    const QSettings settings = gui::SharedSettings(gui::NoDriveMapping, QSettings::SystemScope);
    // Only the exact text "1" disables mapping; a missing value leaves it on.
    return settings.value(QString::fromLatin1(gui::NoDriveMapping.key)).toString() == "1";
}

TNWConnRefBox::TNWConnRefBox(QWidget* parent) : TKelmoComboBox(parent), servers(*this), noMap(DriveMappingDisabled()) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        indexJustChanged = true;
        selectionChanged();
    });
    // Choosing the selected server again is a change too: the forms re-read what they show of it.
    connect(this, &QComboBox::activated, this, &TNWConnRefBox::itemActivated);
}

void TNWConnRefBox::showPopup() {
    // Clears a flag left by a programmatic index change, so that choosing the current item in this
    // popup still counts as a change.
    indexJustChanged = false;
    TKelmoComboBox::showPopup();
}

void TNWConnRefBox::itemActivated() {
    if (!indexJustChanged)
        selectionChanged();
    indexJustChanged = false;
}

void TNWConnRefBox::RefreshList() {
    servers.refresh();
}

void TNWConnRefBox::EnsureConnections() {
    servers.ensureConnections();
}

NWConnRef TNWConnRefBox::CurrentConnRef() {
    return servers.currentConnRef([this] { selectionChanged(); });
}

void TNWConnRefBox::Clear() {
    servers.clear();
}

NWConnRef TNWConnRefBox::Reconnect(const std::string& server) {
    const NWConnRef ref = servers.reconnect(server);
    if (ref != 0)
        for (int i = 0; i < count(); ++i)
            if (const ConnectionInfo* record = servers.record(i); record && record->connRef == ref)
                setCurrentIndex(i);
    return ref;
}

void TNWConnRefBox::selectionChanged() {
    selectedIndex = currentIndex();
    const ConnectionInfo* record = servers.record(selectedIndex);
    selectedRef = record ? record->connRef : 0;
    if (!noMap && record) {
        try {
            // On an exception mappedDrive keeps its previous value, and OnChange still follows.
            mappedDrive = MapServerDrive(selectedRef, mappedDrive);
        } catch (const std::exception&) {
            // A drive is a convenience: the selection stands without one.
        }
    }
    emit OnChange();
}

} // namespace kelmo::netware
