#pragma once
// The server panel: one of the NetWare servers the workstation is attached to. It tells the host whether
// it may go on (a server is chosen and, on an NDS server, at least one context is ticked).

#include "netpick/NetpickApi.h"
#include "netware/widgets/TNWConnRefBox.h"

#include <QLabel>
#include <QWidget>

namespace netpick {

class TSelectContextForm;

class TSelectServerForm : public QWidget {
    Q_OBJECT
public:
    explicit TSelectServerForm(QWidget* owner = nullptr);

    // Server change handling: re-selects the previous server when the list lost its text, makes the
    // chosen server's tree the preferred one, refills the context panel and tells the host.
    void NWConnRefBox1Change();
    void UpdateProceed();
    // The host runs it (by name, through Qt's meta-object system) each time it shows the panel's page:
    // the selection is read again and the host told whether it may go on.
    Q_INVOKABLE void UpdateForm();

    void setProceedCallback(NetpickProceedCallback callback, void* context);
    // The context panel that this panel fills and asks about ticked contexts (nullptr: none).
    void setContextForm(TSelectContextForm* form);

    // The list's text, the server's name; empty when none is chosen.
    QString serverName() const;
    kelmo::netware::NWConnRef connRef() const;
    bool isNDS() const;
    int lastIndex() const { return LastIndex; }

    kelmo::netware::TNWConnRefBox* NWConnRefBox1 = nullptr;

private:
    bool computeMayProceed();

    QLabel* Label1 = nullptr;
    NetpickProceedCallback ProceedCallback = nullptr;
    void* ProceedContext = nullptr;
    int LastIndex = -1;
    bool InChange = false;
    TSelectContextForm* contextForm = nullptr;
};

} // namespace netpick
