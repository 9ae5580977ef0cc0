#pragma once
// "Uprawnienia użytkowników": for one user or group of the directory, the labels it holds (GivenRights) and
// those of the menu it does not (AllRights), with buttons and double clicks that move labels between them.
// Every move changes the menu's rights lists at once.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QListWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmo::menu {
class TMenuFile;
class TMenuLocks;
} // namespace kelmo::menu

namespace kelmo::editor {

// What the window needs of the main window.
struct UsersRightsHost {
    std::function<menu::TMenuFile*()> Menu;
    // Whether the menu's rights live in the menu file (else an object left without labels stays listed).
    std::function<bool()> RightsInMenuFile;
    // The rights page shows the holders of this label again when it shows the label.
    std::function<void(const std::string& label)> RefreshRightsIfCurrent;
    // Runs a change of the rights lists, which the window records under the text.
    std::function<void(const QString& text, const std::function<void()>& change)> ChangeRights;
    // The check mark of "Użytkowników i uprawnienia".
    std::function<void(bool shown)> SetMenuChecked;
};

class TUsersRightsForm : public QWidget {
    Q_OBJECT
public:
    explicit TUsersRightsForm(QWidget* parent = nullptr);
    ~TUsersRightsForm() override;

    void SetHost(UsersRightsHost host);
    // Shows the window where it was last, or, the first time, beside the main window on its screen.
    void ShowBeside(const QWidget& mainWindow);
    // Copies the directory tree (text, object name and image of every node).
    void SetUserTree(const QTreeWidget& source);
    // Shows the object again when it is the one selected (by object name) and the window is visible.
    void ObjectRightsChanged(const std::string& objectName);
    // The labels of the selected object.
    void ShowObjectRights();
    void AllRightsDblClick();
    void GivenRightsDblClick();
    void UpdateButtons();
    // The object name of the selected leaf node (Windows 1250), or empty.
    std::string SelectedObjectName() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rights list of the selected node's kind, or nullptr.
    menu::TMenuLocks* SelectedLocks() const;
    void MoveSelected(QListWidget* from, bool grant);

    QTreeWidget* UsersView;
    QListWidget* GivenRights;
    QListWidget* AllRights;
    QToolButton* AddBtn;
    QToolButton* DelBtn;
    UsersRightsHost host;
    // The window has a place of its own (stored, or given when first shown).
    bool placed = false;
};

} // namespace kelmo::editor
