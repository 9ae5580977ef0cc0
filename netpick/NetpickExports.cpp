// The exported operations of libnetpick.so.1 (NetpickApi.h). The library keeps its two panels; a panel
// the host deleted against the contract is noticed through QPointer and not deleted twice.

#include "netpick/NetpickApi.h"
#include "netpick/TSelectContextForm.h"
#include "netpick/TSelectServerForm.h"

#include <QPointer>
#include <algorithm>
#include <cstring>
#include <string>

#define NETPICK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QPointer<netpick::TSelectServerForm> serverForm;
QPointer<netpick::TSelectContextForm> contextForm;

// Copies text into a caller's buffer, cut to its size with the NUL; answers the text's full length.
int CopyOut(const std::string& text, char* buffer, int bufferSize) {
    if (buffer && bufferSize > 0) {
        const std::size_t count = std::min(text.size(), static_cast<std::size_t>(bufferSize - 1));
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
    }
    return static_cast<int>(text.size());
}

// The panels talk through signals only: the server panel names the NDS server whose contexts are shown,
// the context panel answers with the ticked contexts. A context panel that goes leaves no contexts behind.
void Link() {
    if (!serverForm || !contextForm)
        return;
    QObject::connect(serverForm, &netpick::TSelectServerForm::ContextServerChanged, contextForm,
                     &netpick::TSelectContextForm::ContextServerChanged, Qt::UniqueConnection);
    QObject::connect(contextForm, &netpick::TSelectContextForm::ContextChanged, serverForm,
                     &netpick::TSelectServerForm::ContextChanged, Qt::UniqueConnection);
    QObject::connect(contextForm, &QObject::destroyed, serverForm,
                     [server = serverForm.data()] { server->ContextChanged({}); });
}

} // namespace

NETPICK_EXPORT int NetpickInterfaceVersion(void) {
    return NETPICK_INTERFACE_VERSION;
}

NETPICK_EXPORT QWidget* GetSelectServerForm(QWidget* owner) {
    if (!serverForm) {
        serverForm = new netpick::TSelectServerForm(owner);
        Link();
    }
    serverForm->NWConnRefBox1Change();
    return serverForm;
}

NETPICK_EXPORT void FreeForms(void) {
    // Deleted here and now: the host unloads the library right after.
    delete serverForm.data();
    delete contextForm.data();
    serverForm.clear();
    contextForm.clear();
}

NETPICK_EXPORT int AcceptData(int* changed, char* reason, int reasonSize) {
    if (changed)
        *changed = 0;
    CopyOut({}, reason, reasonSize);
    if (!contextForm || !serverForm || !serverForm->isNDS())
        return 1;
    const netpick::SaveContextResult result = contextForm->SaveContext();
    if (changed)
        *changed = (result.changedRunningServer ? NETPICK_CHANGED_RUNNING_SERVER : 0) |
                   (result.changedStartupFile ? NETPICK_CHANGED_STARTUP_FILE : 0);
    CopyOut(result.reason, reason, reasonSize);
    return result.complete ? 1 : 0;
}

NETPICK_EXPORT int SelectedServer(char* buffer, int bufferSize) {
    const std::string name = serverForm ? serverForm->serverName().toStdString() : std::string();
    return CopyOut(name, buffer, bufferSize);
}

NETPICK_EXPORT void EnableProceed(NetpickProceedCallback callback, void* context) {
    if (serverForm)
        serverForm->setProceedCallback(callback, context);
}

NETPICK_EXPORT QWidget* GetSelectContextForm(QWidget* owner) {
    if (!contextForm) {
        contextForm = new netpick::TSelectContextForm(owner);
        Link();
    }
    if (serverForm)
        serverForm->NWConnRefBox1Change();
    return contextForm;
}

NETPICK_EXPORT int IsNDS(void) {
    try {
        return serverForm && serverForm->isNDS() ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
