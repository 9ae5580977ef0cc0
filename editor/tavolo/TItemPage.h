#pragma once
// "Właściwości": the properties of the node selected in the menu tree. One item is shown in the single-item
// view; a menu (or an item that opens one) in the menu-wide view, where the option boxes show what all of
// its items have in common. The page only shows and reads its controls; the rules are in ItemOptions.

#include "editor/core/ItemOptions.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;

namespace kelmo::menu {
class TMenuFile;
}

namespace kelmo::editor {

class TItemPage : public QWidget {
    Q_OBJECT
public:
    explicit TItemPage(QWidget* parent = nullptr);

    // Shows a tree node: an item in the single-item view; a menu, or an item that opens one, menu-wide.
    void ShowNode(const QTreeWidgetItem* node);
    // Writes what the page shows into the model for the node it shows, with the node's text as the title;
    // answers whether the menu changed.
    bool CommitNode(QTreeWidgetItem* node, menu::TMenuFile& file);
    // Whether what the page shows for the node (and the node's text) differs from the model: a commit would
    // change the menu by what the user typed or chose.
    bool HasPendingEdits(const QTreeWidgetItem* node) const;
    // I_KeyChange: the node's text gets the chosen key's prefix (the title follows at the commit).
    static void ApplyHotKey(QTreeWidgetItem* node, int index);
    // The node's text as the model holds it, dropping a prefix chosen since.
    static void RestoreNodeText(QTreeWidgetItem* node);

    void ShowItem(const menu::TDosMenuItem& item);
    // id: the submenu id (a menu's title for a menu node).
    void ShowMenuWide(const std::string& id, const std::vector<const menu::TDosMenuItem*>& items);
    bool IsMenuWide() const { return menuWide; }
    bool SubMenusIncluded() const;

    // What a single-item commit writes, with the node's text as the title.
    ItemValues Values(const std::string& title) const;
    // What a menu-wide commit writes, and whether its boxes differ from what the view showed.
    MenuWideChange MenuWideValues() const;
    bool MenuWideBoxesChanged() const;

    void SetCodePageEnabled(bool enabled);
    bool CodePageEnabled() const;

    // What the fields show.
    QString CommandText() const;
    QString WorkDirText() const;
    // The code page the list shows for the item (255 for "Default" or no selection).
    std::uint8_t ShownCodePage() const;
    // The panel with the fields; hidden for the root.
    bool PanelShown() const;
    void SetPanelShown(bool shown);

signals:
    // I_CmdChange: every change of the command field or of the working directory.
    void CommandChanged();
    // I_KeyChange: the user chose a hot key (its index in the list).
    void HotKeyChosen(int index);
    // The user asked for c_SubMenu to be applied anew.
    void SubMenusToggled();
    // The user changed a field, an option or a list of the page.
    void Edited();

private:
    // The directory browser: a folder of the network, given as the DOS path by which the station reaches it.
    void OvcAttachedButton1Click();
    // The command field's file picker.
    void CommandPickerClick();

    QWidget* ItemPanel;
    QLabel* L_Cmd;
    QLineEdit* I_Cmd;
    QToolButton* I_CmdButton;
    QLineEdit* I_Dir;
    QToolButton* I_DirButton;
    std::array<QCheckBox*, OptionBoxCount> Options{};
    QLabel* L_Key;
    QComboBox* I_Key;
    QComboBox* I_CP;
    QCheckBox* c_SubMenu;
    QLineEdit* I_ID;

    // The items a menu-wide view covers: the node's children, and their children when "Stosuj do
    // podmenu..." is checked.
    std::vector<menu::TDosMenuItem*> MenuWideItems(const QTreeWidgetItem* node) const;
    bool ApplyMenuWideChanges(const QTreeWidgetItem* node);
    BoxStates Boxes() const;
    void SetBoxes(const BoxStates& states, bool allowMixed);

    bool menuWide = false;
    bool hotKeyChanged = false;
    SeenMasks seen;
};

} // namespace kelmo::editor
