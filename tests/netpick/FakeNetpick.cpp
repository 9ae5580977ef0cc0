// Libraries that look like libnetpick but must be refused: another interface version, or an operation
// missing. Their panels would be plain widgets; the host must never ask for one.
#include "netpick/NetpickApi.h"

#include <QWidget>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int NetpickInterfaceVersion(void) {
    return FAKE_INTERFACE_VERSION;
}
FAKE_EXPORT QWidget* GetSelectServerForm(QWidget* owner) {
    return new QWidget(owner);
}
FAKE_EXPORT void FreeForms(void) {}
FAKE_EXPORT int AcceptData(int*, char*, int) {
    return 1;
}
FAKE_EXPORT int SelectedServer(char* buffer, int size) {
    if (buffer && size > 3) {
        buffer[0] = 'F';
        buffer[1] = 'S';
        buffer[2] = '1';
        buffer[3] = 0;
    }
    return 3;
}
FAKE_EXPORT void EnableProceed(NetpickProceedCallback, void*) {}
#ifndef FAKE_WITHOUT_CONTEXT_FORM
FAKE_EXPORT QWidget* GetSelectContextForm(QWidget* owner) {
    return new QWidget(owner);
}
#endif
FAKE_EXPORT int IsNDS(void) {
    return 1;
}
