// The main window's construction and layout, its window events, the modified state and the one way every
// command of the window runs.
#include "editor/tavolo/TMainForm.h"
#include "editor/core/CommandStates.h"
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/LabelComboBox.h"
#include "editor/tavolo/MenuTreeDelegate.h"
#include "editor/tavolo/MenuTreeIcons.h"
#include "editor/tavolo/MenuTreeNodes.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TAboutBox.h"
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMenuInfoPage.h"
#include "editor/tavolo/TProgressForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSplashForm.h"
#include "editor/tavolo/TUsersRightsForm.h"
#include "editor/tavolo/TavoloSettings.h"
#include "editor/tavolo/UserSourcePlugins.h"
#include "editor/tavolo/VersionInfo.h"

#include "gui/Effects.h"
#include "menu/LocalBindery.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

namespace kelmo::editor {

namespace {
// The tree pane starts wide enough for the titles of a usual menu; the user's width is kept after that, within
// bounds that leave both panes usable.
constexpr int InitialTreeWidth = 300;
constexpr int MinTreeWidth = 100;
constexpr int MinPagesWidth = 300;
constexpr int InitialWindowWidth = 900;
constexpr int InitialWindowHeight = 600;
constexpr int ModifiedPanelWidth = 100;
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(TSetingsDlg& settings, TSplashForm* splashForm, QWidget* parent)
    : QMainWindow(parent), settingsDlg(settings), splash(splashForm) {
    setObjectName("MainForm");
    setWindowTitle(ProductName);
    history = new QUndoStack(this);
    history->setObjectName("History");
    CreateMenuView();
    commands = std::make_unique<TMenuCommands>(static_cast<MenuCommandsHost&>(*this));
    CreateActions();
    CreateMenus();
    CreateToolPanel();

    PropertiesPageControl = new QTabWidget;
    PropertiesPageControl->setObjectName("PropertiesPageControl");
    // The keys go to its tab bar, which a screen reader announces with the pages' names.
    PropertiesPageControl->setFocusPolicy(Qt::NoFocus);
    PropertiesPageControl->addTab(CreateItemPage(), QString::fromUtf8("Właściwości"));
    PropertiesPageControl->addTab(CreateRightsPage(), "Uprawnienia");
    BatchPage = new TBatchPage;
    connect(BatchPage, &TBatchPage::StatusText, this, &TMainForm::ShowStatusText);
    connect(BatchPage, &TBatchPage::EditStateChanged, this, &TMainForm::UpdateCommandStates);
    PropertiesPageControl->addTab(BatchPage, "Edytor");
    PropertiesPageControl->addTab(CreateInfoPage(), "Informacja o menu");
    ShowTab(BatchPage, false);
    ShowTab(infoPage, false);
    connect(PropertiesPageControl, &QTabWidget::currentChanged, this, &TMainForm::PropertiesPageControlChange);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(CreateLabelBar());
    rightLayout->addWidget(PropertiesPageControl, 1);

    MainSplitter = new QSplitter(Qt::Horizontal);
    MainSplitter->setObjectName("MainSplitter");
    MainSplitter->addWidget(MenuView);
    MainSplitter->addWidget(right);
    MainSplitter->setStretchFactor(1, 1);
    MainSplitter->setSizes({InitialTreeWidth, InitialWindowWidth - InitialTreeWidth});
    MainSplitter->setVisible(false);
    MainSplitter->installEventFilter(this);
    // The width is the user's: only a drag of the splitter changes it (never a window too narrow for it).
    connect(MainSplitter, &QSplitter::splitterMoved, this, [this] { treeWidth = MainSplitter->sizes().value(0); });
    setCentralWidget(MainSplitter);
    CreateStatusBar();
    resize(InitialWindowWidth, InitialWindowHeight);

    connect(history, &QUndoStack::cleanChanged, this, [this](bool clean) {
        // Back at the saved state by undo or redo: the model is as saved, its rights lists included.
        if (clean && menu && !modifiedOutside)
            menu->MarkSaved();
        ShowModifiedState();
    });
    connect(history, &QUndoStack::indexChanged, this, [this] {
        // A change after a save must be asked about again.
        savedOrAnswered = false;
        UpdateCommandStates();
    });
    // The edit entries follow the control that has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old && old->window() == this) || (now && now->window() == this))
            UpdateCommandStates();
    });
    FormCreate();
    progressForm = new TProgressForm(this);
    aboutBox = new TAboutBox(this);
    usersRightsForm = new TUsersRightsForm(this);
    ConnectUsersRightsForm();
}

