/*
 * Property page of a menu tree node, showing either one item's command, working directory, option
 * boxes, hot key and code page, or values to spread over every item below a menu or a submenu
 * item. ShowNode chooses the mode: ShowItem fills the controls from the item, and ShowMenuWide
 * clears the command, gathers the items' flags into seen and shows the boxes with a mixed state
 * allowed. CommitNode writes the controls back into the node's menu data, and HasPendingEdits runs
 * the same rules on copies, so both only make sense for the node last passed to ShowNode. The
 * menuWide, seen and hotKeyChanged fields carry what that showing set up.
 */
#include "editor/tavolo/TItemPage.h"

#include "editor/core/BatchFileLocator.h"
#include "editor/tavolo/MenuFileDialogs.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/NetworkBrowser.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "menu/HotKeys.h"
#include "menu/TMenuFile.h"
#include "netware/NetWareClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <functional>

namespace kelmo::editor {

namespace {

// Titles, commands and folders hold at most this many characters in a menu file.
constexpr int MaxFieldLength = 255;

} // namespace

TItemPage::TItemPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ItemPage");
    ItemPanel = new QWidget(this);
    ItemPanel->setObjectName("ItemPanel");

    I_Cmd = new QLineEdit;
    I_Cmd->setObjectName("I_Cmd");
    // A menu file field holds 255 characters at most, so longer input is refused here.
    I_Cmd->setMaxLength(MaxFieldLength);
    I_CmdButton = new QToolButton;
    I_CmdButton->setObjectName("I_CmdButton");
    I_CmdButton->setText("...");
    I_CmdButton->setAccessibleName(QString::fromUtf8("Wskaż plik komendy"));
    I_CmdButton->setToolTip(I_CmdButton->accessibleName());
    L_Cmd = new QLabel("&Komenda");
    L_Cmd->setBuddy(I_Cmd);
    I_Dir = new QLineEdit;
    I_Dir->setObjectName("I_Dir");
    I_Dir->setMaxLength(MaxFieldLength);
    I_DirButton = new QToolButton;
    I_DirButton->setObjectName("I_DirButton");
    I_DirButton->setText("...");
    I_DirButton->setAccessibleName(QString::fromUtf8("Wskaż katalog roboczy"));
    I_DirButton->setToolTip(I_DirButton->accessibleName());
    auto* dirLabel = new QLabel("Katalog roboczy");
    dirLabel->setBuddy(I_Dir);

    auto* options = new QGroupBox("O&pcje wykonania ");
    auto* optionsLayout = new QVBoxLayout(options);
    // Options follows the order of OptionBoxes, and SetBoxes and Boxes use the same index, so a
    // box and its BoxStates entry always match.
    for (std::size_t i = 0; i < OptionBoxCount; ++i) {
        Options[i] = new QCheckBox(QString::fromUtf8(OptionBoxes[i].caption));
        Options[i]->setObjectName(OptionBoxes[i].name);
        optionsLayout->addWidget(Options[i]);
    }

    I_Key = new QComboBox;
    I_Key->setObjectName("I_Key");
    I_Key->setAccessibleName(QString::fromUtf8("Klawisz skrótu"));
    // Entries are added in the order of menu::HotKeys, so a combo index is an index into that
    // table, which ApplyHotKey relies on.
    for (const menu::THotKey& key : menu::HotKeys)
        I_Key->addItem(QString::fromLatin1(key.Name.data(), static_cast<qsizetype>(key.Name.size())));
    L_Key = new QLabel("K&lawisz skrótu");
    L_Key->setObjectName("L_Key");
    L_Key->setBuddy(I_Key);
    I_CP = new QComboBox;
    I_CP->setObjectName("I_CP");
    I_CP->setAccessibleName(QString::fromUtf8("Standard polskich znaków"));
    // The list order is what ListIndexOfCodePage and CodePageOfListIndex translate; index -1 means
    // no code page chosen.
    I_CP->addItems({"Default", "Mazovia", "Latin2", "Windows", "Iso Latin2"});
    auto* cpLabel = new QLabel(QString::fromUtf8("Standard polskich znaków"));
    cpLabel->setBuddy(I_CP);
    c_SubMenu = new QCheckBox("Stosuj do podmenu...");
    c_SubMenu->setObjectName("c_SubMenu");
    I_ID = new QLineEdit;
    I_ID->setObjectName("I_ID");
    // Hidden field; ShowMenuWide stores the shown menu's id in it.
    I_ID->setVisible(false);

