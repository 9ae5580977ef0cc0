#pragma once
// The installer's wizard: the NetWare server page (4) and, on an NDS server, the bindery-context page (6)
// with the panels of libnetpick, then welcome (5), licence (20), readme (30), setup type (40), components
// (50, custom setups only), program folder (60), the copying and the result pages. The bindery context
// is written only when the installation commits, so cancelling changes nothing on the server.

#include "install/engine/InstallPlan.h"
#include "install/engine/Installer.h"
#include "install/kelmo-install/NetpickLibrary.h"

#include <QPointer>
#include <QWizard>
#include <memory>

namespace kelmo::install {

enum PageId {
    ServerPageId = 4,
    WelcomePageId = 5,
    ContextPageId = 6,
    LicensePageId = 20,
    ReadmePageId = 30,
    SetupTypePageId = 40,
    ComponentsPageId = 50,
    FolderPageId = 60,
    CopyPageId = 70,
    GoodInstallPageId = 80,
    BadInstallPageId = 90,
};

class TMainForm : public QWizard {
    Q_OBJECT
public:
    // netpickPath: the library to load (NetpickLibrary::DefaultPath() in the program).
    TMainForm(InstallPlan plan, SettingsStore& settings, const QString& netpickPath, QWidget* parent = nullptr);
    ~TMainForm() override;

    NetpickLibrary& netpick() { return library; }
    InstallPlan& plan() { return installPlan; }
    SettingsStore& settings() { return store; }

    // The server chosen on the server page; empty at start and without the library.
    QString SelectedServerName;
    // The user confirmed the contexts on page 6 (they are written when the installation commits).
    bool contextChosen = false;
    // What the copying page ended with.
    InstallResult result;
    // Set by Cancel while copying: the installation stops and rolls back.
    bool cancelRequested = false;
    bool copying = false;
    // The last answer of libnetpick's proceed callback.
    bool mayProceed = false;

    // Rewrites every server destination for SelectedServerName.
    void RewriteServerPaths();
    // The installation's commit step: writes the chosen bindery context (throws InstallError).
    void CommitServerChanges();
    // Releases libnetpick (panels out of their pages first); errors are shown as "Exception: ...".
    void ReleaseNetpick();

    void reject() override;
    void done(int result) override;

signals:
    void proceedChanged();

private:
    static void ProceedCallback(void* context, int mayProceed);

    InstallPlan installPlan;
    SettingsStore& store;
    NetpickLibrary library;
};

// The page of a wizard that holds a libnetpick panel.
class TNetpickPage : public QWizardPage {
    Q_OBJECT
public:
    TNetpickPage(TMainForm& wizard, const QString& caption, const QString& text);
    ~TNetpickPage() override;

protected:
    // Puts a panel into the page's frame, filling it.
    void Embed(QWidget* form);

    TMainForm& mainForm;
    QWidget* panel = nullptr;
    QPointer<QWidget> embedded;
};

class TSelectServerPage : public TNetpickPage {
    Q_OBJECT
public:
    explicit TSelectServerPage(TMainForm& wizard);
    bool isComplete() const override;
    bool validatePage() override;
    void initializePage() override;

    QWidget* notice = nullptr;
};

class TSelectContextPage : public TNetpickPage {
    Q_OBJECT
public:
    explicit TSelectContextPage(TMainForm& wizard);
    bool isComplete() const override;
    bool validatePage() override;
};

} // namespace kelmo::install