void TMainForm::FormCreate() {
    settingsDlg.RestoreValues();
    StatusProc = [this](std::string_view text) {
        const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (TSplashForm* target = splash.data())
            target->SetStatusText(shown);
        else
            StatusPanel1->setText(shown);
    };
    if (dialogs.CodePageIndex < 0)
        dialogs.CodePageIndex = 0;
    ProgramDirectory = QCoreApplication::applicationDirPath().toStdString();
    CreateSourceSwitching();
    menuProgress = TSplashForm::MenuProgress(splash);
    SetSplashState(TSplashForm::Loading);
    commands->ClearClipboard();
    EditMenu->setEnabled(ItemPage->isEnabled());
    savedOrAnswered = false;
    RestoreFormValues();
    UpdateCommandStates();
}

TMainForm::~TMainForm() {
    // The label box loses focus while QWidget's destructor closes the window, when this object is no
    // longer a TMainForm: its leave signal must not reach our slots then.
    if (labelBox)
        labelBox->disconnect(this);
    history->disconnect(this);
    // Focus moves and the batch page's signals while the children go must not reach the window either.
    disconnect(qApp, nullptr, this, nullptr);
    BatchPage->disconnect(this);
    ItemPage->disconnect(this);
    // FormDestroy: nothing that outlives the window may call back into it. The history's steps name the
    // menu's objects: they go before the menu.
    StatusProc = nullptr;
    menuProgress = nullptr;
    InstallUserSourcePlugins(nullptr);
    history->clear();
    ClearMenuTree();
    menu.reset();
    commands.reset();
    menu::CloseLocalBindery();
}

QAction* TMainForm::MakeAction(const char* name, const char* text, const QKeySequence& key) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

void TMainForm::OnTrigger(QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
}

