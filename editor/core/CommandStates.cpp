/*
 * Decides which commands of the main window are enabled, through a table of rule functions, one
 * per Command in enum order. Each rule reads only the CommandContext. IsEnabled indexes the table
 * with the command's value, and EnabledCommands runs every rule at once for a whole refresh;
 * SelectionEditable is shared by several rules.
 */
#include "editor/core/CommandStates.h"

namespace kelmo::editor {

namespace {

using Rule = bool (*)(const CommandContext&);

bool InsertAllowed(const CommandContext& c) {
    return c.menuShown && SelectionEditable(c);
}

bool InTree(const CommandContext& c) {
    return c.focus == FocusedControl::Tree;
}

bool InEditor(const CommandContext& c) {
    return c.focus == FocusedControl::BatchEditor;
}

// One rule per command, in the order of Command.
constexpr std::array<Rule, CommandCount> Rules = {
    [](const CommandContext& c) { return InTree(c) && SelectionEditable(c); },
    [](const CommandContext& c) {
        // Cut in the tree also needs a selected node and an empty clipboard; with focus anywhere
        // but the tree or the editor it is off.
        return InEditor(c) ? c.editorHasSelection
                           : InTree(c) && !c.clipboardHoldsItem && c.nodeSelected && SelectionEditable(c);
    },
    [](const CommandContext& c) {
        return InEditor(c) ? c.editorHasSelection : InTree(c) && !c.clipboardHoldsItem && SelectionEditable(c);
    },
    [](const CommandContext& c) {
        // A submenu on the clipboard cannot be pasted into the button bar.
        return InEditor(c) ? c.editorCanPaste
                           : InTree(c) && c.clipboardHoldsItem && !(c.clipboardHoldsSubmenu && c.inButtonBar);
    },
    [](const CommandContext& c) { return InEditor(c) ? c.editorCanUndo : c.menuLoaded && c.canUndo; },
    [](const CommandContext& c) { return InEditor(c) ? c.editorCanRedo : c.menuLoaded && c.canRedo; },
    [](const CommandContext& c) { return c.menuLoaded; },
    InsertAllowed,
    [](const CommandContext& c) {
        // A new submenu is barred inside the button bar and below MaxSubmenuAncestors ancestors
        // (at most 6).
        return InsertAllowed(c) && !c.inButtonBar && c.holdsItem && c.ancestors <= MaxSubmenuAncestors;
    },
    [](const CommandContext& c) {
        // With nothing selected this is enabled; otherwise never on the button bar's own node, and
        // on an uneditable node only when it is the topmost one shown.
        return !c.nodeSelected || (!c.isButtonBarNode && (SelectionEditable(c) || c.topmostVisible));
    },
    [](const CommandContext& c) { return c.menuLoaded; },
    [](const CommandContext& c) { return c.menuLoaded && c.modified; },
    [](const CommandContext& c) { return c.menuLoaded && c.itemPageTabVisible && c.itemPageActive; },
    [](const CommandContext& c) { return c.menuLoaded; },
    [](const CommandContext& c) { return SelectionEditable(c); },
};

} // namespace

bool SelectionEditable(const CommandContext& c) {
    // level > 1 keeps the root (level 0) and the top menus (level 1) out, along with start and
    // exit items.
    return c.holdsItem && !c.specialItem && c.level > 1;
}

bool IsEnabled(Command command, const CommandContext& context) {
    // The enum value is the table index, so Command and Rules must keep the same order and
    // CommandCount entries.
    return Rules[static_cast<std::size_t>(command)](context);
}

std::array<bool, CommandCount> EnabledCommands(const CommandContext& context) {
    std::array<bool, CommandCount> enabled{};
    for (std::size_t i = 0; i < CommandCount; ++i)
        enabled[i] = Rules[i](context);
    return enabled;
}

} // namespace kelmo::editor
