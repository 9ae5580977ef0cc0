#pragma once
// Which editing commands of the main window are enabled, as one table of rules over what is selected
// and what the window holds.

#include <array>
#include <cstddef>

namespace kelmo::editor {

// Where the window's keyboard focus is: the edit commands act on the control that has it.
enum class FocusedControl { Tree, BatchEditor, Other };

// What the rules look at.
struct CommandContext {
    bool menuLoaded = false;
    bool modified = false;
    bool clipboardHoldsItem = false;
    bool clipboardHoldsSubmenu = false;
    bool nodeSelected = false;
    bool holdsItem = false;       // the selected node holds an item
    bool specialItem = false;     // ... a start or exit item
    int level = 0;                // the root is level 0
    int ancestors = 0;            // nodes above the selected one
    bool inButtonBar = false;     // the selected node is an item of the button bar
    bool isButtonBarNode = false; // the selected node is the button bar's own node
    bool topmostVisible = false;  // the selected node is the topmost node shown by the tree
    bool menuShown = false;       // the item panel shows the selected node
    bool itemPageTabVisible = false;
    bool itemPageActive = false;
    bool canUndo = false; // the history holds a step to undo
    bool canRedo = false;
    FocusedControl focus = FocusedControl::Tree;
    // The batch editor's own state, for the edit commands while it has the focus.
    bool editorHasSelection = false;
    bool editorCanPaste = false;
    bool editorCanUndo = false;
    bool editorCanRedo = false;
};

// The edit entries ("&Usuń", "&Wytnij", "&Kopiuj", "Wkl&ej", "&Cofnij", "&Ponów") act on the control that has
// the focus: the menu while the tree has it, the batch editor's text while the editor has it, nothing else.
enum class Command : std::size_t {
    Delete,        // "&Usuń"
    Cut,           // "&Wytnij"
    Copy,          // "&Kopiuj"
    Paste,         // "Wkl&ej"
    Undo,          // "&Cofnij"
    Redo,          // "&Ponów"
    Find,          // "Znaj&dź", F3
    InsertCommand, // menu W&staw, "&Komenda", AddBtn
    InsertMenu,    // "&Menu", AddBtnMenu
    Rename,        // "Poprawiaj"
    UserRights,    // "Użytkowników i uprawnienia", BtnUserRights
    Save,          // BtnSave
    AcceptUndo,    // BtnAccept, BtnUndo
    SaveAs,        // "Zapisz jako..."
    DeleteButton,  // DelBtn ("Usuń pozycje menu"), which names what it deletes wherever the focus is
};
inline constexpr std::size_t CommandCount = 15;

// A new submenu may go at most this many nodes below the root.
inline constexpr int MaxSubmenuAncestors = 6;

// An item that is not a start or exit item and lies below the top menus.
bool SelectionEditable(const CommandContext& context);
bool IsEnabled(Command command, const CommandContext& context);
std::array<bool, CommandCount> EnabledCommands(const CommandContext& context);

} // namespace kelmo::editor
