#include "editor/tavolo/TMenuCommands.h"

#include "editor/core/CommandStates.h"
#include "editor/core/MenuEditing.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMainForm.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace kelmo::editor {

using Nodes = MenuTreeNodes;

TMenuCommands::TMenuCommands(TMainForm& mainForm) : form(mainForm) {
    ConnectActions();
}

void TMenuCommands::ConnectActions() {
    const std::pair<QAction*, std::function<void()>> handlers[] = {
        {form.Nowakomenda1, [this] { Nowakomenda1Click(); }},
        {form.AddBtn, [this] { Nowakomenda1Click(); }},
        {form.Nowemenu1, [this] { Nowemenu1Click(); }},
        {form.AddBtnMenu, [this] { Nowemenu1Click(); }},
        {form.Skasuj1, [this] { Skasuj1Click(); }},
        {form.DelBtn, [this] { Skasuj1Click(); }},
        {form.Wytnij1, [this] { Wytnij1Click(); }},
        {form.Kopiuj1, [this] { Kopiuj1Click(); }},
        {form.Wklej1, [this] { Wklej1Click(); }},
        {form.Cofnij1, [this] { Cofnij1Click(); }},
        {form.Poprawiaj1, [this] { Poprawiaj1Click(); }},
        {form.Rozwiwszystkie1, [this] { Rozwiwszystkie1Click(); }},
        {form.Zwiwszystkie1, [this] { Zwiwszystkie1Click(); }},
    };
    for (const auto& [action, handler] : handlers)
        QObject::connect(action, &QAction::triggered, &form, handler);
}

void TMenuCommands::UpdateCommandStates() {
    const menu::TMenuFile* file = form.CurrentMenu();
    QTreeWidgetItem* node = form.MenuView->currentItem();
    const menu::TDosMenuItem* item = Nodes::Item(node);
    const menu::TDosMenu* buttonBar = file ? file->ButtonBar.get() : nullptr;
    QTabWidget* pages = form.PropertiesPageControl;
    CommandContext context;
    context.menuLoaded = file != nullptr;
    context.modified = form.IsModified();
    context.clipboardHoldsItem = clipboard != nullptr;
    context.clipboardHoldsSubmenu = clipboard && (clipboard->Command.Flags & menu::cfSubMenu);
    context.nodeSelected = node != nullptr;
    context.holdsItem = item != nullptr;
    context.specialItem = item && (item->Command.Flags & menu::cfSpecial);
    context.level = Nodes::Level(node);
    context.ancestors = context.level;
    context.inButtonBar = item && Nodes::InMenu(node, buttonBar);
    context.isButtonBarNode = node && buttonBar && Nodes::Menu(node) == buttonBar;
    // The root is never renamed, even when it is the topmost node.
    context.topmostVisible = node && node == form.TopmostVisibleNode() && Nodes::Kind(node) != Nodes::RootNode;
    context.menuShown = file && !form.ItemPanel->isHidden() && Nodes::Kind(node) != Nodes::RootNode;
    context.itemPageTabVisible = pages->isTabVisible(pages->indexOf(form.ItemPage));
    context.itemPageActive = pages->currentWidget() == form.ItemPage;

    const std::array<bool, CommandCount> enabled = EnabledCommands(context);
    const std::pair<Command, std::vector<QAction*>> targets[] = {
        {Command::Delete, {form.Skasuj1, form.DelBtn}},
        {Command::Cut, {form.Wytnij1}},
        {Command::Copy, {form.Kopiuj1}},
        {Command::Paste, {form.Wklej1}},
        {Command::Undo, {form.Cofnij1}},
        {Command::InsertCommand, {form.Nowakomenda1, form.AddBtn}},
        {Command::InsertMenu, {form.Nowemenu1, form.AddBtnMenu}},
        {Command::Rename, {form.Poprawiaj1}},
        {Command::UserRights, {form.BtnUserRights, form.MnuUserRights}},
        {Command::Save, {form.BtnSave}},
        {Command::AcceptUndo, {form.BtnAccept, form.BtnUndo}},
        {Command::SaveAs, {form.Zapiszjako1}},
    };
    for (const auto& [command, actions] : targets)
        for (QAction* action : actions)
            action->setEnabled(enabled[static_cast<std::size_t>(command)]);
    if (form.WindowActive())
        form.InsertMenu->setEnabled(enabled[static_cast<std::size_t>(Command::InsertCommand)]);
    form.Rozwiwszystkie1->setEnabled(file != nullptr);
    form.Zwiwszystkie1->setEnabled(file != nullptr);
    // "Zapisz" of the Plik menu stays disabled (saving is done with BtnSave or "Zapisz jako..."); find and the
    // execution history have no function.
    for (QAction* action : {form.Zachowaj1, form.Znajdz1, form.Historie1})
        action->setEnabled(false);
    // Source switching is enabled by its own rules once the directory sources are part of the window.
    form.UsersSource1->setEnabled(false);
}

