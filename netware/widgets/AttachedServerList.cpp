/*
 * Keeps the combo box's items in step with records, one item per scanned connection in the same
 * order, so an item's index is also its record's index. refresh refills both from a scan.
 * ensureConnections repeats refresh and the login dialog until something is listed. currentConnRef
 * builds on both to answer a selected connection that is still logged in, warning and starting
 * over when it is not. The code's own changes to the box are made with its signals blocked.
 */
#include "netware/widgets/AttachedServerList.h"

#include "base/Cp1250Text.h"
#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"
#include "netware/widgets/LoginDialog.h"

#include <QSignalBlocker>

namespace kelmo::netware {

using kelmo::gui::PromptButton;
using kelmo::gui::PromptKind;

namespace {

// The prompt shows "\r" as a line break.
const char* const NoConnectionsText =
    "No connections found.\rYou have to be logged in and attached to server\rDo you want to login now ?";
const char* const BrokenConnectionText = "Connection to server %1 broken !";
const char* const LoginAgainText = "Zalogować się ponownie do serwera %1?";

} // namespace

std::function<void(int)>& AttachedServerList::exitHandler() {
    // A function-local static, so every caller reads and may replace the same handler.
    static std::function<void(int)> handler = [](int code) { kelmo::gui::exitProcess(code); };
    return handler;
}

void AttachedServerList::refresh() {
    std::vector<ConnectionInfo> scanned;
    ScanAttachedServers(scanned);
    // Signals are blocked while the items are rebuilt, so the box's change handling does not run
    // for the clearing and refilling.
    const QSignalBlocker blocker(box);
    box.setUpdatesEnabled(false);
    box.clear();
    records = std::move(scanned);
    for (const auto& info : records)
        box.addItem(kelmo::gui::fromCp1250(info.serverName), QVariant::fromValue(info.connRef));
    box.setCurrentIndex(-1);
    box.setUpdatesEnabled(true);
}

void AttachedServerList::ensureConnections() {
    for (;;) {
        refresh();
        if (!records.empty())
            break;
        const PromptButton answer = kelmo::gui::ask(PromptKind::Error, QString::fromUtf8(NoConnectionsText),
                                                    PromptButton::Yes | PromptButton::Retry | PromptButton::Abort);
        // Yes and Retry both lead to a new scan; any other answer ends the program with code 2 and
        // returns with records empty.
        if (answer == PromptButton::Yes)
            ShowLoginDialog();
        else if (answer != PromptButton::Retry) {
            exitHandler()(2);
            return;
        }
    }
    const QSignalBlocker blocker(box);
    box.setCurrentIndex(-1);
}

// Loops until a logged-in connection is selected. A broken one is warned about and the list is
// cleared, so the next turn rescans and may offer a login. Answers 0 when the box is disabled,
// when the program was told to end, or when nothing is selected.
NWConnRef AttachedServerList::currentConnRef(const std::function<void()>& runChange) {
    for (;;) {
        if (!box.isEnabled())
            return 0;
        // Items cleared behind the list's back leave records that no item shows.
        if (box.count() != static_cast<int>(records.size()))
            records.clear();
        if (records.empty())
            ensureConnections();
        if (records.empty())
            return 0; // the program was told to end
        if (box.currentIndex() < 0 && box.count() > 0) {
            {
                const QSignalBlocker blocker(box);
                box.setCurrentIndex(0);
            }
            runChange();
        }
        const int index = box.currentIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= records.size())
            return 0;
        const NWConnRef ref = records[static_cast<std::size_t>(index)].connRef;
        std::uint32_t authenticated = 0;
        // connectionNumber answers 0 on success; only a connection that answers and is
        // authenticated is returned.
        if (Client().connectionNumber(ref, ConnInfoItem::AuthenticationState, authenticated) == 0 && authenticated != 0)
            return ref;
        kelmo::gui::ask(PromptKind::Warning, QString::fromUtf8(BrokenConnectionText).arg(box.itemText(index)),
                        PromptButton::Ok);
        clear();
    }
}

bool AttachedServerList::stands(NWConnRef ref, const std::string& server) {
    ConnectionInfo info;
    // A zero reference never stands; the server name is compared with SameText's rules.
    return ref != 0 && Client().connectionInfo(ref, info) == 0 && info.authenticationState != 0 &&
           base::SameText(info.serverName, server);
}

NWConnRef AttachedServerList::reconnect(const std::string& server) {
    const QString name = kelmo::gui::fromCp1250(server);
    kelmo::gui::ask(PromptKind::Warning, QString::fromUtf8(BrokenConnectionText).arg(name), PromptButton::Ok);
    clear();
    NWConnRef found = 0;
    if (kelmo::gui::ask(PromptKind::Confirmation, QString::fromUtf8(LoginAgainText).arg(name),
                        PromptButton::Yes | PromptButton::No, PromptButton::Yes) == PromptButton::Yes)
        ShowLoginDialog(server);
    refresh();
    // found stays 0 when no listed server has that name, e.g. after the user answers No; with
    // several matches the last one is taken.
    for (const auto& info : records)
        if (base::SameText(info.serverName, server))
            found = info.connRef;
    return found;
}

void AttachedServerList::clear() {
    const QSignalBlocker blocker(box);
    records.clear();
    box.clear();
}

const ConnectionInfo* AttachedServerList::record(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return nullptr;
    return &records[static_cast<std::size_t>(index)];
}

} // namespace kelmo::netware
