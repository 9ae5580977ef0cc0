#pragma once
// The window's history of menu changes ("&Cofnij", "&Ponów"): each change is one command of a QUndoStack.
// A command is recorded after its change was made in the model and the tree, so its first redo does
// nothing; undo and redo change the model and let the window show it again, selecting the node the
// change concerned.

#include "editor/core/MenuChange.h"

#include <QString>
#include <QUndoCommand>
#include <memory>
#include <vector>

namespace kelmo::menu {
class TMenuFile;
}

namespace kelmo::editor {

// A node of the menu tree named by the model objects on the way to it from the root (a menu or an item
// per level); the root is the empty path. Objects keep their identity across undo and redo, so a path
// names the same node again after the tree was rebuilt.
using NodePath = std::vector<const void*>;

// What the history needs of the window.
class MenuHistoryTarget {
public:
    virtual ~MenuHistoryTarget() = default;
    // The menu the changes were made in.
    virtual menu::TMenuFile* HistoryFile() = 0;
    // Puts another menu file in place of the current one and hands the current one over.
    virtual std::unique_ptr<menu::TMenuFile> SwapFile(std::unique_ptr<menu::TMenuFile> file) = 0;
    // The model changed under the tree: show it again, selecting the node of the path (or the nearest one).
    virtual void HistoryStepDone(const NodePath& select) = 0;
};

// A change recorded step by step (MenuChange).
class MenuEditCommand : public QUndoCommand {
public:
    // Commands with a merge key merge with the command before them when it has the same key: the edits
    // of one field while the user types become one step.
    MenuEditCommand(MenuHistoryTarget& target, const QString& text, MenuChange change, NodePath before, NodePath after,
                    const void* mergeKey = nullptr);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    MenuHistoryTarget& target;
    MenuChange change;
    NodePath before;
    NodePath after;
    const void* mergeKey;
    bool done = true;
};

// A change that replaced the whole menu file (appending another one): undo and redo swap the files, so
// the objects that earlier and later commands name stay alive.
class MenuSwapCommand : public QUndoCommand {
public:
    MenuSwapCommand(MenuHistoryTarget& target, const QString& text, std::unique_ptr<menu::TMenuFile> previous);
    ~MenuSwapCommand() override;

    void undo() override;
    void redo() override;

private:
    void Swap();

    MenuHistoryTarget& target;
    std::unique_ptr<menu::TMenuFile> other;
    bool done = true;
};

} // namespace kelmo::editor
