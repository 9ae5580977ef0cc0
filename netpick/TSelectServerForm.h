#pragma once
// The server panel: one of the NetWare servers the workstation is attached to. It tells the host whether
// it may go on (a server is chosen and, on an NDS server, at least one context is ticked). It talks to the
// context panel only through signals: it announces the NDS server whose contexts are to be shown, and
// hears which contexts are ticked.

#include "netpick/NetpickApi.h"
#include "netware/NetWareTypes.h"

#include <QLabel>
#include <QWidget>
#include <cstdint>

namespace kelmo::netware {
class TNWConnRefBox;
}

namespace netpick {

class TSelectServerForm : public QWidget {
    Q_OBJECT
public:
    explicit TSelectServerForm(QWidget* owner = nullptr);

    // Server change handling: re-selects the previous server when the list lost its text, makes the
    // chosen server's tree the preferred one, has the context panel refilled and tells the host.
    void NWConnRefBox1Change();
    void UpdateProceed();
    // The host runs it (by name, through Qt's meta-object system) each time it shows the panel's page:
    // the list is read again when it is empty (the user may have logged in since), the selection handled
    // again and the host told whether it may go on.
    Q_INVOKABLE void UpdateForm();

    void setProceedCallback(NetpickProceedCallback callback, void* context);

    // The list's text, the server's name; empty when none is chosen.
    QString serverName() const;
    kelmo::netware::NWConnRef connRef() const;
    bool isNDS() const;

signals:
    // The NDS server whose contexts the context panel shows; 0 when there is none (a bindery server, or no
    // server at all).
    void ContextServerChanged(std::uint32_t ndsConnection);

public slots:
    // The contexts the context panel has ticked ("A;B;"), empty when none (or when the panel is gone).
    void ContextChanged(const QString& contexts);

private:
    bool computeMayProceed();

    QLabel* Label1 = nullptr;
    kelmo::netware::TNWConnRefBox* NWConnRefBox1 = nullptr;
    NetpickProceedCallback ProceedCallback = nullptr;
    void* ProceedContext = nullptr;
    int LastIndex = -1;
    bool InChange = false;
    QString tickedContexts;
};

} // namespace netpick
