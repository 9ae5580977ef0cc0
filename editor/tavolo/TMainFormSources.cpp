// The main window's directory sources: the plug-ins, the source chooser, the "Katalog" drop-down and
// filling the directory again after a switch.
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSetingsForm.h"
#include "editor/tavolo/UserSourcePlugins.h"

#include "gui/WaitCursor.h"
#include "menu/TMenuFile.h"

#include <QTreeWidget>

namespace kelmo::editor {

// Builds the plug-ins over the source folder; their callbacks read the managed domains and the
// bindery server each time they are called, so later changes in the settings reach them. The
// chooser is probed before the form that is built on it, and the dialogs' users click is routed to
// ChooseUserSource.
void TMainForm::CreateSourceSwitching() {
    plugins = std::make_unique<UserSourcePlugins>(UserSourcePluginFolder());
    plugins->DomainList = [this] { return settingsDlg.ManagedDomainsText().toStdString(); };
    plugins->BinderyServer = [] { return TSetingsForm::ChosenBinderyServer().toStdString(); };
    InstallUserSourcePlugins(plugins.get());
    chooser.Probe(BindDatExists());
    sourceForm = new TSetingsForm(chooser, this);
    dialogs.UsersClick = [this] { ChooseUserSource(); };
}

// Returns true only when a source was activated: a different source, or the bindery source with a
// different server. Returns false when the form is cancelled or nothing changed. The server is
// read before Run because the form may change it.
bool TMainForm::ChooseUserSource() {
    const QString server = TSetingsForm::ChosenBinderyServer();
    if (!sourceForm->Run())
        return false;
    // Another server of the bindery source is another directory, as another source is.
    const bool serverChanged = UserSource == SourceBindery && TSetingsForm::ChosenBinderyServer() != server;
    if (chooser.Choice() == UserSource && !serverChanged)
        return false;
    const gui::WaitCursor wait;
    ActivateUserSource(chooser.Choice());
    return true;
}

// After a cancelled or unchanged choice, the controls are set back to the active source, since the
// form may have left them showing another one.
void TMainForm::UsersSourceClick() {
    if (ChooseUserSource())
        ReloadUserDirectory();
    else
        SyncUserSourceControls();
}

// Choosing the source that is already active only syncs the controls. Any other source is selected
// in the form, activated and reloaded without showing the dialog.
void TMainForm::_I_NWClick(int source) {
    if (source == chooser.Choice()) {
        SyncUserSourceControls();
        return;
    }
    sourceForm->SelectSource(source);
    ActivateUserSource(chooser.Choice());
    ReloadUserDirectory();
}

void TMainForm::SyncUserSourceControls() {
    rightsPage->SyncSourceControls(chooser);
}

// The controls are synced even with no menu loaded. The rights list is filled anew and the
// directory handed on before the current node is shown again, so its pages see the new directory.
void TMainForm::ReloadUserDirectory() {
    const gui::WaitCursor wait;
    SyncUserSourceControls();
    if (!menu)
        return;
    rightsPage->Clear();
    rightsPage->FillRightsList("+");
    HandDirectoryToUsersRights();
    MenuViewChange(MenuView->currentItem());
}

// Acts only while the menu file itself is the user source.
void TMainForm::RefreshMenuFileDirectory() {
    if (UserSource != SourceMenuFile || !menu)
        return;
    rightsPage->Clear();
    rightsPage->FillDirectoryTree(menu.get());
}

} // namespace kelmo::editor
