// The main window's menu tree: building it from the model, showing the selected node on the property
// page and committing what the page shows, renaming in place, and showing the model again after a step of
// the history.
#include "editor/core/EditorState.h"
#include "editor/tavolo/LabelComboBox.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TMenuInfoPage.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TUsersRightsForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "menu/TMenuFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>
#include <set>
#include <vector>

namespace kelmo::editor {

using Nodes = MenuTreeNodes;

namespace {

const void* ObjectOf(const QTreeWidgetItem* node) {
    if (const menu::TDosMenuItem* item = Nodes::Item(node))
        return item;
    return Nodes::Menu(node);
}

// What a commit of the node may change: its item or menu, every item below it and the menus they open.
FieldSnapshot SnapshotBelow(QTreeWidgetItem* node, menu::TMenuFile& file) {
    FieldSnapshot snapshot;
    snapshot.Add(Nodes::Menu(node));
    for (QTreeWidgetItemIterator it(node); *it && Nodes::IsWithin(*it, node); ++it) {
        const menu::TDosMenuItem* item = Nodes::Item(*it);
        snapshot.Add(item);
        if (item && (item->Command.Flags & menu::cfSubMenu))
            snapshot.Add(file.FindMenu(item->Command.Text()));
    }
    return snapshot;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Building

void TMainForm::ClearMenuTree() {
    // Whatever the page shows was committed before (or is dropped with the menu).
    shownNode = nullptr;
    Nodes::Clear(MenuView);
}

void TMainForm::RemoveNodesOf(const menu::TDosMenuItem* item) {
    std::vector<QTreeWidgetItem*> found;
    for (QTreeWidgetItemIterator it(MenuView); *it; ++it)
        if (Nodes::Item(*it) == item)
            found.push_back(*it);
    for (QTreeWidgetItem* node : found) {
        if (shownNode && Nodes::IsWithin(shownNode, node))
            shownNode = nullptr;
        Nodes::Remove(node);
    }
}

int TMainForm::NodeImage(const QTreeWidgetItem* node) const {
    if (!node)
        return -1;
    if (Nodes::Kind(node) == Nodes::RootNode)
        return 6;
    const menu::TDosMenuItem* item = Nodes::Item(node);
    if (!item)
        return -1;
    int image = item->Label.empty() ? 0 : 2;
    if ((item->Command.Flags & menu::cfSpecial) && !item->Command.Text().empty())
        image = 4;
    if (image == 2 && menu && !menu->IsLabelGranted(item->Label))
        image = 5;
    return image;
}

void TMainForm::BuildMenuTree() {
    if (!menu)
        return;
    depthWarningShown = false;
    MenuView->setUpdatesEnabled(false);
    ClearMenuTree();
    QTreeWidgetItem* root =
        Nodes::NewRoot(fileName.isEmpty() ? QString("VELDAR.MNU") : QFileInfo(fileName).fileName().toUpper());

    std::vector<menu::TDosMenu*> tops;
    if (menu->Count() > 0)
        tops.push_back(&menu->Menu(0));
    if (menu->ButtonBar)
        tops.push_back(menu->ButtonBar.get());
    for (menu::TDosMenu* top : tops)
        AddMenuNodesOf(Nodes::AddMenu(root, top), top);
    MenuView->addTopLevelItem(root);
    MenuView->setUpdatesEnabled(true);

    QStringList labels;
    for (const std::string& label : menu->GetLabels())
        labels << gui::fromCp1250(label);
    labelBox->SetLabels(labels);
    LabelComboBox->setCurrentIndex(-1);
    MenuView->setCurrentItem(root);
    root->setExpanded(true);
}

void TMainForm::AddMenuNodesOf(QTreeWidgetItem* node, menu::TDosMenu* dosMenu) {
    if (menu)
        Nodes::AddMenuNodes(node, dosMenu, *menu, [this] { WarnTooDeep(); });
}

void TMainForm::WarnTooDeep() {
    // Once per tree: a menu that opens itself from several items reaches the limit on every branch.
    if (depthWarningShown)
        return;
    depthWarningShown = true;
    Ask(gui::PromptKind::Warning, QString::fromUtf8("Zbyt dużo poziomów menu !\nlub zapętlone menu !"),
        gui::PromptButton::Ignore);
}

QTreeWidgetItem* TMainForm::TopmostVisibleNode() const {
    return MenuView->itemAt(QPoint(1, 1));
}

// ---------------------------------------------------------------------------------------------------------
// The history's view of the tree

NodePath TMainForm::PathOf(const QTreeWidgetItem* node) const {
    NodePath path;
    for (const QTreeWidgetItem* up = node; up && up->parent(); up = up->parent())
        path.insert(path.begin(), ObjectOf(up));
    return path;
}

void TMainForm::Record(const QString& text, MenuChange change, const NodePath& before, const NodePath& after,
                       const void* mergeKey) {
    if (change.Empty())
        return;
    history->push(
        new MenuEditCommand(static_cast<MenuHistoryTarget&>(*this), text, std::move(change), before, after, mergeKey));
}

void TMainForm::HistoryStepDone(const NodePath& select) {
    // The tree is built again from the model, open where it was open, on the page that was active.
    std::set<NodePath> expanded;
    for (const QTreeWidgetItem* node : MenuView->ExpandedNodes())
        expanded.insert(PathOf(node));
    QWidget* page = PropertiesPageControl->currentWidget();
    const bool warned = depthWarningShown;
    depthWarningShown = true;
    RefreshMenuFileDirectory();
    BuildMenuTree();
    depthWarningShown = warned;
    QTreeWidgetItem* target = MenuView->topLevelItem(0);
    std::size_t matched = 0;
    std::vector<QTreeWidgetItem*> toOpen;
    for (QTreeWidgetItemIterator it(MenuView); *it; ++it) {
        const NodePath path = PathOf(*it);
        if ((*it)->childCount() > 0 && expanded.count(path) > 0)
            toOpen.push_back(*it);
        // The node of the path, or the deepest node on its way when it is gone.
        if (path.size() > matched && path.size() <= select.size() &&
            std::equal(path.begin(), path.end(), select.begin())) {
            target = *it;
            matched = path.size();
        }
    }
    for (QTreeWidgetItem* up = target ? target->parent() : nullptr; up; up = up->parent())
        toOpen.push_back(up);
    // At once: opened one by one, a large menu opened with "Rozwiń ..." took minutes to show again.
    MenuView->ExpandNodes(toOpen);
    MenuView->setCurrentItem(target);
    if (target)
        MenuView->scrollToItem(target);
    if (page != infoPage && PropertiesPageControl->isTabVisible(PropertiesPageControl->indexOf(page)) &&
        (page != BatchPage || BatchPage->OpenFile()))
        ActivatePage(page);
    HandDirectoryToUsersRights();
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and committing the selected node

void TMainForm::ShowNode(QTreeWidgetItem* node) {
    MenuViewChange(node);
}

void TMainForm::MenuViewCurrentChanged(QTreeWidgetItem* current) {
    if (restoringSelection)
        return;
    if (shownNode && current != shownNode && !BatchPage->MayLeave()) {
        auto putBack = [this] {
            if (!shownNode)
                return;
            const bool was = restoringSelection;
            restoringSelection = true;
            MenuView->setCurrentItem(shownNode);
            restoringSelection = was;
        };
        putBack();
        // Once more when the view has ended the event that moved it: a click goes on to select what it hit.
        QTimer::singleShot(0, this, putBack);
        return;
    }
    MenuViewChanging(shownNode);
    MenuViewChange(current);
}

void TMainForm::MenuViewChange(QTreeWidgetItem* node) {
    shownNode = node;
    if (!node) {
        UpdateCommandStates();
        return;
    }
    const menu::TDosMenuItem* item = Nodes::Item(node);
    if (Nodes::Kind(node) == Nodes::RootNode || !(item || Nodes::Menu(node))) {
        ShowMenuInfo();
        LabelCaption->setVisible(false);
        LabelComboBox->setVisible(false);
        ItemPage->SetPanelShown(false);
        ShowTab(infoPage, true);
        ActivatePage(infoPage);
        ShowTab(ItemPage, false);
        ShowTab(rightsPage, false);
    } else {
        ShowTab(ItemPage, true);
        if (PropertiesPageControl->currentWidget() == infoPage)
            ActivatePage(ItemPage);
        ShowTab(infoPage, false);
        ItemPage->SetPanelShown(true);
        ItemPage->ShowNode(node);
        const bool special = item && (item->Command.Flags & menu::cfSpecial);
        const bool labelShown = item && !special && Nodes::Level(node) > 1;
        LabelCaption->setVisible(labelShown);
        LabelComboBox->setVisible(labelShown);
        const QString label = item ? gui::fromCp1250(item->Label) : QString();
        ShowLabelOf(item);
        rightsPage->ShowSecurityPanel(!label.isEmpty());
        ShowTab(rightsPage, !label.isEmpty());
    }
    UpdateBatchPage();
    if (PropertiesPageControl->currentWidget() == BatchPage && !BatchPage->OpenFile())
        ActivatePage(ItemPage);
    UpdateCommandStates();
}

void TMainForm::MenuViewChanging(QTreeWidgetItem* node) {
    CommitNode(node, {});
}

void TMainForm::CommitNode(QTreeWidgetItem* node, const QString& stepText) {
    // Only the node the page shows has edits to write.
    if (!node || node != shownNode || !menu || Nodes::Kind(node) == Nodes::RootNode)
        return;
    const FieldSnapshot before = SnapshotBelow(node, *menu);
    // The label box belongs to rights editing; while it is not offered, the label stays as it is.
    menu::TDosMenuItem* item = Nodes::Item(node);
    bool changed = false;
    if (item && LabelComboBox->isEnabled() && !LabelComboBox->isHidden() && item->Label != CurrentLabel()) {
        item->Label = CurrentLabel();
        changed = true;
    }
    // A commit that only tidies the flags (cfPDir set, cfCmd dropped) is no change of the menu.
    changed = ItemPage->CommitNode(node, *menu) || changed;
    if (!changed)
        return;
    MenuChange change;
    change.FieldsEdited(before);
    const NodePath path = PathOf(node);
    const bool menuWide = !item || (item->Command.Flags & menu::cfSubMenu);
    const QString text =
        !stepText.isEmpty() ? stepText : QString::fromUtf8(menuWide ? "Zmiana opcji menu" : "Zmiana pozycji");
    Record(text, std::move(change), path, path);
}

bool TMainForm::MenuViewEditing(const QTreeWidgetItem* node) const {
    if (!node || Nodes::Kind(node) == Nodes::RootNode)
        return false;
    if (const menu::TDosMenuItem* item = Nodes::Item(node))
        return !(item->Command.Flags & menu::cfSpecial);
    return node == TopmostVisibleNode();
}

void TMainForm::StartRename(QTreeWidgetItem* node) {
    renaming = true;
    MenuView->editItem(node);
}

void TMainForm::MenuViewEdited(QTreeWidgetItem* node) {
    if (!node || node != shownNode || !menu)
        return;
    CommitNode(node, QString::fromUtf8("Zmiana nazwy"));
    MenuView->viewport()->update();
}

void TMainForm::BtnAcceptClick() {
    // The command committed the page before it ran.
    MenuView->viewport()->update();
}

void TMainForm::BtnUndoClick() {
    QTreeWidgetItem* node = MenuView->currentItem();
    TItemPage::RestoreNodeText(node);
    MenuViewChange(node);
}

void TMainForm::I_KeyChange(int index) {
    TItemPage::ApplyHotKey(shownNode, index);
}

void TMainForm::I_CmdChange() {
    UpdateBatchPage();
}

void TMainForm::UpdateBatchPage() {
    const bool panelShown = menu && shownNode && ItemPage->PanelShown() && !ItemPage->IsMenuWide();
    const bool offered = BatchPage->FollowCommand(
        panelShown ? ItemPage->CommandText() : QString(), ItemPage->WorkDirText(), settingsDlg.SearchOnPathChecked(),
        settingsDlg.BatSearchPathText(), settingsDlg.NewBatchPathText(), ItemPage->ShownCodePage());
    ShowTab(BatchPage, offered);
}

void TMainForm::ShowMenuInfo() {
    infoPage->Show(fileName, QString::fromUtf8(UserSourceInfoName(UserSource)), menu.get(),
                   rightsPage->DirectoryNodeCount());
}

} // namespace kelmo::editor
