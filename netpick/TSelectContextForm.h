#pragma once
// The bindery-context panel: the containers of the chosen NDS server's tree with check boxes. The
// containers of the server's current bindery context come ticked; ticking and unticking re-derives the
// context, and SaveContext writes it to the running server and to SYS:SYSTEM\AUTOEXEC.NCF.

#include "netware/SetCommands.h"
#include "netware/widgets/TNWObjectsTree.h"

#include <QLineEdit>
#include <QWidget>
#include <string>

namespace netpick {

class TSelectServerForm;

// What SaveContext did: which of the two places changed, and why it did not finish.
struct SaveContextResult {
    bool complete = true;
    bool changedRunningServer = false;
    bool changedStartupFile = false;
    std::string reason; // UTF-8
};

class TSelectContextForm : public QWidget {
    Q_OBJECT
public:
    explicit TSelectContextForm(QWidget* owner = nullptr);

    void setServerForm(TSelectServerForm* form);

    // Binds the tree to a connection, fills it anew and reads the server's bindery context.
    void LoadServer(kelmo::netware::NWConnRef ref);
    // Reads the SET parameters and ticks the containers of "Bindery Context". A read that fails leaves
    // the panel empty, never with another server's contexts.
    void LoadContext();
    // Shows a context ("A;B;") and ticks its containers.
    void ShowContexts(const std::string& value);
    // Re-derives Edit1 from the ticked containers, in tree order, each followed by ";".
    void NWObjectsClick();
    // Writes Edit1 as the server's bindery context (running server and start-up file).
    SaveContextResult SaveContext();
    // Empties the tree, the parameters and the shown context.
    void Forget();

    kelmo::netware::TNWObjectsTree* NWObjects = nullptr;
    QLineEdit* Edit1 = nullptr;
    kelmo::netware::TSetCmdList SetCommands;
    int ContextIndex = -1;

private:
    void expandEverything();

    TSelectServerForm* serverForm = nullptr;
    kelmo::netware::NWConnRef connRef = 0;
    bool loading = false;
};

} // namespace netpick
