#pragma once
// The installer's side of libnetpick.so.1: loads it by absolute path on first use, checks its interface
// version and every operation, and answers the designed defaults (no panel, "", false) when it or any
// operation is missing. Releasing takes the panels out of their pages before the library frees them,
// and unloads the library only after that.

#include "netpick/NetpickApi.h"

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kelmo::install {

class NetpickLibrary {
public:
    // path must be absolute; anything else is never loaded.
    explicit NetpickLibrary(QString path);
    ~NetpickLibrary();
    NetpickLibrary(const NetpickLibrary&) = delete;
    NetpickLibrary& operator=(const NetpickLibrary&) = delete;

    // The suite's own copy: <library folder>/libnetpick.so.1.
    static QString DefaultPath();

    // Loads on the first call; false when the library cannot be used (the reason in errorString()).
    bool load();
    bool isLoaded() const { return loaded; }
    QString errorString() const { return error; }

    QWidget* GetSelectServerForm();
    QWidget* GetSelectContextForm();
    bool AcceptData(int* changed = nullptr, QString* reason = nullptr);
    QString SelectedServer();
    void EnableProceed(NetpickProceedCallback callback, void* context);
    bool IsNDS();
    void FreeForms();
    // Runs the server panel's update (its invokable UpdateForm) when the host shows the panel's page.
    void UpdateServerForm();
    // The bindery context the context panel would write (its property "contexts"); empty without the panel.
    QString ChosenContexts() const;

    // Hides the panels, takes them out of their pages, frees them and unloads the library; the next
    // call loads it again.
    void release();

private:
    void forget();

    QString path;
    QLibrary library;
    bool tried = false;
    bool loaded = false;
    QString error;
    QPointer<QWidget> serverPanel;
    QPointer<QWidget> contextPanel;

    GetSelectServerFormFn getSelectServerForm = nullptr;
    FreeFormsFn freeForms = nullptr;
    AcceptDataFn acceptData = nullptr;
    SelectedServerFn selectedServer = nullptr;
    EnableProceedFn enableProceed = nullptr;
    GetSelectContextFormFn getSelectContextForm = nullptr;
    IsNDSFn isNDS = nullptr;
};

} // namespace kelmo::install
