// The main window's part in rights editing and in switching directory sources: the label box, the rights
// page, the users-and-rights window, the source chooser and the "Katalog" drop-down, and the rights kept in
// the NetWare bindery.
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/DirectoryIcons.h"
#include "editor/tavolo/LabelComboBox.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSetingsForm.h"
#include "editor/tavolo/TUsersRightsForm.h"
#include "editor/tavolo/UserSourcePlugins.h"

#include "gui/Cp1250Codec.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace kelmo::editor {

namespace {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void TMainForm::CreateSourceSwitching() {
    plugins = std::make_unique<UserSourcePlugins>(UserSourcePluginFolder());
    plugins->DomainList = [this] { return settingsDlg.ManagedDomainsText().toStdString(); };
    InstallUserSourcePlugins(plugins.get());
    chooser.Probe(BindDatExists());
    sourceForm = new TSetingsForm(chooser, this);
    dialogs.UsersClick = [this] { ChooseUserSource(); };
}

QWidget* TMainForm::CreateRightsPage() {
    RightsPageHost host;
    host.Menu = [this] { return menu.get(); };
    host.RightsInMenuFile = [this] { return rightsInMenuFile; };
    host.CurrentLabel = [this] { return CurrentLabel(); };
    host.RepaintMenuTree = [this] { MenuView->viewport()->update(); };
    host.ObjectRightsChanged = [this](const std::string& name) {
        if (usersRightsForm)
            usersRightsForm->ObjectRightsChanged(name);
    };
    host.MarkModified = [this] { SetModified(true); };
    host.ChooseSource = [this] { UsersSourceClick(); };
    host.SourceEntryChosen = [this](int source) { _I_NWClick(source); };
    rightsPage = new TRightsPage(host);
    RightsPage = rightsPage;
    RightsView = rightsPage->RightsView;
    AllObjectsView = rightsPage->AllObjectsView;
    KatalogBtn = rightsPage->KatalogBtn;
    KatalogMenu = rightsPage->KatalogMenu;
    SourceEntries = rightsPage->SourceEntries;
    return RightsPage;
}

QComboBox* TMainForm::CreateLabelComboBox() {
    labelBox = new TLabelComboBox;
    connect(labelBox, &TLabelComboBox::LabelEdited, this, &TMainForm::LabelComboBoxChange);
    connect(labelBox, &TLabelComboBox::Entered, this, &TMainForm::LabelComboBoxEnter);
    connect(labelBox, &TLabelComboBox::Left, this, &TMainForm::LabelComboBoxExit);
    return labelBox;
}

void TMainForm::ConnectUsersRightsForm() {
    UsersRightsHost host;
    host.Menu = [this] { return menu.get(); };
    host.RightsInMenuFile = [this] { return rightsInMenuFile; };
    host.RefreshRightsIfCurrent = [this](const std::string& label) { RefreshRightsIfCurrent(label); };
    host.MarkModified = [this] { SetModified(true); };
    host.SetMenuChecked = [this](bool shown) { MnuUserRights->setChecked(shown); };
    usersRightsForm->SetHost(host);
    connect(MnuUserRights, &QAction::triggered, this, &TMainForm::MnuUserRightsClick);
    connect(BtnUserRights, &QAction::triggered, this, &TMainForm::MnuUserRightsClick);
    connect(UsersSource1, &QAction::triggered, this, &TMainForm::UsersSourceClick);
}

std::string TMainForm::CurrentLabel() const {
    return gui::toCp1250(LabelComboBox->currentText()).substr(0, menu::MaxLabelLength);
}

void TMainForm::FillRightsList(const std::string& label) {
    rightsPage->FillRightsList(label);
}

void TMainForm::RefreshRightsIfCurrent(const std::string& label) {
    rightsPage->RefreshRightsIfCurrent(label);
}

void TMainForm::ShowLabelOf(const menu::TDosMenuItem* item) {
    rightsPage->ReturnRightsList();
    const QString label = item ? gui::fromCp1250(item->Label) : QString();
    const QSignalBlocker blocker(LabelComboBox);
    LabelComboBox->setCurrentIndex(LabelComboBox->findText(label));
    LabelComboBox->setEditText(label);
    rightsPage->FillRightsList(item ? item->Label : std::string());
}

void TMainForm::LabelComboBoxChange(const QString& text) {
    menu::TDosMenuItem* item = NodeItem(MenuView->currentItem());
    if (!item)
        return;
    const std::string label = gui::toCp1250(text).substr(0, menu::MaxLabelLength);
    {
        WaitCursor wait;
        rightsPage->ReturnRightsList();
        const bool changed = label != item->Label;
        item->Label = label;
        rightsPage->FillRightsList(label);
        // Unlike the design, a new label is an edit of the menu: closing must not lose it.
        if (changed)
            SetModified(true);
    }
    const bool shown = !label.empty();
    rightsPage->SecurityPanel->setVisible(shown);
    PropertiesPageControl->setTabVisible(PropertiesPageControl->indexOf(RightsPage), shown);
    if (shown && PropertiesPageControl->currentWidget() == ItemPage)
        PropertiesPageControl->setCurrentWidget(RightsPage);
    if (!shown && PropertiesPageControl->currentWidget() == RightsPage)
        PropertiesPageControl->setCurrentWidget(ItemPage);
    MenuView->viewport()->update();
}

void TMainForm::LabelComboBoxEnter() {
    PropertiesPageControl->setTabVisible(PropertiesPageControl->indexOf(RightsPage), true);
    rightsPage->SecurityPanel->setVisible(true);
    PropertiesPageControl->setCurrentWidget(RightsPage);
    UpdateCommandStates();
}

void TMainForm::LabelComboBoxExit() {
    if (!menu)
        return;
    QStringList labels;
    for (const std::string& label : menu->GetLabels())
        labels << gui::fromCp1250(label);
    labelBox->SetLabels(labels);
    if (menu::TDosMenuItem* item = NodeItem(MenuView->currentItem())) {
        const QSignalBlocker blocker(LabelComboBox);
        LabelComboBox->setCurrentIndex(LabelComboBox->findText(gui::fromCp1250(item->Label)));
        LabelComboBox->setEditText(gui::fromCp1250(item->Label));
    }
}

void TMainForm::MnuUserRightsClick() {
    usersRightsForm->setVisible(!usersRightsForm->isVisible());
    MnuUserRights->setChecked(usersRightsForm->isVisible());
}

bool TMainForm::ChooseUserSource() {
    if (sourceForm->exec() != QDialog::Accepted || chooser.Choice() == UserSource)
        return false;
    WaitCursor wait;
    ActivateUserSource(chooser.Choice());
    return true;
}

void TMainForm::UsersSourceClick() {
    if (ChooseUserSource())
        ReloadUserDirectory();
    else
        SyncUserSourceControls();
}

void TMainForm::_I_NWClick(int source) {
    if (source == chooser.Choice()) {
        SyncUserSourceControls();
        return;
    }
    sourceForm->SelectSource(source);
    ActivateUserSource(chooser.Choice());
    ReloadUserDirectory();
}

void TMainForm::LoadRightsFromBindery(menu::TMenuFile& file) {
    // Without a NetWare library there is no bindery to read; the menu opens without rights.
    if (BinderyRights.Load)
        BinderyRights.Load(*file.UserLocks, *file.GroupLocks);
}

void TMainForm::StoreRightsInBindery() {
    if (!BinderyRights.Store)
        throw std::runtime_error("the NetWare directory library is not loaded");
    BinderyRights.Store(*menu->UserLocks, *menu->GroupLocks);
}

void TMainForm::HandDirectoryToUsersRights() {
    if (usersRightsForm)
        usersRightsForm->SetUserTree(*AllObjectsView);
}

} // namespace kelmo::editor
