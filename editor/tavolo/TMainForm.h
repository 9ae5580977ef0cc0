#pragma once
// The menu editor's main window: the menu tree, the property pages, and the flows that open, append and
// save menu files. Item properties, editing commands, rights editing, directory sources and the batch
// editor fill their places in this window (pages, menu entries, tool buttons) in their own files:
//   TMainForm.cpp        construction, layout, window events and the one way commands run
//   TMainFormFiles.cpp   reading, opening, appending and saving menus, the save question, the start
//   TMainFormTree.cpp    the menu tree, showing and committing the selected node, the history's steps
//   TMainFormRights.cpp  the label box, the rights page and the users-and-rights window
//   TMainFormSources.cpp the directory sources: chooser, "Katalog" drop-down, reloading the directory
// Widgets and actions are private; tests find them by their object names.

#include "editor/core/UserSourceChooser.h"
#include "editor/tavolo/MenuFileDialogs.h"
#include "editor/tavolo/MenuHistory.h"
#include "editor/tavolo/TMenuCommands.h"
#include "menu/MenuOptions.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace kelmo::menu {
class TDosMenu;
class TDosMenuItem;
class TMenuFile;
} // namespace kelmo::menu

namespace kelmo::editor {

class MenuTreeDelegate;
class TAboutBox;
class TBatchPage;
class TItemPage;
class TLabelComboBox;
class TMenuInfoPage;
class TProgressForm;
class TRightsPage;
class TSetingsDlg;
class TSetingsForm;
class TSplashForm;
class TUsersRightsForm;
class UserSourcePlugins;

class TMainForm : public QMainWindow, private MenuCommandsHost, private MenuHistoryTarget {
    Q_OBJECT
public:
    // Runs FormCreate. The splash may be absent; the settings dialog outlives the window.
    TMainForm(TSetingsDlg& settings, TSplashForm* splash, QWidget* parent = nullptr);
    // FormDestroy.
    ~TMainForm() override;

    // The start: the command line's menu file and directory source keyword.
    void FormShow(const QStringList& arguments);

    // Runs one command of the window. This is the one place where what the property page shows of the
    // selected node (and a title being edited in place) is written into the menu first, so that every save,
    // close question, file or source switch, find and history step sees what the screen shows. Every menu
    // entry, tool button and key of the window runs through it, and so does closing the window.
    void RunCommand(const std::function<void()>& command) override;

    // The file flows as the window's commands run them. Called directly they act on the menu as it stands.
    void OpenMenuFile(const QString& fileName);
    void AppendMenuFile(const QString& fileName);
    // Return whether the menu was written.
    bool Zachowaj1Click();
    bool Zapiszjako1Click();
    // Whether the caller may drop the current menu (it was saved, or the user does not want it saved).
    bool QuerySaveChanges();

    // The window's state.
    menu::TMenuFile* CurrentMenu() const { return menu.get(); }
    const QString& CurrentFileName() const { return fileName; }
    // Unsaved changes exist: the history is away from its saved state, a change was made outside it, or the
    // property page shows edits not yet written into the menu.
    bool IsModified() const;
    // Where the menu's rights live, as decided on the last read or save.
    bool RightsInMenuFile() const { return rightsInMenuFile; }
    UserSourceChooser& SourceChooser() { return chooser; }
    MenuFileDialogs& DialogExtras() { return dialogs; }
    // The text code page selection (hidden list _FCp), 0 to 3; -1 when none.
    int TextCodePageIndex() const { return dialogs.CodePageIndex; }
    const TMenuCommands& Commands() const { return *commands; }
    const QUndoStack& History() const { return *history; }
    // The image of a node of the menu tree (0 to 6, -1 none) as the model stands now.
    int NodeImage(const QTreeWidgetItem* node) const;

    // A change made outside the window's history (a program or test that edits the model itself): the
    // menu counts as modified until it is saved.
    void MarkModified();

    // The values the window keeps between runs.
    void StoreFormValues() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (TMainForm.cpp).
    void FormCreate();
    void CreateActions();
    void CreateMenus();
    void CreateToolPanel();
    void CreateMenuView();
    QWidget* CreateLabelBar();
    QWidget* CreateItemPage();
    QWidget* CreateRightsPage();
    QWidget* CreateInfoPage();
    void CreateStatusBar();
    void CreateSourceSwitching();
    void ConnectUsersRightsForm();
    QAction* MakeAction(const char* name, const char* text, const QKeySequence& key = {});
    // Gives the tree pane its width (within bounds) when the splitter is laid out at a size of its own.
    void ShowTreeWidth();
    // Connects an action to a handler that runs as a command of the window.
    void OnTrigger(QAction* action, void (TMainForm::*handler)());
    void RestoreFormValues();