    auto* form = new QFormLayout;
    auto* cmdRow = new QHBoxLayout;
    cmdRow->addWidget(I_Cmd, 1);
    cmdRow->addWidget(I_CmdButton);
    form->addRow(L_Cmd, cmdRow);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(I_Dir, 1);
    dirRow->addWidget(I_DirButton);
    form->addRow(dirLabel, dirRow);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(L_Key);
    keyRow->addWidget(I_Key);
    keyRow->addStretch(1);
    keyRow->addWidget(cpLabel);
    keyRow->addWidget(I_CP);
    auto* panelLayout = new QVBoxLayout(ItemPanel);
    panelLayout->addLayout(form);
    panelLayout->addWidget(options);
    panelLayout->addLayout(keyRow);
    panelLayout->addWidget(c_SubMenu);
    panelLayout->addWidget(I_ID);
    panelLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ItemPanel, 1);

    connect(I_Cmd, &QLineEdit::textChanged, this, &TItemPage::CommandChanged);
    connect(I_Dir, &QLineEdit::textChanged, this, &TItemPage::CommandChanged);
    // Showing a node changes the controls with their signals blocked or by setters that do not click.
    connect(I_Cmd, &QLineEdit::textChanged, this, &TItemPage::Edited);
    connect(I_Dir, &QLineEdit::textChanged, this, &TItemPage::Edited);
    for (QCheckBox* box : Options)
        connect(box, &QCheckBox::clicked, this, &TItemPage::Edited);
    // activated fires only on a user's choice, not on setCurrentIndex, so showing a node never
    // counts as an edit.
    connect(I_Key, &QComboBox::activated, this, &TItemPage::Edited);
    connect(I_CP, &QComboBox::activated, this, &TItemPage::Edited);
    // hotKeyChanged tells Values whether the user picked a key since ShowItem reset it.
    connect(I_Key, &QComboBox::activated, this, [this](int index) {
        hotKeyChanged = true;
        emit HotKeyChosen(index);
    });
    connect(I_DirButton, &QToolButton::clicked, this, &TItemPage::OvcAttachedButton1Click);
    connect(I_CmdButton, &QToolButton::clicked, this, &TItemPage::CommandPickerClick);
    connect(c_SubMenu, &QCheckBox::clicked, this, &TItemPage::SubMenusToggled);
}

// A plain item, one without cfSubMenu, gets the item view. A menu node or a submenu item gets the
// menu-wide view, with the menu's title cut to MaxLabelLength or the submenu item's command text
// as its id.
void TItemPage::ShowNode(const QTreeWidgetItem* node) {
    const menu::TDosMenuItem* item = MenuTreeNodes::Item(node);
    if (item && !(item->Command.Flags & menu::cfSubMenu)) {
        ShowItem(*item);
        return;
    }
    std::string id;
    if (const menu::TDosMenu* dosMenu = MenuTreeNodes::Menu(node))
        id = dosMenu->Title.substr(0, menu::MaxLabelLength);
    else if (item)
        id = item->Command.Text();
    const std::vector<menu::TDosMenuItem*> items = MenuWideItems(node);
    ShowMenuWide(id, std::vector<const menu::TDosMenuItem*>(items.begin(), items.end()));
}

