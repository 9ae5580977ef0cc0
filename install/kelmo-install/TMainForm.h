#pragma once
// The installer's wizard: the NetWare server page (4) and, on an NDS server, the bindery-context page (6)
// with the panels of libnetpick, then welcome (5), licence (20), readme (30), setup type (40), components
// (50, custom setups only), program folder (60), the copying and the result pages. The bindery context
// is written only when the installation commits, so cancelling changes nothing on the server.

#include "install/engine/InstallPlan.h"
#include "install/engine/Installer.h"
#include "install/kelmo-install/NetpickLibrary.h"

#include <QWizard>
#include <optional>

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
    // desktop: the desktop folders of the plan's scope; netpickPath: the library to load
    // (NetpickLibrary::DefaultPath() in the program).
    TMainForm(InstallPlan plan, SettingsStore& settings, DesktopFolders desktop, const QString& netpickPath,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    NetpickLibrary& netpick() { return library; }
    InstallPlan& plan() { return installPlan; }
    SettingsStore& settings() { return store; }
    const DesktopFolders& desktop() const { return desktopFolders; }
    // The server chosen on the server page; empty at start, without the library and for a local installation.
    QString selectedServerName() const { return SelectedServerName; }
    // What the copying page ended with.
    const InstallResult& installResult() const { return result; }
    // The last answer of libnetpick's proceed callback.
    bool mayProceed() const { return proceed; }

    // Leaving the server page: the chosen server (empty: none) and every server destination rewritten for it.
    void ChooseServer(const QString& name);
    // Leaving the context page: its contexts are written when the installation commits.
    void ChooseContext(bool chosen) { contextChosen = chosen; }
    // The copying page runs the installation between these two.
    void BeginCopying();
    void EndCopying(InstallResult outcome);
    // Set by a confirmed Cancel while copying: the installation stops and rolls back.
    bool CancelRequested() const { return cancelRequested; }
    // The installation's commit step: writes the chosen bindery context (throws InstallError) and answers
    // what it was and became.
    std::optional<ManifestBinderyContext> CommitServerChanges();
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
    DesktopFolders desktopFolders;
    NetpickLibrary library;
    QString SelectedServerName;
    bool contextChosen = false;
    InstallResult result;
    bool cancelRequested = false;
    bool copying = false;
    bool proceed = false;
};

} // namespace kelmo::install
