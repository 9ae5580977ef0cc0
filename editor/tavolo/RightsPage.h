#pragma once
// "Uprawnienia": who holds the label of the selected menu item (RightsView) and the users and groups of the
// active directory source who do not (AllObjectsView), with granting (double click in the directory),
// revoking (double click, "Skasuj", Del) and "Czyść" (Alt+Del). Every grant and revocation changes the
// menu's rights lists at once. The page also carries the "Katalog" drop-down of the directory sources.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;

namespace kelmo::menu {
class TMenuFile;
}

namespace kelmo::editor {

class DirectoryTreeWidget;
class UserSourceChooser;

// What the page needs of the window around it.
struct RightsPageHost {
    // The menu being edited, or nullptr.
    std::function<menu::TMenuFile*()> Menu;
    // Whether the menu's rights live in the menu file (else an object left without labels stays listed).
    std::function<bool()> RightsInMenuFile;
    // The label the label box shows (Windows 1250).
    std::function<std::string()> CurrentLabel;
    // The menu tree's images depend on whether a label is held by anyone.
    std::function<void()> RepaintMenuTree;
    // The rights of an object (by object name) changed.
    std::function<void(const std::string& objectName)> ObjectRightsChanged;
    // Runs a change of the rights lists, which the window records under the text (a step of its history).
    std::function<void(const QString& text, const std::function<void()>& change)> ChangeRights;
    // "Katalog użytkowników..." of the directory's pop-up menu, and a drop-down entry (its source number).
    std::function<void()> ChooseSource;
    std::function<void(int source)> SourceEntryChosen;
};

class TRightsPage : public QWidget {
    Q_OBJECT
public:
    // Where an entry of RightsView keeps its kind (the image index) and its object name (Windows 1250).
    static constexpr int KindRole = 0x0100 + 2;
    static constexpr int NameRole = 0x0100 + 3;

    explicit TRightsPage(RightsPageHost host, QWidget* parent = nullptr);
    ~TRightsPage() override;

    // Lists the holders of a label and takes them out of the directory, which is filled first when empty.
    void FillRightsList(const std::string& label);
    // Puts every holder back into the directory without changing any rights list.
    void ReturnRightsList();
    // FillRightsList again when the label box shows this label.
    void RefreshRightsIfCurrent(const std::string& label);
    // Fills the empty directory from the active source, falling back to the local database or the menu file
    // when the source yields fewer than two nodes. The menu file source lists the objects of file (nullptr:
    // the host's menu), which may be a menu still being read.
    void FillDirectoryTree(const menu::TMenuFile* file = nullptr);
    // Empties both lists.
    void Clear();

    // Handlers.
    void AllObjectsViewDblClick();
    void RightsViewDblClick();
    void Czysc1Click();
    void RightsViewChange();

    // Whether the selected directory node may be given the label.
    bool CanGrant() const;

    // The upper and lower lists together, hidden while the item has no label.
    void ShowSecurityPanel(bool shown);
    // The directory tree, as the users-and-rights window copies it and the information page counts it.
    const QTreeWidget& Directory() const { return *AllObjectsView; }
    int DirectoryNodeCount() const;
    void SetDirectoryUpdatesEnabled(bool enabled);
    // The "Katalog" button and its drop-down follow the chooser: offered sources, the chosen one.
    void SyncSourceControls(const UserSourceChooser& chooser);

private:
    QSplitter* SecurityPanel;
    QListWidget* RightsView;
    QTreeWidget* AllObjectsView;
    QToolButton* KatalogBtn;
    QMenu* KatalogMenu;
    QList<QAction*> SourceEntries; // the "Katalog" drop-down, by source number
    QMenu* RightsPopup;
    QAction* Skasuj;
    QAction* Czysc1;
    QMenu* DirectoryPopup;
    QAction* UsersSource2;

    QListWidgetItem* AddEntry(const std::string& name, int image);
    // Revocation steps: the rights lists (when changeRights) and the way back into the directory.
    void RevokeEntry(QListWidgetItem* entry, bool changeRights);
    void SortTopChildren();
    std::string LabelShown() const;
    void ChangeRights(const QString& text, const std::function<void()>& change);

    RightsPageHost host;
    std::unique_ptr<DirectoryTreeWidget> tree;
};

} // namespace kelmo::editor
