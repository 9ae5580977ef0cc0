#pragma once
// The bindery-context panel: the containers of the chosen NDS server's tree with check boxes. The
// containers of the server's current bindery context come ticked; ticking and unticking re-derives the
// context, and SaveContext writes it to the running server and to SYS:SYSTEM\AUTOEXEC.NCF. It hears
// which server to show and announces the ticked contexts through signals only.

#include "netware/SetCommands.h"
#include "netware/widgets/TNWObjectsTree.h"

#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <string>

namespace netpick {

// What SaveContext did: which of the two places changed, and why it did not finish.
struct SaveContextResult {
    bool complete = true;
    bool changedRunningServer = false;
    bool changedStartupFile = false;
    std::string reason; // UTF-8
};

class TSelectContextForm : public QWidget {
    Q_OBJECT
    // The contexts SaveContext would write ("A;B;"), for the host to check before it accepts them.
    Q_PROPERTY(QString contexts READ contexts)
public:
    explicit TSelectContextForm(QWidget* owner = nullptr);

    QString contexts() const { return Edit1->text(); }

    // Reads the SET parameters and ticks the containers of "Bindery Context". A read that fails leaves
    // the panel empty, never with another server's contexts.
    void LoadContext();
    // Shows a context ("A;B;") and ticks its containers.
    void ShowContexts(const std::string& value);
    // Re-derives Edit1 from the ticked containers, in tree order, each followed by ";".
    void NWObjectsClick();
    // Writes Edit1 as the server's bindery context (running server and start-up file) when the panel shows
    // an NDS server's contexts.
    SaveContextResult SaveContext();

signals:
    // The ticked contexts as Edit1 shows them, after each change.
    void ContextChanged(const QString& contexts);

public slots:
    // Binds the tree to an NDS server's connection, fills it anew and reads the server's bindery context;
    // 0 empties the panel. A server that cannot be read leaves the panel empty.
    void ContextServerChanged(std::uint32_t ndsConnection);

private:
    void LoadServer(kelmo::netware::NWConnRef ref);
    // Empties the tree, the parameters and the shown context.
    void Forget();
    void expandEverything();
    void setContexts(const QString& contexts);

    kelmo::netware::TNWObjectsTree* NWObjects = nullptr;
    QLineEdit* Edit1 = nullptr;
    kelmo::netware::TSetCmdList SetCommands;
    int ContextIndex = -1;
    kelmo::netware::NWConnRef connRef = 0;
    bool loading = false;
};

} // namespace netpick
