/*
 * Lists the server's bindery users with check boxes and applies, for each one, whether it may use
 * mail. LoadMailUsers fills the list, sets each mark from IsMailUser and records the marks in
 * applied. Pending compares the current marks with that record, position by position.
 * ApplyMailUsers sends every user's choice and refreshes the record only when nothing failed. A
 * failure leaves the change pending for the window's Save and close question.
 */
#include "config/ortconf/TMailPage.h"

#include "config/ortconf/TShellPages.h"
#include "config/server/MailUsers.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "netware/NDSHelpers.h"
#include "netware/widgets/TNWObjectsTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmo::config {

TMailPage::TMailPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MailPage"));
    QWidget* page = MakePage(this, QStringLiteral("Zaznaczeni użytkownicy należą do grupy MELVA_USERS i dostają "
                                                  "katalog poczty w SYS:MAIL. Zmiany wprowadza przycisk Zastosuj."));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* usersLabel = new QLabel(QStringLiteral("Użytkownicy mogący korzystać z poczty:"), page);
    layout->addWidget(usersLabel);
    users = new netware::TNWObjectsTree(page);
    usersLabel->setBuddy(users);
    users->setAccessibleName(QStringLiteral("Użytkownicy mogący korzystać z poczty"));
    users->setObjectName(QStringLiteral("MailUsers"));
    users->setHeaderHidden(true);
    // The bindery listing is forced, so the users come from the bindery even on an NDS server.
    users->setForceBindery(true);
    users->setCheckBoxes(true);
    netware::ClassFilter onlyUsers;
    onlyUsers.set(netware::ObjectImage::User);
    users->SetClassFilter(onlyUsers);
    layout->addWidget(users);
    checkAll = new QPushButton(QStringLiteral("Zaznacz wszystkich"), page);
    checkAll->setObjectName(QStringLiteral("CheckAllBtn"));
    apply = new QPushButton(QStringLiteral("Zastosuj"), page);
    apply->setObjectName(QStringLiteral("MailAplyBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(checkAll);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    connect(checkAll, &QPushButton::clicked, this, &TMailPage::checkAllUsers);
    connect(apply, &QPushButton::clicked, this, &TMailPage::ApplyMailUsers);
}

void TMailPage::LoadMailUsers(netware::NWConnRef ref) {
    connection = ref;
    // The wait cursor covers only the per-user queries below, which make one IsMailUser call for
    // each listed user.
    users->Fill(ref);
    const gui::WaitCursor wait;
    for (int i = 0; i < users->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = users->topLevelItem(i);
        item->setCheckState(0, IsMailUser(ref, users->FullName(item)) ? Qt::Checked : Qt::Unchecked);
    }
    applied = checkMarks();
}

std::vector<bool> TMailPage::checkMarks() const {
    std::vector<bool> marks;
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        marks.push_back(users->topLevelItem(i)->checkState(0) == Qt::Checked);
    return marks;
}

bool TMailPage::Pending() const {
    // The vectors are compared position by position. A list of different length also counts as
    // pending.
    return checkMarks() != applied;
}

// This only sets the marks. Nothing reaches the server until "Zastosuj" or the window's Save.
void TMailPage::checkAllUsers() {
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        users->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

bool TMailPage::ApplyMailUsers() {
    std::vector<MailUserChoice> choice;
    for (int i = 0; i < users->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = users->topLevelItem(i);
        // Every user is sent with its mark, checked or not, so both adding and removing are
        // decided by config::ApplyMailUsers.
        choice.push_back({users->FullName(item), item->checkState(0) == Qt::Checked});
    }
    std::vector<std::string> failures;
    {
        // The wait cursor is scoped to the server work, so it is gone before any warning appears.
        const gui::WaitCursor wait;
        failures = config::ApplyMailUsers(connection, choice);
    }
    if (failures.empty()) {
        // The record is refreshed only on full success. After a failure Pending stays true.
        applied = checkMarks();
        return true;
    }
    QStringList lines;
    for (const std::string& failure : failures)
        lines << QString::fromUtf8(failure);
    // The failures are joined with \r, one per line under the heading.
    gui::warn(QStringLiteral("Nie wszystkie zmiany użytkowników poczty udało się wprowadzić:\r") +
              lines.join(QLatin1Char('\r')));
    return false;
}

} // namespace kelmo::config
