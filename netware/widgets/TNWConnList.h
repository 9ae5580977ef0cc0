#pragma once
// The mail notifier's earlier form of the server list: a plain drop-down list (no history, no
// completion) whose drive mapping only reuses a drive of the selected server or maps the highest
// free letter, and never remembers or deletes a letter of its own.

#include "netware/widgets/AttachedServerList.h"

#include <QComboBox>

namespace kelmo::netware {

class TNWConnList : public QComboBox {
    Q_OBJECT
public:
    explicit TNWConnList(QWidget* parent = nullptr);

    void RefreshList();
    void EnsureConnections();
    NWConnRef CurrentConnRef();
    void Clear();
    const ConnectionInfo* Record(int index) const { return servers.record(index); }

signals:
    void OnChange();

private:
    void selectionChanged();

    AttachedServerList servers;
    bool noMap = false;
};

} // namespace kelmo::netware
