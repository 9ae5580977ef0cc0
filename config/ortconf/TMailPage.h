#pragma once
// "Poczta": which bindery users of the server may use the mail system (members of MELVA_USERS with a mail
// folder), applied with its own button. Check marks that differ from what the server held when the page was
// filled or last applied are a pending change, which the window's close question and "Zapisz" count.

#include "netware/NetWareTypes.h"

#include <QWidget>
#include <vector>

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
    // The check marks differ from what the server held when loaded or last applied.
    bool Pending() const;
    // "Zastosuj": applies the check marks; failures are shown as one summary. True when every step succeeded.
    bool ApplyMailUsers();

private:
    // "Zaznacz wszystkich".
    void checkAllUsers();
    std::vector<bool> checkMarks() const;

    netware::TNWObjectsTree* users;
    QPushButton* checkAll;
    QPushButton* apply;
    netware::NWConnRef connection = 0;
    std::vector<bool> applied; // the check marks as the server held them
};

} // namespace kelmo::config