// Collects the items below the node. With sub-menus included, a child that has children is
// descended into instead of taken; otherwise each child that is an item is taken as it is. For
// example, if x is a plain item and y has a child z, the unchecked box gives x and y, and the
// checked box gives x and z.
std::vector<menu::TDosMenuItem*> TItemPage::MenuWideItems(const QTreeWidgetItem* node) const {
    std::vector<menu::TDosMenuItem*> items;
    const bool nested = SubMenusIncluded();
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            const QTreeWidgetItem* child = parent->child(i);
            if (nested && child->childCount() > 0)
                walk(child);
            else if (menu::TDosMenuItem* item = MenuTreeNodes::Item(child))
                items.push_back(item);
        }
    };
    walk(node);
    return items;
}

// The item call stands before || so that every item gets the change. Once changed was true, a call
// placed after || would be skipped. The boxes count as a change even when no item differed.
bool TItemPage::ApplyMenuWideChanges(const QTreeWidgetItem* node) {
    if (!menuWide)
        return false;
    const MenuWideChange change = MenuWideValues();
    bool changed = MenuWideBoxesChanged();
    for (menu::TDosMenuItem* item : MenuWideItems(node))
        changed = ApplyMenuWide(*item, change) || changed;
    return changed;
}

// The title comes from the tree text in Windows 1250. A menu node gets the menu-wide change and
// its title. A plain item goes through CommitItem. A submenu item gets its title, the menu-wide
// change, and its title copied to the menu that its command opens.
bool TItemPage::CommitNode(QTreeWidgetItem* node, menu::TMenuFile& file) {
    const std::string text = gui::toCp1250(node->text(0));
    bool changed = false;
    auto retitle = [&changed, &text](std::string& title) {
        if (title != text) {
            title = text;
            changed = true;
        }
    };
    if (menu::TDosMenu* dosMenu = MenuTreeNodes::Menu(node)) {
        changed = ApplyMenuWideChanges(node);
        retitle(dosMenu->Title);
        return changed;
    }
    menu::TDosMenuItem* item = MenuTreeNodes::Item(node);
    if (!item)
        return false;
    if (!(item->Command.Flags & menu::cfSubMenu))
        return CommitItem(*item, Values(text));
    retitle(item->Title);
    changed = ApplyMenuWideChanges(node) || changed;
    // An item whose menu is gone has nothing to retitle.
    if (menu::TDosMenu* opened = file.FindMenu(item->Command.Text()); opened && opened->Title != item->Title) {
        opened->Title = item->Title;
        changed = true;
    }
    return changed;
}

// Decides exactly as CommitNode does, but leaves every item untouched; a null node has nothing
// pending.
bool TItemPage::HasPendingEdits(const QTreeWidgetItem* node) const {
    if (!node)
        return false;
    const std::string text = gui::toCp1250(node->text(0));
    auto menuWideEdited = [this, node] {
        if (!menuWide)
            return false;
        if (MenuWideBoxesChanged())
            return true;
        const MenuWideChange change = MenuWideValues();
        // Nothing given that the items could differ from (a large menu's items are not walked for nothing).
        if (change.workDir.empty() && !change.codePage)
            return false;
        for (const menu::TDosMenuItem* item : MenuWideItems(node)) {
            // Applied to a copy, so asking changes nothing; the first item that would differ ends
            // the walk.
            menu::TDosMenuItem copy(*item);
            if (ApplyMenuWide(copy, change))
                return true;
        }
        return false;
    };
    if (const menu::TDosMenu* dosMenu = MenuTreeNodes::Menu(node))
        return dosMenu->Title != text || menuWideEdited();
    const menu::TDosMenuItem* item = MenuTreeNodes::Item(node);
    if (!item)
        return false;
    if (item->Command.Flags & menu::cfSubMenu)
        return item->Title != text || menuWideEdited();
    // The commit tried on a copy: the same rules decide what counts as a change.
    menu::TDosMenuItem copy(*item);
    return CommitItem(copy, Values(text));
}