    // Commits what the property page shows for the selected node, and a title being edited in place.
    void CommitPendingEdits();

    // Window commands (TMainForm.cpp, TMainFormFiles.cpp).
    void Nowy1Click();
    void Otwrz1Click();
    void SaveClick();
    void SaveAsClick();
    void PropertiesClick();
    void ExitItemClick();
    void MnuToolBarClick();
    void About1Click();
    void FormActivate();
    void FormDeactivate();
    void SetModified(bool value);
    void ShowModifiedState();
    void UpdateCommandStates();
    void ShowMenuInfo();
    void ShowTab(QWidget* page, bool visible);
    // Makes a page the active one without the side effects of the user turning to it.
    void ActivatePage(QWidget* page);
    void PropertiesPageControlChange(int index);

    // Reading and saving (TMainFormFiles.cpp).
    std::unique_ptr<menu::TMenuFile> LoadMenuFile(bool withUsers, const QString& fileName);
    // Drops the current menu: the tree, the history, the batch page's file.
    void DropMenu();
    // Whether the menu and the batch page's text may go: the batch page lets its text go, and the menu was
    // saved or the user does not want it saved.
    bool MayDropMenu();
    void ShowCommandLineFile(const QStringList& arguments);
    // The tree takes the keyboard focus when a menu is shown (the arrows and Return work at once).
    void FocusMenuTree();
    void SetSplashState(int state);
    bool SplashVisible() const;
    void HideSplash();
    // Every question of the window: the splash goes out of the way first, so that a question at start-up
    // is not hidden behind it.
    gui::PromptButton Ask(gui::PromptKind kind, const QString& text, gui::PromptButtons buttons);
    void LoadRightsFromBindery(menu::TMenuFile& file);
    void StoreRightsInBindery();
    // After a save: the history's saved state, the root's name, the information page.
    void Saved();

    // The menu tree and the property page (TMainFormTree.cpp).
    void BuildMenuTree();
    void ClearMenuTree();
    void AddMenuNodesOf(QTreeWidgetItem* node, menu::TDosMenu* dosMenu);
    void WarnTooDeep();
    // The tree's selection moved: the node shown so far is committed and the new one shown, unless the
    // batch page keeps a text that could not be saved, when the selection goes back to its node.
    void MenuViewCurrentChanged(QTreeWidgetItem* current);
    void MenuViewChange(QTreeWidgetItem* node);
    void MenuViewChanging(QTreeWidgetItem* node);
    // Writes what the page shows into the model for the node it shows and records it under the text
    // (empty: the history names the kind of edit).
    void CommitNode(QTreeWidgetItem* node, const QString& stepText);
    bool MenuViewEditing(const QTreeWidgetItem* node) const;
    void MenuViewEdited(QTreeWidgetItem* node);
    void BtnAcceptClick();
    void BtnUndoClick();
    void I_KeyChange(int index);
    void I_CmdChange();
    void UpdateBatchPage();
    QTreeWidgetItem* TopmostVisibleNode() const;
    // Records a change of the model in the history (it is done already).
    void Record(const QString& text, MenuChange change, const NodePath& before, const NodePath& after,
                const void* mergeKey = nullptr) override;
    NodePath PathOf(const QTreeWidgetItem* node) const override;

    // MenuCommandsHost and MenuHistoryTarget.
    menu::TMenuFile* Menu() override { return menu.get(); }
    MenuTreeWidget& Tree() override { return *MenuView; }
    QWidget& Window() override { return *this; }
    QUndoStack& UndoStack() override { return *history; }
    TBatchPage& Batch() override { return *BatchPage; }
    void ShowNode(QTreeWidgetItem* node) override;
    void ShowItemPage() override;
    bool MayRename(const QTreeWidgetItem* node) const override { return MenuViewEditing(node); }
    void StartRename(QTreeWidgetItem* node) override;
    void AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu) override { AddMenuNodesOf(node, dosMenu); }
    void RemoveNodesOf(const menu::TDosMenuItem* item) override;
    void DropPendingEdits() override { BtnUndoClick(); }
    PageState Pages() const override;
    void ShowStatusText(const QString& text) override;
    bool WindowActive() const override { return windowActive; }
    menu::TMenuFile* HistoryFile() override { return menu.get(); }
    std::unique_ptr<menu::TMenuFile> SwapFile(std::unique_ptr<menu::TMenuFile> file) override;
    void HistoryStepDone(const NodePath& select) override;

