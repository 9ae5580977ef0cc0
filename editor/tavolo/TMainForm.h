#pragma once
// The menu editor's main window: the menu tree, the property pages, and the flows that open, append and
// save menu files. Item properties, editing commands, rights editing, directory sources and the batch
// editor fill their places in this window (pages, menu entries, tool buttons) in their own files.

#include "editor/core/UserSourceChooser.h"
#include "editor/tavolo/MenuFileDialogs.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "menu/MenuOptions.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmo::menu {
class TDosMenu;
class TDosMenuItem;
class TMenuFile;
} // namespace kelmo::menu

namespace kelmo::editor {

class TAboutBox;
class TBatchPage;
class TItemPage;
class TLabelComboBox;
class TMenuCommands;
class TProgressForm;
class TRightsPage;
class TSetingsDlg;
class TSetingsForm;
class UserSourcePlugins;
class TSplashForm;
class TUsersRightsForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // What a node of the menu tree stands for, and the data roles of the nodes (MenuTreeNodes).
    using NodeKind = MenuTreeNodes::NodeKind;
    static constexpr NodeKind RootNode = MenuTreeNodes::RootNode;
    static constexpr NodeKind MenuNode = MenuTreeNodes::MenuNode;
    static constexpr NodeKind ItemNode = MenuTreeNodes::ItemNode;
    static constexpr int ObjectRole = MenuTreeNodes::ObjectRole;
    static constexpr int KindRole = MenuTreeNodes::KindRole;
    static constexpr int StateImageRole = MenuTreeNodes::StateImageRole;
    // Deeper than this many ancestors, menus are not added to the tree.
    static constexpr int MaxMenuDepth = MenuTreeNodes::MaxMenuDepth;

    // Runs FormCreate. The splash may be absent; the settings dialog outlives the window.
    TMainForm(TSetingsDlg& settings, TSplashForm* splash, QWidget* parent = nullptr);
    // FormDestroy.
    ~TMainForm() override;