// An index outside the hot key table is ignored. Otherwise WithHotKeyPrefix combines the key's
// name with the node's text in Windows 1250, and the result is put back as the tree text.
void TItemPage::ApplyHotKey(QTreeWidgetItem* node, int index) {
    if (!node || index < 0 || index >= static_cast<int>(menu::HotKeys.size()))
        return;
    const std::string_view name = menu::HotKeys[static_cast<std::size_t>(index)].Name;
    node->setText(0, gui::fromCp1250(WithHotKeyPrefix(gui::toCp1250(node->text(0)), name)));
}

// The item is looked up first, so a submenu item gets back its own Title.
void TItemPage::RestoreNodeText(QTreeWidgetItem* node) {
    if (const menu::TDosMenuItem* item = MenuTreeNodes::Item(node))
        node->setText(0, gui::fromCp1250(item->Title));
    else if (const menu::TDosMenu* dosMenu = MenuTreeNodes::Menu(node))
        node->setText(0, gui::fromCp1250(dosMenu->Title));
}

bool TItemPage::SubMenusIncluded() const {
    return c_SubMenu->isChecked();
}

// The tristate mode is set again for each box on every call, so a box stays three-state only when
// mixing is allowed and it is shown mixed; a single item's boxes lose the mode left by an earlier
// menu-wide view.
void TItemPage::SetBoxes(const BoxStates& states, bool allowMixed) {
    for (std::size_t i = 0; i < OptionBoxCount; ++i) {
        Options[i]->setTristate(allowMixed && states[i] == BoxState::Mixed);
        Options[i]->setCheckState(states[i] == BoxState::Mixed     ? Qt::PartiallyChecked
                                  : states[i] == BoxState::Checked ? Qt::Checked
                                                                   : Qt::Unchecked);
    }
}

BoxStates TItemPage::Boxes() const {
    BoxStates states{};
    for (std::size_t i = 0; i < OptionBoxCount; ++i) {
        const Qt::CheckState state = Options[i]->checkState();
        states[i] = state == Qt::PartiallyChecked ? BoxState::Mixed
                    : state == Qt::Checked        ? BoxState::Checked
                                                  : BoxState::Unchecked;
    }
    return states;
}

// Leaves menu-wide mode and enables the command again; the sub-menu box is hidden because it only
// applies to menus.
void TItemPage::ShowItem(const menu::TDosMenuItem& item) {
    menuWide = false;
    L_Cmd->setEnabled(true);
    I_Cmd->setEnabled(true);
    I_CmdButton->setEnabled(true);
    c_SubMenu->setVisible(false);
    {
        // Showing is no edit: the window looks the batch file up once the whole item is shown.
        const QSignalBlocker quietCommand(I_Cmd);
        const QSignalBlocker quietFolder(I_Dir);
        I_Cmd->setText(gui::fromCp1250(item.Command.Text()));
        I_Dir->setText(gui::fromCp1250(item.Command.WorkDir()));
    }
    SetBoxes(BoxesOfFlags(item.Command.Flags), false);
    // Only an item flagged cfButton shows a hot key, and Values reads the key only while the combo
    // is visible.
    const bool hasKey = item.Command.Flags & menu::cfButton;
    I_Key->setVisible(hasKey);
    L_Key->setVisible(hasKey);
    I_Key->setCurrentIndex(ShownHotKeyIndex(item.HotKey));
    hotKeyChanged = false;
    I_CP->setCurrentIndex(ListIndexOfCodePage(item.Command.CodePage));
}