void TMainForm::CreateActions() {
    Nowy1 = MakeAction("Nowy1", "Nowy");
    Otwrz1 = MakeAction("Otwrz1", "Wczytaj");
    Zachowaj1 = MakeAction("Zachowaj1", "Zapisz");
    Zapiszjako1 = MakeAction("Zapiszjako1", "Zapisz jako...");
    Ustawienia1 = MakeAction("Ustawienia1", "Ustawienia");
    UsersSource1 = MakeAction("UsersSource1", "Katalog użytkowników");
    Zakoncz1 = MakeAction("Zakoncz1", "Zakończ", QKeySequence(Qt::ALT | Qt::Key_X));
    MnuToolBar = MakeAction("MnuToolBar", "Pasek przycisków");
    MnuToolBar->setCheckable(true);
    MnuToolBar->setChecked(true);
    MnuUserRights = MakeAction("MnuUserRights", "Użytkowników i uprawnienia");
    MnuUserRights->setCheckable(true);
    Historie1 = MakeAction("Historie1", "Historie wykonań...");
    About1 = MakeAction("About1", "O programie...");

    QStyle* style = QApplication::style();
    BtnNew = MakeAction("BtnNew", "Nowy");
    BtnNew->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    BtnOpen = MakeAction("BtnOpen", "Wczytaj");
    BtnOpen->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    BtnSave = MakeAction("BtnSave", "Zapisz");
    BtnSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    BtnAccept = MakeAction("BtnAccept", "Akceptuj zmiany");
    BtnAccept->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    BtnUndo = MakeAction("BtnUndo", "Odtwórz poprzedni stan");
    BtnUndo->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    BtnUserRights = MakeAction("BtnUserRights", "Użytkowników i uprawnienia");
    BtnUserRights->setIcon(QIcon(MenuTreeImage(2)));
    for (QAction* action : {BtnNew, BtnOpen, BtnSave, BtnAccept, BtnUndo, BtnUserRights})
        action->setStatusTip(action->text());

    OnTrigger(Nowy1, &TMainForm::Nowy1Click);
    OnTrigger(BtnNew, &TMainForm::Nowy1Click);
    OnTrigger(Otwrz1, &TMainForm::Otwrz1Click);
    OnTrigger(BtnOpen, &TMainForm::Otwrz1Click);
    OnTrigger(Zachowaj1, &TMainForm::SaveClick);
    OnTrigger(BtnSave, &TMainForm::SaveClick);
    OnTrigger(Zapiszjako1, &TMainForm::SaveAsClick);
    OnTrigger(Ustawienia1, &TMainForm::PropertiesClick);
    OnTrigger(Zakoncz1, &TMainForm::ExitItemClick);
    OnTrigger(MnuToolBar, &TMainForm::MnuToolBarClick);
    OnTrigger(About1, &TMainForm::About1Click);
    OnTrigger(BtnAccept, &TMainForm::BtnAcceptClick);
    OnTrigger(MnuUserRights, &TMainForm::MnuUserRightsClick);
    OnTrigger(BtnUserRights, &TMainForm::MnuUserRightsClick);
    OnTrigger(UsersSource1, &TMainForm::UsersSourceClick);
    // Dropping what the page shows is the one command that must not commit it first.
    connect(BtnUndo, &QAction::triggered, this, [this] {
        BtnUndoClick();
        UpdateCommandStates();
    });
}

void TMainForm::CreateMenus() {
    FileMenu = menuBar()->addMenu("&Plik");
    FileMenu->setObjectName("FileMenu");
    FileMenu->addActions({Nowy1, Otwrz1, Zachowaj1, Zapiszjako1});
    FileMenu->addSeparator();
    FileMenu->addActions({Ustawienia1, UsersSource1});
    FileMenu->addSeparator();
    FileMenu->addAction(Zakoncz1);

    TMenuCommands& c = *commands;
    EditMenu = menuBar()->addMenu("&Edycja");
    EditMenu->setObjectName("EditMenu");
    EditMenu->addActions({c.Cofnij1, c.Ponow1});
    EditMenu->addSeparator();
    EditMenu->addActions({c.Wytnij1, c.Kopiuj1, c.Wklej1, c.Skasuj1});
    EditMenu->addSeparator();
    EditMenu->addActions({c.Znajdz1, c.ZnajdzNastepny1});

    InsertMenu = menuBar()->addMenu("W&staw");
    InsertMenu->setObjectName("InsertMenu");
    InsertMenu->addActions({c.Nowakomenda1, c.Nowemenu1});

    ViewMenu = menuBar()->addMenu(QString::fromUtf8("&Wyświetlaj"));
    ViewMenu->setObjectName("ViewMenu");
    ViewMenu->addActions({MnuToolBar, MnuUserRights, Historie1});

    HelpMenu = menuBar()->addMenu("&Pomoc");
    HelpMenu->setObjectName("HelpMenu");
    HelpMenu->addAction(About1);

    TreePopup = new QMenu(this);
    TreePopup->setObjectName("TreePopup");
    TreePopup->addActions({c.Poprawiaj1, c.Rozwiwszystkie1, c.Zwiwszystkie1});
}

