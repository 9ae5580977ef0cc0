#pragma once
// The commands of the main window that change the structure of the menu: insert a command or a submenu,
// delete, cut, copy and paste (the window's own one-item clipboard, apart from the system clipboard),
// rename in place, expand and collapse, undo and redo, find. They own their actions; the window places
// them in its menus and tool bar. Each acts on the node selected in the tree and on the model together,
// records what it changed in the history, and reaches the window only through MenuCommandsHost.

#include "editor/core/MenuSearch.h"
#include "editor/tavolo/MenuHistory.h"
#include "editor/tavolo/MenuTreeWidget.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;
class QWidget;

namespace kelmo::menu {
class TDosMenu;
class TDosMenuItem;
class TMenuFile;
} // namespace kelmo::menu

namespace kelmo::editor {

class TBatchPage;

// What the page next to the tree shows, for the command states.
struct PageState {
    bool menuShown = false; // the item panel shows the selected node
    bool itemPageTabVisible = false;
    bool itemPageActive = false;
};

// What the commands need of the window.
class MenuCommandsHost {
public:
    virtual ~MenuCommandsHost() = default;
    virtual menu::TMenuFile* Menu() = 0;
    virtual MenuTreeWidget& Tree() = 0;
    // The window: the parent of the actions and of the find dialog.
    virtual QWidget& Window() = 0;
    // Runs a command the way every command of the window runs (pending edits are committed first).
    virtual void RunCommand(const std::function<void()>& command) = 0;
    virtual QUndoStack& UndoStack() = 0;
    virtual void Record(const QString& text, MenuChange change, const NodePath& before, const NodePath& after,
                        const void* mergeKey = nullptr) = 0;
    virtual NodePath PathOf(const QTreeWidgetItem* node) const = 0;
    // The batch editor, whose own text the edit commands act on while it has the focus.
    virtual TBatchPage& Batch() = 0;
    // The page shows the node again from the model.
    virtual void ShowNode(QTreeWidgetItem* node) = 0;
    virtual void ShowItemPage() = 0;
    virtual bool MayRename(const QTreeWidgetItem* node) const = 0;
    virtual void StartRename(QTreeWidgetItem* node) = 0;
    virtual void AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu) = 0;
    // Removes every node that shows this item (with its subtree).
    virtual void RemoveNodesOf(const menu::TDosMenuItem* item) = 0;
    // "Odtwórz poprzedni stan": shows the node again, dropping what was not committed.
    virtual void DropPendingEdits() = 0;
    virtual PageState Pages() const = 0;
    virtual void ShowStatusText(const QString& text) = 0;
    virtual bool WindowActive() const = 0;
};

class TMenuCommands {
public:
    explicit TMenuCommands(MenuCommandsHost& host);
    ~TMenuCommands();
    TMenuCommands(const TMenuCommands&) = delete;
    TMenuCommands& operator=(const TMenuCommands&) = delete;

    // The actions, for the window's menus, tool bar and pop-up menu.
    QAction* Nowakomenda1 = nullptr;
    QAction* Nowemenu1 = nullptr;
    QAction* Skasuj1 = nullptr;
    QAction* Wytnij1 = nullptr;
    QAction* Kopiuj1 = nullptr;
    QAction* Wklej1 = nullptr;
    QAction* Cofnij1 = nullptr;
    QAction* Ponow1 = nullptr;
    QAction* Znajdz1 = nullptr;
    QAction* ZnajdzNastepny1 = nullptr;
    QAction* Poprawiaj1 = nullptr;
    QAction* Rozwiwszystkie1 = nullptr;
    QAction* Zwiwszystkie1 = nullptr;
    QAction* AddBtn = nullptr;
    QAction* AddBtnMenu = nullptr;
    QAction* DelBtn = nullptr;

    // Esc collapses the selected node (or its parent's branch), Enter opens it at its first child; answers
    // whether the key was consumed.
    bool MenuViewKeyPress(int key);

    // Enables each command, menu entry and tool button by the rules of CommandStates.
    void UpdateCommandStates();

    const menu::TDosMenuItem* Clipboard() const { return clipboard.get(); }
    // Loading a menu empties the clipboard.
    void ClearClipboard();
    // The question of the last find ("Znaj&dź"), which F3 asks again.
    const SearchQuery& LastSearch() const { return lastSearch; }

private:
    struct Target {
        menu::TDosMenu* menu = nullptr;
        menu::TDosMenuItem* anchor = nullptr;
        QTreeWidgetItem* selected = nullptr;
        bool menuNodeSelected = false;
    };
    void CreateActions();
    QAction* MakeAction(const char* name, const char* text, const QKeySequence& key, void (TMenuCommands::*handler)());
    // Keys of the tree work only while the tree has the focus, so that another control keeps its own.
    void ScopeToTree(QAction* action);

    void Nowakomenda1Click();
    void Nowemenu1Click();
    void Skasuj1Click();
    void DelBtnClick();
    void Wytnij1Click();
    void Kopiuj1Click();
    void Wklej1Click();
    void Cofnij1Click();
    void Ponow1Click();
    void Znajdz1Click();
    void ZnajdzNastepny1Click();
    void Poprawiaj1Click();
    void Rozwiwszystkie1Click();
    void Zwiwszystkie1Click();

    // Where an insertion goes: the menu holding the selected item (before it), or the selected menu.
    bool InsertionTarget(Target& target) const;
    QTreeWidgetItem* Insert(const Target& target, std::unique_ptr<menu::TDosMenuItem> item, int stateImage,
                            MenuChange& change);
    QTreeWidgetItem* InsertCommand(MenuChange& change);
    // Takes the selected item out of its menu into the change; nullptr when it cannot be.
    bool Delete(MenuChange& change);
    bool TreeFocused() const;
    bool BatchEditorFocused() const;
    // The next node that answers the query, after the selected one, going round (wrapped: it was found only
    // after going round); nullptr when none does.
    QTreeWidgetItem* FindNext(const SearchQuery& query, bool& wrapped) const;
    void ShowFound(const SearchQuery& query);
    void UpdateHistoryTexts();

    MenuCommandsHost& host;
    std::unique_ptr<menu::TDosMenuItem> clipboard;
    SearchQuery lastSearch;
};

} // namespace kelmo::editor