TMenuCommands::~TMenuCommands() = default;

void TMenuCommands::ClearClipboard() {
    clipboard.reset();
}

bool TMenuCommands::BatchEditorFocused() const {
    return form.BatchPage->Editor->hasFocus();
}

bool TMenuCommands::InsertionTarget(Target& target) const {
    menu::TMenuFile* file = form.CurrentMenu();
    QTreeWidgetItem* selected = form.MenuView->currentItem();
    if (!file || !selected)
        return false;
    target.selected = selected;
    if (menu::TDosMenuItem* item = Nodes::Item(selected)) {
        target.menu = Nodes::HolderMenu(selected);
        target.anchor = item;
    } else if (menu::TDosMenu* menu = Nodes::Menu(selected)) {
        target.menu = menu;
        target.menuNodeSelected = true;
    }
    return target.menu != nullptr;
}

QTreeWidgetItem* TMenuCommands::Insert(const Target& target, std::unique_ptr<menu::TDosMenuItem> item, int stateImage) {
    const std::size_t position = InsertPosition(*target.menu, target.anchor);
    menu::TDosMenuItem* raw = item.get();
    std::string name = item->Title;
    target.menu->Insert(position, std::move(name), std::move(item));

    // The node goes where the model put the item: before the anchor, or first after the start and exit
    // nodes (which stand for items outside the list).
    QTreeWidgetItem* parent = target.menuNodeSelected ? target.selected : target.selected->parent();
    QTreeWidgetItem* before = nullptr;
    if (position > 0) {
        before = target.selected;
    } else {
        const int start = target.menuNodeSelected ? 0 : parent->indexOfChild(target.selected);
        for (int i = start; i < parent->childCount() && !before; ++i) {
            const menu::TDosMenuItem* sibling = Nodes::Item(parent->child(i));
            if (!sibling || !(sibling->Command.Flags & menu::cfSpecial))
                before = parent->child(i);
        }
    }
    QTreeWidgetItem* node = Nodes::AddItem(parent, raw, stateImage, before);
    parent->setExpanded(true);
    return node;
}

QTreeWidgetItem* TMenuCommands::Nowakomenda1Click(bool fromUser) {
    Target target;
    if (!InsertionTarget(target))
        return nullptr;
    const bool buttonBar = target.menu == form.CurrentMenu()->ButtonBar.get();
    QTreeWidgetItem* node = Insert(target, NewCommandItem(buttonBar), 3);
    form.MenuView->setCurrentItem(node);
    form.PropertiesPageControl->setCurrentWidget(form.ItemPage);
    if (fromUser)
        form.StartRename(node);
    form.SetModified(true);
    return node;
}

QTreeWidgetItem* TMenuCommands::Nowemenu1Click(bool fromUser) {
    Target target;
    if (!InsertionTarget(target) || !target.anchor)
        return nullptr;
    menu::TDosMenu& created = AddNewMenu(*form.CurrentMenu());
    QTreeWidgetItem* node = Insert(target, NewSubmenuItem(created), 1);
    Nodes::AddItem(node, created.StartItem.get(), -1);
    Nodes::AddItem(node, created.ExitItem.get(), -1);
    Nodes::AddItem(node, &created.Item(0), 3);
    form.MenuView->setCurrentItem(node);
    form.PropertiesPageControl->setCurrentWidget(form.ItemPage);
    if (fromUser)
        form.StartRename(node);
    form.SetModified(true);
    return node;
}

bool TMenuCommands::Skasuj1Click() {
    QTreeWidgetItem* node = form.MenuView->currentItem();
    menu::TDosMenuItem* item = Nodes::Item(node);
    if (!item)
        return false;
    menu::TDosMenu* holder = Nodes::HolderMenu(node);
    const int index = holder ? holder->IndexOfItem(item) : -1;
    if (index < 0) {
        gui::showError(QString::fromUtf8("Nie można skasować pozycji !\r") + gui::fromCp1250(item->Title));
        return false;
    }
    // Every node of the item goes (a menu opened from two places shows its items twice), then the item.
    form.RemoveNodesOf(item);
    holder->Delete(static_cast<std::size_t>(index));
    form.SetModified(true);
    return true;
}