    // Rights editing (TMainFormRights.cpp).
    QComboBox* CreateLabelComboBox();
    void LabelComboBoxChange(const QString& text);
    void LabelComboBoxEnter();
    void LabelComboBoxExit();
    void MnuUserRightsClick();
    void ShowLabelOf(const menu::TDosMenuItem* item);
    std::string CurrentLabel() const;
    void HandDirectoryToUsersRights();
    void GiveUsersRightsTheDirectory();
    // Runs a change of the rights lists and records it in the history under the text.
    void ChangeRights(const QString& text, const std::function<void()>& change);

    // Directory sources (TMainFormSources.cpp).
    bool ChooseUserSource();
    void UsersSourceClick();
    void _I_NWClick(int source);
    void SyncUserSourceControls();
    void ReloadUserDirectory();
    // The directory of the menu file source lists the objects of the rights lists: it follows them.
    void RefreshMenuFileDirectory();

    TSetingsDlg& settingsDlg;
    QPointer<TSplashForm> splash;
    TProgressForm* progressForm = nullptr;
    TAboutBox* aboutBox = nullptr;
    TUsersRightsForm* usersRightsForm = nullptr;
    bool usersTreeStale = false; // the directory changed while the users-and-rights window was hidden
    TRightsPage* rightsPage = nullptr;
    TLabelComboBox* labelBox = nullptr;
    TSetingsForm* sourceForm = nullptr;
    TMenuInfoPage* infoPage = nullptr;
    std::unique_ptr<UserSourcePlugins> plugins;

    // Controls.
    MenuTreeWidget* MenuView = nullptr;
    MenuTreeDelegate* menuDelegate = nullptr;
    QSplitter* MainSplitter = nullptr;
    QTabWidget* PropertiesPageControl = nullptr;
    TItemPage* ItemPage = nullptr;
    TBatchPage* BatchPage = nullptr;
    QLabel* LabelCaption = nullptr;
    QComboBox* LabelComboBox = nullptr;
    QToolBar* ToolPanel = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    // Main menu, tool buttons and the tree's pop-up menu (the editing commands bring their own actions).
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* InsertMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* TreePopup = nullptr;
    QAction* Nowy1 = nullptr;
    QAction* Otwrz1 = nullptr;
    QAction* Zachowaj1 = nullptr;
    QAction* Zapiszjako1 = nullptr;
    QAction* Ustawienia1 = nullptr;
    QAction* UsersSource1 = nullptr;
    QAction* Zakoncz1 = nullptr;
    QAction* MnuToolBar = nullptr;
    QAction* MnuUserRights = nullptr;
    QAction* Historie1 = nullptr;
    QAction* About1 = nullptr;
    QAction* BtnNew = nullptr;
    QAction* BtnOpen = nullptr;
    QAction* BtnSave = nullptr;
    QAction* BtnAccept = nullptr;
    QAction* BtnUndo = nullptr;
    QAction* BtnUserRights = nullptr;

    // The menu and its history. The history is declared after the menu: it goes first.
    std::unique_ptr<menu::TMenuFile> menu;
    QUndoStack* history = nullptr;
    std::unique_ptr<TMenuCommands> commands;
    QString fileName;
    // A change outside the history since the last save.
    bool modifiedOutside = false;
    bool savedOrAnswered = false;
    // Where the menu's rights live (in the menu file or in the bindery), decided on reading and on saving.
    bool rightsInMenuFile = false;
    // The header mode a file saved without a header gets (the save dialog's type).
    std::uint8_t saveHeaderMode = menu::hmScrambled;
    // Where the menu readers and writers report their progress: the splash, then the progress window.
    menu::TProgressProc menuProgress;
    QTreeWidgetItem* shownNode = nullptr;
    bool windowActive = true;
    bool renaming = false;
    // The selection is being put back to the node shown.
    bool restoringSelection = false;
    // The tree pane's width the user chose (by dragging the splitter), read at the start and kept at the end;
    // given when the splitter is first laid out, within bounds that leave both panes usable.
    int treeWidth = 0;
    bool depthWarningShown = false;
    // A page is being made active by the window itself (not by the user turning to it).
    bool activatingPage = false;
    UserSourceChooser chooser;
    MenuFileDialogs dialogs;
    QString openDirectory;
    QString openFileName;
};

} // namespace kelmo::editor