// The command cannot be edited for many items, so it is disabled and cleared. The cleared folder
// means no working directory given, and index -1 on the code page means none chosen;
// MenuWideValues then changes neither.
void TItemPage::ShowMenuWide(const std::string& id, const std::vector<const menu::TDosMenuItem*>& items) {
    menuWide = true;
    L_Cmd->setEnabled(false);
    I_Cmd->setEnabled(false);
    I_CmdButton->setEnabled(false);
    c_SubMenu->setVisible(true);
    // Shown even if SetPanelShown hid it earlier.
    ItemPanel->setVisible(true);
    I_ID->setText(gui::fromCp1250(id));
    {
        const QSignalBlocker quietCommand(I_Cmd);
        const QSignalBlocker quietFolder(I_Dir);
        I_Cmd->clear();
        I_Dir->clear();
    }
    // Reset before gathering; otherwise flags seen in a previously shown menu would stay mixed
    // into these boxes.
    seen = {};
    for (const menu::TDosMenuItem* item : items)
        seen.Add(item->Command.Flags);
    SetBoxes(BoxesOfMasks(seen), true);
    I_Key->setVisible(false);
    L_Key->setVisible(false);
    I_CP->setCurrentIndex(-1);
}

// The hot key is read only while its combo is visible, and max maps an empty choice (-1) to the
// first key. The code page index may stay -1.
ItemValues TItemPage::Values(const std::string& title) const {
    ItemValues values;
    values.title = title;
    values.text = gui::toCp1250(I_Cmd->text());
    values.workDir = gui::toCp1250(I_Dir->text());
    values.boxes = Boxes();
    if (!I_Key->isHidden())
        values.hotKeyIndex = std::max(0, I_Key->currentIndex());
    values.hotKeyChanged = hotKeyChanged;
    values.codePageIndex = I_CP->currentIndex();
    return values;
}

MenuWideChange TItemPage::MenuWideValues() const {
    MenuWideChange change;
    change.bits = ChangeOfBoxes(Boxes());
    // The folder is trimmed, so a folder of only spaces counts as none given, which
    // HasPendingEdits treats as nothing to compare.
    change.workDir = gui::toCp1250(I_Dir->text().trimmed());
    if (I_CP->currentIndex() >= 0)
        change.codePage = CodePageOfListIndex(I_CP->currentIndex());
    return change;
}

bool TItemPage::MenuWideBoxesChanged() const {
    // A mixed box shown and left mixed is no change.
    return !(ChangeOfBoxes(Boxes()) == ChangeOfBoxes(BoxesOfMasks(seen)));
}

void TItemPage::SetCodePageEnabled(bool enabled) {
    I_CP->setEnabled(enabled);
}

bool TItemPage::CodePageEnabled() const {
    return I_CP->isEnabled();
}

QString TItemPage::CommandText() const {
    return I_Cmd->text();
}

QString TItemPage::WorkDirText() const {
    return I_Dir->text();
}

// With no code page chosen, as after ShowMenuWide, the default code page is answered.
std::uint8_t TItemPage::ShownCodePage() const {
    return I_CP->currentIndex() < 0 ? std::uint8_t{menu::cpDefault} : CodePageOfListIndex(I_CP->currentIndex());
}

// isHidden answers from the panel's own flag, so the result holds even while the page itself is
// not on screen.
bool TItemPage::PanelShown() const {
    return !ItemPanel->isHidden();
}

void TItemPage::SetPanelShown(bool shown) {
    ItemPanel->setVisible(shown);
}

// The network browser starts in the current working directory. A cancelled browse leaves the field
// as it was. A chosen folder emits textChanged, which counts as an edit and as a changed command.
void TItemPage::OvcAttachedButton1Click() {
    if (const std::optional<QString> dos = BrowseNetwork(I_Dir->text(), WorkDirRequest))
        I_Dir->setText(*dos);
}

// The command file browse also starts in the working directory field, not at the current command.
void TItemPage::CommandPickerClick() {
    if (const std::optional<QString> dos = BrowseNetwork(I_Dir->text(), CommandFileRequest))
        I_Cmd->setText(*dos);
}

} // namespace kelmo::editor