void TMainForm::CreateToolPanel() {
    ToolPanel = addToolBar("ToolPanel");
    ToolPanel->setObjectName("ToolPanel");
    ToolPanel->setMovable(false);
    ToolPanel->setIconSize(QSize(TreeImageSize, TreeImageSize));
    ToolPanel->addActions({BtnNew, BtnOpen, BtnSave});
    ToolPanel->addSeparator();
    ToolPanel->addActions({commands->AddBtn, commands->AddBtnMenu, commands->DelBtn});
    ToolPanel->addSeparator();
    ToolPanel->addActions({BtnAccept, BtnUndo});
    ToolPanel->addSeparator();
    ToolPanel->addAction(BtnUserRights);
    ToolPanel->toggleViewAction()->setEnabled(false);
}

void TMainForm::CreateMenuView() {
    MenuView = new MenuTreeWidget;
    MenuView->setObjectName("MenuView");
    MenuView->setAccessibleName("Drzewo menu");
    MenuView->setIconSize(QSize(MenuNodeIconWidth, TreeImageSize));
    menuDelegate = new MenuTreeDelegate(MenuView, [this](const QModelIndex& index) {
        const QVariant state = index.data(MenuTreeNodes::StateImageRole);
        return MenuNodeIcon(NodeImage(MenuView->itemFromIndex(index)), state.isValid() ? state.toInt() : -1);
    });
    MenuView->setItemDelegate(menuDelegate);
    MenuView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MenuView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TreePopup->popup(MenuView->viewport()->mapToGlobal(pos)); });
    // The page shows one node at a time and commits it before the next is shown.
    connect(MenuView, &QTreeWidget::currentItemChanged, this, &TMainForm::MenuViewCurrentChanged);
    connect(menuDelegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        renaming = false;
        MenuViewEdited(MenuView->currentItem());
    });
    connect(MenuView, &QTreeWidget::itemExpanded, MenuView->viewport(), qOverload<>(&QWidget::update));
    connect(MenuView, &QTreeWidget::itemCollapsed, MenuView->viewport(), qOverload<>(&QWidget::update));
    MenuView->installEventFilter(this);
    // Renaming in place commits through the item properties page, which brings its own edit triggers.
    MenuView->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QWidget* TMainForm::CreateLabelBar() {
    auto* bar = new QWidget;
    bar->setObjectName("LabelBar");
    LabelComboBox = CreateLabelComboBox();
    LabelComboBox->setMinimumWidth(160);
    LabelComboBox->setAccessibleName("Uprawnienie");
    if (LabelComboBox->lineEdit())
        LabelComboBox->lineEdit()->setAccessibleName("Uprawnienie");
    LabelCaption = new QLabel("&Uprawnienie");
    LabelCaption->setObjectName("LabelCaption");
    LabelCaption->setBuddy(LabelComboBox);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(LabelCaption);
    layout->addWidget(LabelComboBox);
    layout->addStretch(1);
    return bar;
}

QWidget* TMainForm::CreateItemPage() {
    ItemPage = new TItemPage;
    ItemPage->SetCodePageEnabled(false);
    connect(ItemPage, &TItemPage::CommandChanged, this, &TMainForm::I_CmdChange);
    connect(ItemPage, &TItemPage::HotKeyChosen, this, &TMainForm::I_KeyChange);
    // What the page shows counts as a change of the menu at once, before it is written into the menu.
    connect(ItemPage, &TItemPage::Edited, this, &TMainForm::ShowModifiedState);
    return ItemPage;
}

QWidget* TMainForm::CreateInfoPage() {
    infoPage = new TMenuInfoPage;
    return infoPage;
}