void TMenuCommands::Kopiuj1Click() {
    if (BatchEditorFocused()) {
        form.BatchPage->Editor->copy();
        return;
    }
    QTreeWidgetItem* node = form.MenuView->currentItem();
    const menu::TDosMenuItem* item = Nodes::Item(node);
    if (!item || clipboard)
        return;
    form.MenuViewChanging(node);
    clipboard = ClipboardCopy(*item);
    form.UpdateCommandStates();
}

void TMenuCommands::Wytnij1Click() {
    if (BatchEditorFocused()) {
        form.BatchPage->Editor->cut();
        return;
    }
    if (clipboard || !Nodes::Item(form.MenuView->currentItem()))
        return;
    Kopiuj1Click();
    if (!Skasuj1Click())
        clipboard.reset(); // nothing was cut
    form.UpdateCommandStates();
}

void TMenuCommands::Wklej1Click() {
    if (BatchEditorFocused()) {
        form.BatchPage->Editor->paste();
        return;
    }
    Target target;
    // Without a place to paste to, the clipboard keeps its item: a cut item is not lost.
    if (!clipboard || !InsertionTarget(target))
        return;
    menu::TMenuFile& file = *form.CurrentMenu();
    const bool submenu = clipboard->Command.Flags & menu::cfSubMenu;
    if (submenu && target.menu == file.ButtonBar.get())
        return;
    form.MenuView->setUpdatesEnabled(false);
    QTreeWidgetItem* node = Nowakomenda1Click(false);
    menu::TDosMenuItem* pasted = Nodes::Item(node);
    menu::TDosMenu* opened = SubmenuForPaste(file, *clipboard);
    AssignPasted(*pasted, *clipboard, opened);
    if (menu::TDosMenu* holder = Nodes::HolderMenu(node); holder && holder->IndexOfItem(pasted) >= 0)
        holder->SetStrings(static_cast<std::size_t>(holder->IndexOfItem(pasted)), pasted->Title);
    node->setData(0, Nodes::StateImageRole, opened ? 1 : 3);
    if (opened)
        form.AddMenuNodes(node, opened);
    node->setText(0, gui::fromCp1250(clipboard->Title));
    form.MenuView->setUpdatesEnabled(true);
    form.MenuViewChange(node);
    clipboard.reset();
    form.UpdateCommandStates();
}

void TMenuCommands::Cofnij1Click() {
    if (BatchEditorFocused())
        form.BatchPage->UndoBtnClick();
    else
        form.BtnUndoClick();
}

void TMenuCommands::Poprawiaj1Click() {
    QTreeWidgetItem* node = form.MenuView->currentItem();
    if (form.MenuViewEditing(node))
        form.StartRename(node);
}

namespace {

void CollapseSubtree(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        CollapseSubtree(node->child(i));
    node->setExpanded(false);
}

} // namespace

bool TMenuCommands::MenuViewKeyPress(int key) {
    QTreeWidgetItem* node = form.MenuView->currentItem();
    if (key == Qt::Key_Escape) {
        if (node && node->childCount() > 0 && node->isExpanded()) {
            node->setExpanded(false);
        } else if (node && node->parent()) {
            QTreeWidgetItem* parent = node->parent();
            CollapseSubtree(parent);
            form.MenuView->setCurrentItem(parent);
        }
        // The properties are shown again from the model, after what was typed is kept.
        form.MenuViewChanging(form.ShownNode());
        form.MenuViewChange(form.MenuView->currentItem());
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (node && node->childCount() > 0) {
            node->setExpanded(true);
            form.MenuView->setCurrentItem(node->child(0));
        }
        return true;
    }
    return false;
}

void TMenuCommands::Rozwiwszystkie1Click() {
    form.MenuView->setUpdatesEnabled(false);
    form.MenuView->expandAll();
    form.MenuView->setUpdatesEnabled(true);
    if (QTreeWidgetItem* node = form.MenuView->currentItem())
        form.MenuView->scrollToItem(node);
}

void TMenuCommands::Zwiwszystkie1Click() {
    form.MenuViewChanging(form.MenuView->currentItem());
    form.MenuView->collapseAll();
    form.MenuViewChange(form.MenuView->currentItem());
}

} // namespace kelmo::editor