    // The flows.
    std::unique_ptr<menu::TMenuFile> LoadMenuFile(bool withUsers, const QString& fileName);
    void OpenMenuFile(const QString& fileName);
    void AppendMenuFile(const QString& fileName);
    void BuildMenuTree();
    void AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* menu);
    void SetModified(bool value);
    bool QuerySaveChanges();
    void UpdateCommandStates();
    void ShowMenuInfo();
    void SyncUserSourceControls();
    void ReloadUserDirectory();

    // Rights editing and directory sources (TMainFormRights.cpp).
    bool ChooseUserSource();
    void UsersSourceClick();
    void _I_NWClick(int source);
    void LabelComboBoxChange(const QString& text);
    void LabelComboBoxEnter();
    void LabelComboBoxExit();
    void MnuUserRightsClick();
    void FillRightsList(const std::string& label);
    void RefreshRightsIfCurrent(const std::string& label);
    // The label the label box shows (Windows 1250).
    std::string CurrentLabel() const;
    TRightsPage* RightsPageControl() const { return rightsPage; }
    TSetingsForm* SourceForm() const { return sourceForm; }

    // Event handlers.
    void FormShow(const QStringList& arguments);
    void Nowy1Click();
    void Otwrz1Click();
    // Return whether the menu was written.
    bool Zachowaj1Click();
    bool Zapiszjako1Click();
    void PropertiesClick();
    void ExitItemClick();
    void MnuToolBarClick();
    void About1Click();
    void FormActivate();
    void FormDeactivate();
    void MenuViewChange(QTreeWidgetItem* node);
    // Writes what the item page shows into the model for the node being left (nothing for none or the root).
    void MenuViewChanging(QTreeWidgetItem* node);
    // Whether the node's text may be edited in place.
    bool MenuViewEditing(const QTreeWidgetItem* node) const;
    // Starts editing the node's text in place.
    void StartRename(QTreeWidgetItem* node);
    // After an edit in place: the new text is committed as the node's title.
    void MenuViewEdited(QTreeWidgetItem* node);
    // Esc and Enter in the tree; returns whether the key was consumed.
    bool MenuViewKeyPress(int key);
    void BtnAcceptClick();
    void BtnUndoClick();
    void I_KeyChange(int index);
    void I_CmdChange();
    void PropertiesPageControlChange();

    // The editing commands, with the window's clipboard.
    TMenuCommands& Commands() { return *commands; }
    // Removes every node that shows this item (with its subtree).
    void RemoveNodesOf(const menu::TDosMenuItem* item);
    // The node whose properties the item page shows.
    QTreeWidgetItem* ShownNode() const { return shownNode; }
    // The topmost node the tree shows (it may be renamed in place even when it is a menu).
    QTreeWidgetItem* TopmostVisibleNode() const;
    bool WindowActive() const { return windowActive; }

    // The window's state.
    menu::TMenuFile* CurrentMenu() const { return menu.get(); }
    const QString& CurrentFileName() const { return fileName; }
    bool IsModified() const { return modified; }
    // Where the menu's rights live, as decided on the last read or save.
    bool RightsInMenuFile() const { return rightsInMenuFile; }
    bool SavedOrAnswered() const { return savedOrAnswered; }
    UserSourceChooser& SourceChooser() { return chooser; }
    MenuFileDialogs& DialogExtras() { return dialogs; }
    // The text code page selection (hidden list _FCp), 0 to 3; -1 when none.
    int TextCodePageIndex() const { return dialogs.CodePageIndex; }
    bool ItemCodePageEnabled() const;
    TProgressForm* ProgressForm() const { return progressForm; }
    TAboutBox* AboutBox() const { return aboutBox; }
    TUsersRightsForm* UsersRightsForm() const { return usersRightsForm; }
    TSetingsDlg& SetingsDlg() const { return settingsDlg; }

    // Node helpers.
    static NodeKind KindOf(const QTreeWidgetItem* node);
    static menu::TDosMenu* NodeMenu(const QTreeWidgetItem* node);
    static menu::TDosMenuItem* NodeItem(const QTreeWidgetItem* node);
    // The image of a node (0 to 6, -1 none) as the model stands now.
    int NodeImage(const QTreeWidgetItem* node) const;

    // The values the window keeps between runs.
    void StoreFormValues() const;
    void RestoreFormValues();

    // Controls.
    QTreeWidget* MenuView;
    QSplitter* MainSplitter;
    QTabWidget* PropertiesPageControl;
    TItemPage* ItemPage;
    QWidget* ItemPanel;
    QWidget* RightsPage;
    TBatchPage* BatchPage;
    QWidget* InfoPage;
    QLabel* LabelCaption;
    QComboBox* LabelComboBox;
    QToolBar* ToolPanel;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QListWidget* RightsView;
    QTreeWidget* AllObjectsView;
    QToolButton* KatalogBtn;
    QLineEdit* Inf_FN;
    QLineEdit* inf_UsrDir;
    QLineEdit* Inf_Ver;
    QLineEdit* Inf_MnuCnt;
    QLineEdit* Inf_PosCnt;
    QLineEdit* Inf_UsrCnt;
    QLineEdit* Inf_RightsCnt;
    QLineEdit* Inf_Rights;

    // Main menu, tool buttons and the tree's pop-up menu.
    QMenu* FileMenu;
    QMenu* EditMenu;
    QMenu* InsertMenu;
    QMenu* ViewMenu;
    QMenu* HelpMenu;
    QMenu* TreePopup;
    QMenu* KatalogMenu;
    QAction* Nowy1;
    QAction* Otwrz1;
    QAction* Zachowaj1;
    QAction* Zapiszjako1;
    QAction* Ustawienia1;
    QAction* UsersSource1;
    QAction* Zakoncz1;
    QAction* Cofnij1;
    QAction* Wytnij1;
    QAction* Kopiuj1;
    QAction* Wklej1;
    QAction* Skasuj1;
    QAction* Znajdz1;
    QAction* Nowakomenda1;
    QAction* Nowemenu1;
    QAction* MnuToolBar;
    QAction* MnuUserRights;
    QAction* Historie1;
    QAction* About1;
    QAction* Poprawiaj1;
    QAction* Rozwiwszystkie1;
    QAction* Zwiwszystkie1;
    QAction* BtnNew;
    QAction* BtnOpen;
    QAction* BtnSave;
    QAction* AddBtn;
    QAction* AddBtnMenu;
    QAction* DelBtn;
    QAction* BtnAccept;
    QAction* BtnUndo;
    QAction* BtnUserRights;
    QList<QAction*> SourceEntries; // the "Katalog" drop-down, by source number

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void CreateActions();
    void CreateMenus();
    void CreateToolPanel();
    QWidget* CreateLabelBar();
    QWidget* CreateItemPage();
    QWidget* CreateRightsPage();
    QComboBox* CreateLabelComboBox();
    void CreateSourceSwitching();
    void ConnectUsersRightsForm();
    // Shows an item's label in the label box and its holders on the rights page.
    void ShowLabelOf(const menu::TDosMenuItem* item);
    void LoadRightsFromBindery(menu::TMenuFile& file);
    void StoreRightsInBindery();
    void HandDirectoryToUsersRights();
    QWidget* CreateInfoPage();
    void CreateStatusBar();

    void ClearMenuTree();
    void SetSplashState(int state);
    bool SplashVisible() const;
    void HideSplash();
    // Commits what the property page shows for the selected node into the model.
    void CommitSelectedNode();
    void ConnectCommands();
    void UpdateBatchPage();
    void ShowTab(QWidget* page, bool visible);
    void WarnTooDeep();
    // Every question of the window: the splash goes out of the way first, so that a question at start-up
    // is not hidden behind it.
    gui::PromptButton Ask(gui::PromptKind kind, const QString& text, gui::PromptButtons buttons);

    TSetingsDlg& settingsDlg;
    QPointer<TSplashForm> splash;
    TProgressForm* progressForm = nullptr;
    TAboutBox* aboutBox = nullptr;
    TUsersRightsForm* usersRightsForm = nullptr;
    TRightsPage* rightsPage = nullptr;
    TLabelComboBox* labelBox = nullptr;
    TSetingsForm* sourceForm = nullptr;
    std::unique_ptr<UserSourcePlugins> plugins;

    std::unique_ptr<menu::TMenuFile> menu;
    QString fileName;
    bool modified = false;
    bool savedOrAnswered = false;
    // Where the menu's rights live (in the menu file or in the bindery), decided on reading and on saving.
    bool rightsInMenuFile = false;
    // The header mode a file saved without a header gets (the save dialog's type).
    std::uint8_t saveHeaderMode = menu::hmScrambled;
    // Where the menu readers and writers report their progress: the splash, then the progress window.
    menu::TProgressProc menuProgress;
    std::unique_ptr<TMenuCommands> commands;
    QTreeWidgetItem* shownNode = nullptr;
    bool windowActive = true;
    bool renaming = false;
    bool depthWarningShown = false;
    UserSourceChooser chooser;
    MenuFileDialogs dialogs;
    QString openDirectory;
    QString openFileName;
};

} // namespace kelmo::editor
