#pragma once
// "Poczta": which bindery users of the server may use the mail system (members of MELVA_USERS with a mail
// folder), applied with its own button.

#include "netware/NetWareTypes.h"

#include <QWidget>

class QPushButton;

namespace kelmo::netware {
class TNWObjectsTree;
}

namespace kelmo::config {

class TMailPage : public QWidget {
    Q_OBJECT
public:
    explicit TMailPage(QWidget* parent = nullptr);

    // Lists the server's bindery users (also on an NDS server), the mail users checked.
    void LoadMailUsers(netware::NWConnRef ref);

private:
    // "Zaznacz wszystkich".
    void checkAllUsers();
    // "Zastosuj": applies the check marks; failures are shown as one summary. True when every step succeeded.
    bool applyMailUsers();

    netware::TNWObjectsTree* users;
    QPushButton* checkAll;
    QPushButton* apply;
    netware::NWConnRef connection = 0;
};

} // namespace kelmo::config
