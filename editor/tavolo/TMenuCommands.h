#pragma once
// The commands of the main window that change the structure of the menu: insert a command or a submenu,
// delete, cut, copy and paste (the window's own one-item clipboard, apart from the system clipboard),
// rename in place, expand and collapse. Each acts on the node selected in the tree and on the model
// together; the model's rules are in MenuEditing.

#include <cstddef>
#include <memory>

class QTreeWidgetItem;

namespace kelmo::menu {
class TDosMenu;
class TDosMenuItem;
} // namespace kelmo::menu

namespace kelmo::editor {

class TMainForm;

class TMenuCommands {
public:
    explicit TMenuCommands(TMainForm& form);
    ~TMenuCommands();
    TMenuCommands(const TMenuCommands&) = delete;
    TMenuCommands& operator=(const TMenuCommands&) = delete;

    // Insert a command item, a submenu; answer the new node (nullptr: nothing was inserted).
    QTreeWidgetItem* Nowakomenda1Click(bool fromUser = true);
    QTreeWidgetItem* Nowemenu1Click(bool fromUser = true);
    // Delete; answers whether the item was deleted.
    bool Skasuj1Click();
    void Wytnij1Click();
    void Kopiuj1Click();
    void Wklej1Click();
    void Cofnij1Click();
    void Poprawiaj1Click();
    void Rozwiwszystkie1Click();
    void Zwiwszystkie1Click();

    // Esc collapses the selected node (or its parent's branch), Enter opens it at its first child; answers
    // whether the key was consumed.
    bool MenuViewKeyPress(int key);

    // Enables each command, menu entry and tool button by the rules of CommandStates.
    void UpdateCommandStates();

    const menu::TDosMenuItem* Clipboard() const { return clipboard.get(); }
    void ClearClipboard();

private:
    struct Target {
        menu::TDosMenu* menu = nullptr;
        menu::TDosMenuItem* anchor = nullptr;
        QTreeWidgetItem* selected = nullptr;
        bool menuNodeSelected = false;
    };
    // Where an insertion goes: the menu holding the selected item (before it), or the selected menu.
    bool InsertionTarget(Target& target) const;
    QTreeWidgetItem* Insert(const Target& target, std::unique_ptr<menu::TDosMenuItem> item, int stateImage);
    bool BatchEditorFocused() const;
    void ConnectActions();

    TMainForm& form;
    std::unique_ptr<menu::TDosMenuItem> clipboard;
};

} // namespace kelmo::editor
