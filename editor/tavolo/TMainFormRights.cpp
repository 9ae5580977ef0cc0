// The main window's part in rights editing: the label box, the rights page and the users-and-rights window.
// Every change of the rights lists is a step of the window's history.
#include "editor/tavolo/LabelComboBox.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TUsersRightsForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/WaitCursor.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QTabWidget>
#include <QTreeWidget>

namespace kelmo::editor {

using Nodes = MenuTreeNodes;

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
    host.ChangeRights = [this](const QString& text, const std::function<void()>& change) {
        ChangeRights(text, change);
    };
    host.ChooseSource = [this] { RunCommand([this] { UsersSourceClick(); }); };
    host.SourceEntryChosen = [this](int source) { RunCommand([this, source] { _I_NWClick(source); }); };
    rightsPage = new TRightsPage(host);
    return rightsPage;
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
    host.RefreshRightsIfCurrent = [this](const std::string& label) { rightsPage->RefreshRightsIfCurrent(label); };
    host.ChangeRights = [this](const QString& text, const std::function<void()>& change) {
        ChangeRights(text, change);
    };
    host.SetMenuChecked = [this](bool shown) { MnuUserRights->setChecked(shown); };
    usersRightsForm->SetHost(host);
}

void TMainForm::ChangeRights(const QString& text, const std::function<void()>& change) {
    if (!menu) {
        change();
        return;
    }
    const menu::TMenuLocks users = *menu->UserLocks;
    const menu::TMenuLocks groups = *menu->GroupLocks;
    change();
    MenuChange recorded;
    recorded.RightsEdited(*menu, users, groups);
    const NodePath path = PathOf(MenuView->currentItem());
    Record(text, std::move(recorded), path, path);
}

std::string TMainForm::CurrentLabel() const {
    return gui::toCp1250(LabelComboBox->currentText()).substr(0, menu::MaxLabelLength);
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
    QTreeWidgetItem* node = MenuView->currentItem();
    menu::TDosMenuItem* item = Nodes::Item(node);
    if (!item)
        return;
    const std::string label = gui::toCp1250(text).substr(0, menu::MaxLabelLength);
    {
        const gui::WaitCursor wait;
        rightsPage->ReturnRightsList();
        FieldSnapshot before;
        before.Add(item);
        item->Label = label;
        rightsPage->FillRightsList(label);
        // A new label is an edit of the menu: closing must not lose it. What is typed
        // into the box for one item is one step of the history.
        MenuChange change;
        change.FieldsEdited(before);
        const NodePath path = PathOf(node);
        Record(QString::fromUtf8("Zmiana uprawnienia pozycji"), std::move(change), path, path, item);
    }
    const bool shown = !label.empty();
    rightsPage->ShowSecurityPanel(shown);
    if (shown) {
        ShowTab(rightsPage, true);
        if (PropertiesPageControl->currentWidget() == ItemPage)
            ActivatePage(rightsPage);
    } else {
        // Without a label the rights page goes, and "Właściwości" takes its place.
        ShowTab(rightsPage, false);
    }
    MenuView->viewport()->update();
}

void TMainForm::LabelComboBoxEnter() {
    ShowTab(rightsPage, true);
    rightsPage->ShowSecurityPanel(true);
    ActivatePage(rightsPage);
    UpdateCommandStates();
}

void TMainForm::LabelComboBoxExit() {
    if (!menu)
        return;
    QStringList labels;
    for (const std::string& label : menu->GetLabels())
        labels << gui::fromCp1250(label);
    labelBox->SetLabels(labels);
    if (menu::TDosMenuItem* item = Nodes::Item(MenuView->currentItem())) {
        const QSignalBlocker blocker(LabelComboBox);
        LabelComboBox->setCurrentIndex(LabelComboBox->findText(gui::fromCp1250(item->Label)));
        LabelComboBox->setEditText(gui::fromCp1250(item->Label));
    }
}

void TMainForm::MnuUserRightsClick() {
    // The entry shows the window (and brings it to the front); closing it is the window's own business.
    if (usersTreeStale)
        GiveUsersRightsTheDirectory();
    usersRightsForm->ShowBeside(*this);
    usersRightsForm->raise();
    usersRightsForm->activateWindow();
    MnuUserRights->setChecked(true);
}

void TMainForm::HandDirectoryToUsersRights() {
    // Copying the directory costs as much as building it: a hidden window is given it as it opens.
    if (!usersRightsForm)
        return;
    if (usersRightsForm->isVisible())
        GiveUsersRightsTheDirectory();
    else
        usersTreeStale = true;
}

void TMainForm::GiveUsersRightsTheDirectory() {
    usersRightsForm->SetUserTree(rightsPage->Directory());
    usersTreeStale = false;
}

} // namespace kelmo::editor
