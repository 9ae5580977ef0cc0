/*
 * Creates the tree window's menu and toolbar actions and runs them against the menu model and its
 * tree. Every trigger goes through host.RunCommand, so the host commits what the page shows before
 * the handler runs. Each structural change fills a MenuChange and is recorded on the host's undo
 * stack with the node paths before and after the change. The edit commands go to the batch editor
 * instead when it has the focus. UpdateCommandStates builds a CommandContext and enables the
 * actions from EnabledCommands. The clipboard holds at most one item, which a paste moves into the
 * history.
 */
#include "editor/tavolo/TMenuCommands.h"

#include "editor/core/CommandStates.h"
#include "editor/core/MenuEditing.h"
#include "editor/tavolo/MenuTreeIcons.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TFindDialog.h"
#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>
#include <vector>

namespace kelmo::editor {

using Nodes = MenuTreeNodes;

namespace {

// The texts under which the history names each change ("&Cofnij: ...").
const char* const InsertText = "Wstawienie pozycji";
const char* const InsertMenuText = "Wstawienie menu";
const char* const DeleteText = "Usunięcie pozycji";
const char* const CutText = "Wycięcie pozycji";
const char* const PasteText = "Wklejenie pozycji";

// Decodes this file's UTF-8 literals, which hold Polish letters, for action and status texts.
QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The actions must exist before UpdateHistoryTexts writes to Cofnij1 and Ponow1. The connection
// renames undo and redo after every push, undo or redo, and the first call sets the texts for an
// empty history.
TMenuCommands::TMenuCommands(MenuCommandsHost& commandsHost) : host(commandsHost) {
    CreateActions();
    QObject::connect(&host.UndoStack(), &QUndoStack::indexChanged, &host.Window(), [this] { UpdateHistoryTexts(); });
    UpdateHistoryTexts();
}

TMenuCommands::~TMenuCommands() = default;

// The window parents the action. An empty key leaves it without a shortcut, as the toolbar buttons
// are. The handler runs inside host.RunCommand, never directly from the signal.
QAction* TMenuCommands::MakeAction(const char* name, const char* text, const QKeySequence& key,
                                   void (TMenuCommands::*handler)()) {
    auto* action = new QAction(Utf8(text), &host.Window());
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, &host.Window(),
                     [this, handler] { host.RunCommand([this, handler] { (this->*handler)(); }); });
    return action;
}

// With WidgetShortcut the key fires only while the tree itself has the focus, which is why the
// action is also added to the tree.
void TMenuCommands::ScopeToTree(QAction* action) {
    action->setShortcutContext(Qt::WidgetShortcut);
    host.Tree().addAction(action);
}

// The toolbar actions share handlers with the menu entries, except DelBtn. DelBtn calls
// DelBtnClick directly, while Skasuj1 first checks that the tree has the focus.
void TMenuCommands::CreateActions() {
    using C = TMenuCommands;
    Nowakomenda1 =
        MakeAction("Nowakomenda1", "&Komenda", QKeySequence(Qt::CTRL | Qt::Key_Insert), &C::Nowakomenda1Click);
    Nowemenu1 = MakeAction("Nowemenu1", "&Menu", QKeySequence(Qt::ALT | Qt::Key_Insert), &C::Nowemenu1Click);
    Skasuj1 = MakeAction("Skasuj1", "&Usuń", QKeySequence(Qt::ALT | Qt::Key_Delete), &C::Skasuj1Click);
    Wytnij1 = MakeAction("Wytnij1", "&Wytnij", QKeySequence(Qt::CTRL | Qt::Key_X), &C::Wytnij1Click);
    Kopiuj1 = MakeAction("Kopiuj1", "&Kopiuj", QKeySequence(Qt::CTRL | Qt::Key_C), &C::Kopiuj1Click);
    Wklej1 = MakeAction("Wklej1", "Wkl&ej", QKeySequence(Qt::CTRL | Qt::Key_V), &C::Wklej1Click);
    Cofnij1 = MakeAction("Cofnij1", "&Cofnij", QKeySequence(Qt::CTRL | Qt::Key_Z), &C::Cofnij1Click);
    Ponow1 = MakeAction("Ponow1", "&Ponów", QKeySequence(Qt::CTRL | Qt::Key_Y), &C::Ponow1Click);
    Znajdz1 = MakeAction("Znajdz1", "Znaj&dź", QKeySequence(Qt::CTRL | Qt::Key_F), &C::Znajdz1Click);
    ZnajdzNastepny1 =
        MakeAction("ZnajdzNastepny1", "Znajdź &następny", QKeySequence(Qt::Key_F3), &C::ZnajdzNastepny1Click);
    Poprawiaj1 = MakeAction("Poprawiaj1", "Poprawiaj", QKeySequence(Qt::Key_F4), &C::Poprawiaj1Click);
    Rozwiwszystkie1 = MakeAction("Rozwiwszystkie1", "Rozwiń ...", QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                                 &C::Rozwiwszystkie1Click);
    Zwiwszystkie1 =
        MakeAction("Zwiwszystkie1", "Zwiń...", QKeySequence(Qt::CTRL | Qt::Key_PageUp), &C::Zwiwszystkie1Click);
    // The structural keys act on the menu only while the tree has the focus: in any other control Ctrl+X,
    // Ctrl+C, Ctrl+V and Alt+Del are that control's own (the rights list's "Czyść" is Alt+Del too).
    for (QAction* action :
         {Nowakomenda1, Nowemenu1, Skasuj1, Wytnij1, Kopiuj1, Wklej1, Poprawiaj1, Rozwiwszystkie1, Zwiwszystkie1})
        ScopeToTree(action);

    QStyle* style = QApplication::style();
    AddBtn = MakeAction("AddBtn", "Dodaj pozycje menu", {}, &C::Nowakomenda1Click);
    AddBtn->setIcon(QIcon(MenuTreeImage(3)));
    AddBtnMenu = MakeAction("AddBtnMenu", "Dodaj nowe menu", {}, &C::Nowemenu1Click);
    AddBtnMenu->setIcon(QIcon(MenuTreeImage(1)));
    DelBtn = MakeAction("DelBtn", "Usuń pozycje menu", {}, &C::DelBtnClick);
    DelBtn->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    for (QAction* action : {AddBtn, AddBtnMenu, DelBtn})
        action->setStatusTip(action->text());
}

// For example, after an insertion the undo entry reads "&Cofnij: Wstawienie pozycji". When there
// is nothing to undo, it falls back to the bare "&Cofnij".
void TMenuCommands::UpdateHistoryTexts() {
    const QUndoStack& history = host.UndoStack();
    const QString undo = history.undoText();
    const QString redo = history.redoText();
    Cofnij1->setText(undo.isEmpty() ? Utf8("&Cofnij") : Utf8("&Cofnij: ") + undo);
    Ponow1->setText(redo.isEmpty() ? Utf8("&Ponów") : Utf8("&Ponów: ") + redo);
}

// Reads the whole state again on each call, so it can run after any change. The topmost-visible
// test uses the node at point (1, 1), as MenuViewEditing does. Expanding and collapsing need only
// a loaded file.
void TMenuCommands::UpdateCommandStates() {
    const menu::TMenuFile* file = host.Menu();
    QTreeWidgetItem* node = host.Tree().currentItem();
    const menu::TDosMenuItem* item = Nodes::Item(node);
    const menu::TDosMenu* buttonBar = file ? file->ButtonBar.get() : nullptr;
    const PageState pages = host.Pages();
    CommandContext context;
    context.menuLoaded = file != nullptr;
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
    context.topmostVisible = node && node == host.Tree().itemAt(QPoint(1, 1)) && Nodes::Kind(node) != Nodes::RootNode;
    context.menuShown = file && pages.menuShown && Nodes::Kind(node) != Nodes::RootNode;
    context.itemPageTabVisible = pages.itemPageTabVisible;
    context.itemPageActive = pages.itemPageActive;
    context.canUndo = host.UndoStack().canUndo();
    context.canRedo = host.UndoStack().canRedo();
    context.focus = TreeFocused()          ? FocusedControl::Tree
                    : BatchEditorFocused() ? FocusedControl::BatchEditor
                                           : FocusedControl::Other;
    const TBatchPage& batch = host.Batch();
    context.editorHasSelection = batch.EditorHasSelection();
    context.editorCanPaste = batch.EditorCanPaste();
    context.editorCanUndo = batch.EditorCanUndo();
    context.editorCanRedo = batch.EditorCanRedo();

    const std::array<bool, CommandCount> enabled = EnabledCommands(context);
    // Maps each command to the actions it governs. A command with two actions, such as Find with
    // the search and search-again entries, enables or disables both alike.
    const std::pair<Command, std::vector<QAction*>> targets[] = {
        {Command::Delete, {Skasuj1}},
        {Command::DeleteButton, {DelBtn}},
        {Command::Cut, {Wytnij1}},
        {Command::Copy, {Kopiuj1}},
        {Command::Paste, {Wklej1}},
        {Command::Undo, {Cofnij1}},
        {Command::Redo, {Ponow1}},
        {Command::Find, {Znajdz1, ZnajdzNastepny1}},
        {Command::InsertCommand, {Nowakomenda1, AddBtn}},
        {Command::InsertMenu, {Nowemenu1, AddBtnMenu}},
        {Command::Rename, {Poprawiaj1}},
    };
    for (const auto& [command, actions] : targets)
        for (QAction* action : actions)
            action->setEnabled(enabled[static_cast<std::size_t>(command)]);
    Rozwiwszystkie1->setEnabled(file != nullptr);
    Zwiwszystkie1->setEnabled(file != nullptr);
}

void TMenuCommands::ClearClipboard() {
    clipboard.reset();
}

bool TMenuCommands::TreeFocused() const {
    // The window's focus control, which keeps its place while a menu of the window is open.
    return host.Window().focusWidget() == &host.Tree();
}

bool TMenuCommands::BatchEditorFocused() const {
    return host.Batch().EditorFocused();
}

// When an item is selected, the insertion goes into the menu that holds it, anchored at that item.
// When a menu node is selected, it goes into that menu with no anchor. Returns false with no file,
// no selection, or a node that is neither item nor menu, such as the root.
bool TMenuCommands::InsertionTarget(Target& target) const {
    menu::TMenuFile* file = host.Menu();
    QTreeWidgetItem* selected = host.Tree().currentItem();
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

// The title is copied before the item is moved, because the menu takes both the name and
// ownership. The change records the insertion at the position the model chose.
QTreeWidgetItem* TMenuCommands::Insert(const Target& target, std::unique_ptr<menu::TDosMenuItem> item, int stateImage,
                                       MenuChange& change) {
    const std::size_t position = InsertPosition(*target.menu, target.anchor);
    menu::TDosMenuItem* raw = item.get();
    std::string name = item->Title;
    target.menu->Insert(position, std::move(name), std::move(item));
    change.ItemInserted(*target.menu, *raw);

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

// State image 3 is the same image the AddBtn icon uses. A button-bar target gets the button-bar
// variant of a new command item.
QTreeWidgetItem* TMenuCommands::InsertCommand(MenuChange& change) {
    Target target;
    if (!InsertionTarget(target))
        return nullptr;
    const bool buttonBar = target.menu == host.Menu()->ButtonBar.get();
    return Insert(target, NewCommandItem(buttonBar), 3, change);
}

// The path before is taken ahead of the insertion, so undo can select the old node again. The path
// after is taken once the new node exists. Renaming starts last, after the step is recorded.
void TMenuCommands::Nowakomenda1Click() {
    const NodePath before = host.PathOf(host.Tree().currentItem());
    MenuChange change;
    QTreeWidgetItem* node = InsertCommand(change);
    if (!node)
        return;
    host.Tree().setCurrentItem(node);
    host.ShowItemPage();
    host.Record(Utf8(InsertText), std::move(change), before, host.PathOf(node));
    host.StartRename(node);
}

// Needs an anchor, so it works only when an item is selected, not a menu node. The menu count is
// read before AddNewMenu, so MenusAppended records the menus from that index on. The new menu's
// start, exit and first item are added as child nodes by hand.
void TMenuCommands::Nowemenu1Click() {
    Target target;
    if (!InsertionTarget(target) || !target.anchor)
        return;
    const NodePath before = host.PathOf(target.selected);
    menu::TMenuFile& file = *host.Menu();
    MenuChange change;
    const std::size_t menus = file.Count();
    menu::TDosMenu& created = AddNewMenu(file);
    change.MenusAppended(file, menus);
    QTreeWidgetItem* node = Insert(target, NewSubmenuItem(created), 1, change);
    Nodes::AddItem(node, created.StartItem.get(), -1);
    Nodes::AddItem(node, created.ExitItem.get(), -1);
    Nodes::AddItem(node, &created.Item(0), 3);
    host.Tree().setCurrentItem(node);
    host.ShowItemPage();
    host.Record(Utf8(InsertMenuText), std::move(change), before, host.PathOf(node));
    host.StartRename(node);
}

// Returns false for a node that holds no item. An error is shown when the holding menu does not
// list the item. On success, the extracted item passes to the change.
bool TMenuCommands::Delete(MenuChange& change) {
    QTreeWidgetItem* node = host.Tree().currentItem();
    menu::TDosMenuItem* item = Nodes::Item(node);
    if (!item)
        return false;
    menu::TDosMenu* holder = Nodes::HolderMenu(node);
    const int index = holder ? holder->IndexOfItem(item) : -1;
    if (index < 0) {
        gui::showError(Utf8("Nie można skasować pozycji !\r") + gui::fromCp1250(item->Title));
        return false;
    }
    // Every node of the item goes (a menu opened from two places shows its items twice), then the item,
    // which the history keeps.
    host.RemoveNodesOf(item);
    change.ItemRemoved(*holder, static_cast<std::size_t>(index), holder->Extract(static_cast<std::size_t>(index)));
    return true;
}

void TMenuCommands::Skasuj1Click() {
    // The entry and its key act on the menu only from the tree; elsewhere they are the control's own.
    if (TreeFocused())
        DelBtnClick();
}

// The path after is read after the deletion, so it names whichever node the tree made current.
void TMenuCommands::DelBtnClick() {
    const NodePath before = host.PathOf(host.Tree().currentItem());
    MenuChange change;
    if (Delete(change))
        host.Record(Utf8(DeleteText), std::move(change), before, host.PathOf(host.Tree().currentItem()));
}

// A copy is refused while the clipboard still holds an item, so a cut item waiting to be pasted is
// not overwritten.
void TMenuCommands::Kopiuj1Click() {
    if (BatchEditorFocused()) {
        host.Batch().Copy();
        return;
    }
    const menu::TDosMenuItem* item = Nodes::Item(host.Tree().currentItem());
    if (!TreeFocused() || !item || clipboard)
        return;
    // What the page showed was committed before the command ran.
    clipboard = ClipboardCopy(*item);
}

// The copy is taken before Delete, because Delete hands the item itself to the change. The
// clipboard is filled only when the deletion succeeded, and its slot is then given to the change
// so that undo and redo cover it too.
void TMenuCommands::Wytnij1Click() {
    if (BatchEditorFocused()) {
        host.Batch().Cut();
        return;
    }
    QTreeWidgetItem* node = host.Tree().currentItem();
    const menu::TDosMenuItem* item = Nodes::Item(node);
    if (!TreeFocused() || clipboard || !item)
        return;
    const NodePath before = host.PathOf(node);
    std::unique_ptr<menu::TDosMenuItem> copy = ClipboardCopy(*item);
    MenuChange change;
    if (!Delete(change))
        return; // nothing was cut
    clipboard = std::move(copy);
    change.SlotChanged(clipboard, nullptr);
    host.Record(Utf8(CutText), std::move(change), before, host.PathOf(host.Tree().currentItem()));
}

// An item that opens a submenu is never pasted into the button bar. The paste first inserts a
// plain command item, then AssignPasted overwrites it from the clipboard. The holder's name list
// is set to the new title because Insert stored the placeholder's title. Screen updates stay off
// while the node is rebuilt.
void TMenuCommands::Wklej1Click() {
    if (BatchEditorFocused()) {
        host.Batch().Paste();
        return;
    }
    Target target;
    // Without a place to paste to, the clipboard keeps its item: a cut item is not lost.
    if (!TreeFocused() || !clipboard || !InsertionTarget(target))
        return;
    menu::TMenuFile& file = *host.Menu();
    const bool submenu = clipboard->Command.Flags & menu::cfSubMenu;
    if (submenu && target.menu == file.ButtonBar.get())
        return;
    const NodePath before = host.PathOf(target.selected);
    QTreeWidget& tree = host.Tree();
    tree.setUpdatesEnabled(false);
    MenuChange change;
    QTreeWidgetItem* node = InsertCommand(change);
    menu::TDosMenuItem* pasted = Nodes::Item(node);
    const std::size_t menus = file.Count();
    menu::TDosMenu* opened = SubmenuForPaste(file, *clipboard);
    change.MenusAppended(file, menus);
    AssignPasted(*pasted, *clipboard, opened);
    if (menu::TDosMenu* holder = Nodes::HolderMenu(node); holder && holder->IndexOfItem(pasted) >= 0)
        holder->SetStrings(static_cast<std::size_t>(holder->IndexOfItem(pasted)), pasted->Title);
    // State image 1 marks a node that opens a menu and 3 a plain command, matching the insertion
    // images.
    node->setData(0, Nodes::StateImageRole, opened ? 1 : 3);
    if (opened)
        host.AddMenuNodes(node, opened);
    node->setText(0, gui::fromCp1250(clipboard->Title));
    tree.setUpdatesEnabled(true);
    tree.setCurrentItem(node);
    host.ShowNode(node);
    // The clipboard is moved into the change, so after the paste it is empty again and a new copy
    // or cut is allowed.
    change.SlotChanged(clipboard, std::move(clipboard));
    host.Record(Utf8(PasteText), std::move(change), before, host.PathOf(node));
}

void TMenuCommands::Cofnij1Click() {
    if (BatchEditorFocused()) {
        host.Batch().UndoBtnClick();
        return;
    }
    // What the page showed was committed as a step of its own before; undo takes it back first.
    host.UndoStack().undo();
}

void TMenuCommands::Ponow1Click() {
    if (BatchEditorFocused()) {
        host.Batch().RedoBtnClick();
        return;
    }
    host.UndoStack().redo();
}

// Walks the tree in pre-order, starting just after the current node, and tries the current node
// itself last. Example: with 10 nodes and the current one at index 7, start is 8. A match at step
// 3 is node 11 % 10 = 1, and wrapped is true because 8 + 3 >= 10. With no current node, start is 0
// and wrapped stays false.
QTreeWidgetItem* TMenuCommands::FindNext(const SearchQuery& query, bool& wrapped) const {
    wrapped = false;
    const MenuMatcher matcher(query);
    QTreeWidget& tree = host.Tree();
    if (matcher.Empty() || tree.topLevelItemCount() == 0)
        return nullptr;
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.push_back(*it);
    QTreeWidgetItem* current = tree.currentItem();
    std::size_t start = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == current)
            start = i + 1;
    for (std::size_t step = 0; step < nodes.size(); ++step) {
        QTreeWidgetItem* node = nodes[(start + step) % nodes.size()];
        const menu::TDosMenuItem* item = Nodes::Item(node);
        const menu::TDosMenu* dosMenu = Nodes::Menu(node);
        if ((item && matcher.Matches(*item)) || (dosMenu && matcher.Matches(*dosMenu))) {
            wrapped = start > 0 && start + step >= nodes.size();
            return node;
        }
    }
    return nullptr;
}

void TMenuCommands::ShowFound(const SearchQuery& query) {
    bool wrapped = false;
    QTreeWidgetItem* found = FindNext(query, wrapped);
    if (!found) {
        host.ShowStatusText(Utf8("Nie znaleziono"));
        return;
    }
    // Going round is said, so that a search is not taken for new finds when it begins again.
    host.ShowStatusText(wrapped ? Utf8("Przeszukano do końca menu: znaleziono od początku") : QString());
    QTreeWidget& tree = host.Tree();
    // Every ancestor is opened so that the found node can be shown and scrolled to.
    for (QTreeWidgetItem* up = found->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree.setCurrentItem(found);
    tree.scrollToItem(found);
}

void TMenuCommands::Znajdz1Click() {
    if (!host.Menu())
        return;
    TFindDialog dialog(lastSearch, &host.Window());
    if (gui::runDialog(dialog) != QDialog::Accepted)
        return;
    lastSearch = dialog.Query();
    ShowFound(lastSearch);
}

void TMenuCommands::ZnajdzNastepny1Click() {
    if (!host.Menu())
        return;
    // With no earlier search text, searching again opens the dialog instead.
    if (lastSearch.text.empty()) {
        Znajdz1Click();
        return;
    }
    ShowFound(lastSearch);
}

void TMenuCommands::Poprawiaj1Click() {
    QTreeWidgetItem* node = host.Tree().currentItem();
    // Only a node the host allows to be renamed is put into edit mode.
    if (host.MayRename(node))
        host.StartRename(node);
}

namespace {

// Children first, then the node, so the whole branch is closed when it is opened again.
void CollapseSubtree(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        CollapseSubtree(node->child(i));
    node->setExpanded(false);
}

} // namespace

// Returns true for Escape and Enter even when nothing moved, so both keys are consumed; other keys
// go on to the tree. Escape closes an open node, or else closes the parent's whole branch and
// selects the parent. Enter opens a node and steps to its first child; on a leaf it does nothing.
bool TMenuCommands::MenuViewKeyPress(int key) {
    QTreeWidget& tree = host.Tree();
    QTreeWidgetItem* node = tree.currentItem();
    if (key == Qt::Key_Escape) {
        // Runs as a command so that what was typed on the page is committed before the node is
        // shown again.
        host.RunCommand([&] {
            if (node && node->childCount() > 0 && node->isExpanded()) {
                node->setExpanded(false);
            } else if (node && node->parent()) {
                QTreeWidgetItem* parent = node->parent();
                CollapseSubtree(parent);
                tree.setCurrentItem(parent);
            }
            // The properties are shown again from the model, after what was typed is kept.
            host.ShowNode(tree.currentItem());
        });
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (node && node->childCount() > 0) {
            node->setExpanded(true);
            tree.setCurrentItem(node->child(0));
        }
        return true;
    }
    return false;
}

// After everything is opened, the view scrolls so the current node stays in sight.
void TMenuCommands::Rozwiwszystkie1Click() {
    MenuTreeWidget& tree = host.Tree();
    tree.ExpandEveryNode();
    if (QTreeWidgetItem* node = tree.currentItem())
        tree.scrollToItem(node);
}

// The current node may now be hidden inside a closed parent. It is shown again so the page matches
// the selection.
void TMenuCommands::Zwiwszystkie1Click() {
    QTreeWidget& tree = host.Tree();
    tree.collapseAll();
    host.ShowNode(tree.currentItem());
}

} // namespace kelmo::editor
