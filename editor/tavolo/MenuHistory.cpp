/*
 * Implements the two undo-stack commands. An edit command reverts or replays its recorded
 * MenuChange on the target's current file, then asks the target to redraw with the path before or
 * after the change selected. A swap command exchanges the whole menu file with the one it holds.
 * Both skip their first redo, since QUndoStack::push calls redo at once and the change is already
 * in the model. Keyed edits all report one id, so the stack offers them to mergeWith.
 */
#include "editor/tavolo/MenuHistory.h"

#include "menu/TMenuFile.h"

namespace kelmo::editor {

namespace {
// Every keyed command shares this id, so the stack tries to merge any two keyed commands;
// mergeWith then compares the keys themselves.
constexpr int MergingEditId = 1;
}

MenuEditCommand::MenuEditCommand(MenuHistoryTarget& historyTarget, const QString& text, MenuChange recorded,
                                 NodePath pathBefore, NodePath pathAfter, const void* key)
    : target(historyTarget), change(std::move(recorded)), before(std::move(pathBefore)), after(std::move(pathAfter)),
      mergeKey(key) {
    setText(text);
}

void MenuEditCommand::undo() {
    if (menu::TMenuFile* file = target.HistoryFile())
        change.Undo(*file);
    target.HistoryStepDone(before);
}

void MenuEditCommand::redo() {
    // Pushed after the change was made.
    if (done) {
        done = false;
        return;
    }
    if (menu::TMenuFile* file = target.HistoryFile())
        change.Redo(*file);
    target.HistoryStepDone(after);
}

int MenuEditCommand::id() const {
    return mergeKey ? MergingEditId : -1;
}

bool MenuEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* later = dynamic_cast<const MenuEditCommand*>(other);
    // Only edits with the same key merge; with no key, id is -1 and the stack never calls
    // mergeWith.
    if (!later || later->mergeKey != mergeKey)
        return false;
    // The earlier command absorbs the later change, so one undo reverts both, and it moves to the
    // later selection.
    change.Append(later->change);
    after = later->after;
    return true;
}

MenuSwapCommand::MenuSwapCommand(MenuHistoryTarget& historyTarget, const QString& text,
                                 std::unique_ptr<menu::TMenuFile> previous)
    : target(historyTarget), other(std::move(previous)) {
    setText(text);
}

MenuSwapCommand::~MenuSwapCommand() = default;

void MenuSwapCommand::Swap() {
    // SwapFile hands back the file that was current, so the next swap, by undo or redo, puts it
    // back again.
    other = target.SwapFile(std::move(other));
    target.HistoryStepDone({});
}

void MenuSwapCommand::undo() {
    Swap();
}

void MenuSwapCommand::redo() {
    if (done) {
        done = false;
        return;
    }
    Swap();
}

} // namespace kelmo::editor