void TMainForm::CreateStatusBar() {
    StatusPanel0 = new QLabel;
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel0->setFixedWidth(ModifiedPanelWidth);
    StatusPanel1 = new QLabel;
    StatusPanel1->setObjectName("StatusPanel1");
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Stored values

void TMainForm::StoreFormValues() const {
    TavoloSettings::StorePlacement(*this, TavoloKey::MainFormPlacement);
    TavoloSettings::Set(TavoloKey::MnuToolBarChecked, MnuToolBar->isChecked());
    TavoloSettings::Set(TavoloKey::ToolPanelVisible, !ToolPanel->isHidden());
    TavoloSettings::Set(TavoloKey::AllObjectsViewTag, chooser.Choice());
    TavoloSettings::Set(TavoloKey::AutoSaveDown, BatchPage->AutoSaveDown());
    // The tree pane's width as the user left it, not as a narrow window or a splitter that was never laid out
    // with it showed it.
    TavoloSettings::Set(TavoloKey::MainSplitterSizes,
                        QVariant::fromValue(QList<int>{treeWidth, std::max(MinPagesWidth, width() - treeWidth)}));
}

void TMainForm::RestoreFormValues() {
    TavoloSettings::RestorePlacement(*this, TavoloKey::MainFormPlacement);
    MnuToolBar->setChecked(TavoloSettings::Get(TavoloKey::MnuToolBarChecked).toBool());
    ToolPanel->setVisible(TavoloSettings::Get(TavoloKey::ToolPanelVisible).toBool());
    BatchPage->SetAutoSaveDown(TavoloSettings::Get(TavoloKey::AutoSaveDown).toBool());
    const QList<int> sizes = TavoloSettings::Get(TavoloKey::MainSplitterSizes).value<QList<int>>();
    treeWidth = sizes.size() == 2 && sizes.front() > 0 ? sizes.front() : InitialTreeWidth;
}

void TMainForm::ShowTreeWidth() {
    // Given before the splitter has its own size, the width would be squeezed into whatever size it has then and
    // come out smaller at every start: it is given whenever the splitter is laid out at a size of its own, so a
    // window too narrow for it shows it narrower only while it is so narrow.
    const int total = MainSplitter->width() - MainSplitter->handleWidth();
    const int pages = std::max(MinPagesWidth, MainSplitter->widget(1)->minimumSizeHint().width());
    const int width = std::clamp(treeWidth, MinTreeWidth, std::max(MinTreeWidth, total - pages));
    if (MainSplitter->sizes().value(0) != width)
        MainSplitter->setSizes({width, std::max(0, total - width)});
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void TMainForm::RunCommand(const std::function<void()>& command) {
    CommitPendingEdits();
    command();
    UpdateCommandStates();
}

void TMainForm::CommitPendingEdits() {
    // A title typed in place is ended first: it becomes the node's text, which the commit takes.
    if (renaming)
        menuDelegate->CommitOpenEditor();
    MenuViewChanging(shownNode);
}

void TMainForm::PropertiesClick() {
    gui::runDialog(settingsDlg);
}

void TMainForm::ExitItemClick() {
    close();
}

void TMainForm::MnuToolBarClick() {
    ToolPanel->setVisible(MnuToolBar->isChecked());
}

void TMainForm::About1Click() {
    gui::runDialog(*aboutBox);
}

void TMainForm::FormActivate() {
    windowActive = true;
    EditMenu->setEnabled(true);
    InsertMenu->setEnabled(true);
    TreePopup->setEnabled(true);
    UpdateCommandStates();
}

void TMainForm::FormDeactivate() {
    windowActive = false;
    EditMenu->setEnabled(false);
    InsertMenu->setEnabled(false);
    TreePopup->setEnabled(false);
}

void TMainForm::UpdateCommandStates() {
    if (!commands)
        return;
    commands->UpdateCommandStates();
    CommandContext context;
    context.menuLoaded = menu != nullptr;
    context.modified = IsModified();
    const PageState pages = Pages();
    context.itemPageTabVisible = pages.itemPageTabVisible;
    context.itemPageActive = pages.itemPageActive;
    BtnUserRights->setEnabled(IsEnabled(Command::UserRights, context));
    MnuUserRights->setEnabled(IsEnabled(Command::UserRights, context));
    BtnSave->setEnabled(IsEnabled(Command::Save, context));
    BtnAccept->setEnabled(IsEnabled(Command::AcceptUndo, context));
    BtnUndo->setEnabled(IsEnabled(Command::AcceptUndo, context));
    Zapiszjako1->setEnabled(IsEnabled(Command::SaveAs, context));
    if (windowActive)
        InsertMenu->setEnabled(commands->Nowakomenda1->isEnabled());
    // "Zapisz" of the Plik menu stays disabled (saving is done with BtnSave or "Zapisz jako..."); the
    // execution history has no function.
    Zachowaj1->setEnabled(false);
    Historie1->setEnabled(false);
    // The directory source can be switched at any time, also before a menu is read.
    UsersSource1->setEnabled(true);
}

PageState TMainForm::Pages() const {
    PageState state;
    state.menuShown = ItemPage->PanelShown();
    state.itemPageTabVisible = PropertiesPageControl->isTabVisible(PropertiesPageControl->indexOf(ItemPage));
    state.itemPageActive = PropertiesPageControl->currentWidget() == ItemPage;
    return state;
}

void TMainForm::ShowStatusText(const QString& text) {
    StatusPanel1->setText(text);
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void TMainForm::ShowTab(QWidget* page, bool visible) {
    const int index = PropertiesPageControl->indexOf(page);
    // A page that goes away while it is active hands over to "Właściwości" first; the tab widget would
    // otherwise activate the next one, which may be the batch editor with its questions.
    if (!visible && PropertiesPageControl->currentWidget() == page && page != ItemPage)
        ActivatePage(ItemPage);
    PropertiesPageControl->setTabVisible(index, visible);
}

void TMainForm::ActivatePage(QWidget* page) {
    if (PropertiesPageControl->currentWidget() == page)
        return;
    const bool was = activatingPage;
    activatingPage = true;
    PropertiesPageControl->setCurrentWidget(page);
    activatingPage = was;
}

void TMainForm::ShowItemPage() {
    ActivatePage(ItemPage);
}

void TMainForm::PropertiesPageControlChange(int) {
    if (PropertiesPageControl->currentWidget() == BatchPage) {
        // The batch file is opened (and a missing one offered) only when the user turns to its page.
        if (!activatingPage && !BatchPage->OpenFile())
            ActivatePage(ItemPage);
    } else {
        BatchPage->EditorExit();
    }
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------------------
// Modified state

bool TMainForm::IsModified() const {
    return menu && (modifiedOutside || !history->isClean() || menu->RightsModified() ||
                    (shownNode && ItemPage->PanelShown() && ItemPage->HasPendingEdits(shownNode)));
}

void TMainForm::MarkModified() {
    modifiedOutside = true;
    savedOrAnswered = false;
    ShowModifiedState();
}

void TMainForm::SetModified(bool value) {
    if (value) {
        MarkModified();
        return;
    }
    modifiedOutside = false;
    history->setClean();
    if (menu)
        menu->MarkSaved();
    ShowModifiedState();
}

void TMainForm::ShowModifiedState() {
    StatusPanel0->setText(IsModified() ? "Zmodyfikowany" : "");
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------------------
// Window events

void TMainForm::closeEvent(QCloseEvent* event) {
    bool allowed = false;
    RunCommand([this, &allowed] {
        // The batch editor's leave rule runs first: its text is saved or dropped as the user wants.
        if (!MayDropMenu())
            return;
        allowed = true;
        if (settingsDlg.NTSynchronizeChecked() && UserSourceOps.SyncUserDatabase)
            UserSourceOps.SyncUserDatabase(menu.get());
        StoreFormValues();
        usersRightsForm->hide();
    });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

bool TMainForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::WindowDeactivate:
        FormDeactivate();
        break;
    case QEvent::StatusTip:
        StatusPanel1->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A widget that is being shown gets its size before it counts as visible, and then the Show event.
    if (watched == MainSplitter && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        MainSplitter->isVisible() && MainSplitter->width() > MinTreeWidth + MinPagesWidth)
        ShowTreeWidth();
    if (watched == MenuView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The Enter that ends an edit in place travels on to the tree, where it must not open the node.
        if (!renaming && (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier))
            if (commands->MenuViewKeyPress(key->key()))
                return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kelmo::editor
