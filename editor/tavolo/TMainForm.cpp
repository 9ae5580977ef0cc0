#include "editor/tavolo/TMainForm.h"
#include "editor/core/EditorState.h"
#include "editor/core/MenuEditing.h"
#include "editor/core/MenuFileNames.h"
#include "editor/core/TextMenuAccess.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/DirectoryIcons.h"
#include "editor/tavolo/DirectoryTreeWidget.h"
#include "editor/tavolo/LabelComboBox.h"
#include "editor/tavolo/LoadQuestions.h"
#include "editor/tavolo/MenuTreeDelegate.h"
#include "editor/tavolo/MenuTreeIcons.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TAboutBox.h"
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMenuCommands.h"
#include "editor/tavolo/TMenuInfoPage.h"
#include "editor/tavolo/TProgressForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSetingsForm.h"
#include "editor/tavolo/TSplashForm.h"
#include "editor/tavolo/TUsersRightsForm.h"
#include "editor/tavolo/TavoloSettings.h"
#include "editor/tavolo/UserSourcePlugins.h"
#include "editor/tavolo/VersionInfo.h"

#include "base/Utf8Text.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "menu/LocalBindery.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {

constexpr int InitialSplitterPosition = 192;
constexpr int ModifiedPanelWidth = 100;

std::string PathOf(const QString& fileName) {
    return fileName.toStdString();
}

// The hourglass for the life of a scope.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Captions of the "Katalog" button by source.
const char* KatalogCaption(int source) {
    static constexpr const char* captions[] = {"Menu", "Local", "Domain", "NDS", "Bindery"};
    return source >= 0 && source < UserSourceCount ? captions[source] : "Menu";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(TSetingsDlg& settings, TSplashForm* splashForm, QWidget* parent)
    : QMainWindow(parent), settingsDlg(settings), splash(splashForm) {
    setObjectName("MainForm");
    setWindowTitle(ProductName);
    CreateActions();
    CreateMenus();
    CreateToolPanel();

    MenuView = new QTreeWidget;
    MenuView->setObjectName("MenuView");
    MenuView->setHeaderHidden(true);
    // Long titles scroll sideways instead of being cut short at the splitter.
    MenuView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    MenuView->header()->setStretchLastSection(false);
    MenuView->setIconSize(QSize(MenuNodeIconWidth, TreeImageSize));
    MenuView->setItemDelegate(new MenuTreeDelegate(MenuView, [this](const QModelIndex& index) {
        const int state = index.data(StateImageRole).isValid() ? index.data(StateImageRole).toInt() : -1;
        return MenuNodeIcon(NodeImage(MenuView->itemFromIndex(index)), state);
    }));
    MenuView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MenuView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TreePopup->popup(MenuView->viewport()->mapToGlobal(pos)); });
    // The page shows one node at a time and commits it before the next is shown.
    connect(MenuView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        MenuViewChanging(shownNode);
        MenuViewChange(current);
    });
    connect(MenuView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        renaming = false;
        MenuViewEdited(MenuView->currentItem());
    });
    connect(MenuView, &QTreeWidget::itemExpanded, MenuView->viewport(), qOverload<>(&QWidget::update));
    connect(MenuView, &QTreeWidget::itemCollapsed, MenuView->viewport(), qOverload<>(&QWidget::update));
    MenuView->installEventFilter(this);
    // Renaming in place commits through the item properties page, which brings its own edit triggers.
    MenuView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PropertiesPageControl = new QTabWidget;
    PropertiesPageControl->setObjectName("PropertiesPageControl");
    PropertiesPageControl->addTab(CreateItemPage(), QString::fromUtf8("Właściwości"));
    PropertiesPageControl->addTab(CreateRightsPage(), "Uprawnienia");
    BatchPage = new TBatchPage;
    PropertiesPageControl->addTab(BatchPage, "Edytor");
    PropertiesPageControl->addTab(CreateInfoPage(), "Informacja o menu");
    ShowTab(BatchPage, false);
    ShowTab(InfoPage, false);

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
    MainSplitter->setSizes({InitialSplitterPosition, 600});
    MainSplitter->setVisible(false);
    setCentralWidget(MainSplitter);
    CreateStatusBar();
    resize(800, 560);

    commands = std::make_unique<TMenuCommands>(*this);
    ConnectCommands();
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
    EditMenu->setEnabled(ItemPanel->isEnabled());
    savedOrAnswered = false;
    RestoreFormValues();
    UpdateCommandStates();
}

TMainForm::~TMainForm() {
    // The label box loses focus while QWidget's destructor closes the window, when this object is no
    // longer a TMainForm: its leave signal must not reach our slots then.
    if (labelBox)
        labelBox->disconnect(this);
    // FormDestroy: nothing that outlives the window may call back into it.
    StatusProc = nullptr;
    menuProgress = nullptr;
    InstallUserSourcePlugins(nullptr);
    ClearMenuTree();
    menu.reset();
    commands.reset();
    menu::CloseLocalBindery();
}

void TMainForm::CreateActions() {
    auto make = [this](const char* name, const char* text, const QKeySequence& key = {}) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        return action;
    };
    Nowy1 = make("Nowy1", "Nowy");
    Otwrz1 = make("Otwrz1", "Wczytaj");
    Zachowaj1 = make("Zachowaj1", "Zapisz");
    Zapiszjako1 = make("Zapiszjako1", "Zapisz jako...");
    Ustawienia1 = make("Ustawienia1", "Ustawienia");
    UsersSource1 = make("UsersSource1", "Katalog użytkowników");
    Zakoncz1 = make("Zakoncz1", "Zakończ", QKeySequence(Qt::ALT | Qt::Key_X));
    Cofnij1 = make("Cofnij1", "&Cofnij", QKeySequence(Qt::CTRL | Qt::Key_Z));
    Wytnij1 = make("Wytnij1", "&Wytnij", QKeySequence(Qt::CTRL | Qt::Key_X));
    Kopiuj1 = make("Kopiuj1", "&Kopiuj", QKeySequence(Qt::CTRL | Qt::Key_C));
    Wklej1 = make("Wklej1", "Wkl&ej", QKeySequence(Qt::CTRL | Qt::Key_V));
    Skasuj1 = make("Skasuj1", "&Usuń", QKeySequence(Qt::ALT | Qt::Key_Delete));
    Znajdz1 = make("Znajdz1", "Znaj&dź", QKeySequence(Qt::CTRL | Qt::Key_F));
    Nowakomenda1 = make("Nowakomenda1", "&Komenda", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    Nowemenu1 = make("Nowemenu1", "&Menu", QKeySequence(Qt::ALT | Qt::Key_Insert));
    MnuToolBar = make("MnuToolBar", "Pasek przycisków");
    MnuToolBar->setCheckable(true);
    MnuToolBar->setChecked(true);
    MnuUserRights = make("MnuUserRights", "Użytkowników i uprawnienia");
    MnuUserRights->setCheckable(true);
    Historie1 = make("Historie1", "Historie wykonań...");
    About1 = make("About1", "O programie...");
    Poprawiaj1 = make("Poprawiaj1", "Poprawiaj", QKeySequence(Qt::Key_F4));
    Rozwiwszystkie1 = make("Rozwiwszystkie1", "Rozwiń ...", QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    Zwiwszystkie1 = make("Zwiwszystkie1", "Zwiń...", QKeySequence(Qt::CTRL | Qt::Key_PageUp));

    QStyle* style = QApplication::style();
    BtnNew = make("BtnNew", "Nowy");
    BtnNew->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    BtnOpen = make("BtnOpen", "Wczytaj");
    BtnOpen->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    BtnSave = make("BtnSave", "Zapisz");
    BtnSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    AddBtn = make("AddBtn", "Dodaj pozycje menu");
    AddBtn->setIcon(QIcon(MenuTreeImage(3)));
    AddBtnMenu = make("AddBtnMenu", "Dodaj nowe menu");
    AddBtnMenu->setIcon(QIcon(MenuTreeImage(1)));
    DelBtn = make("DelBtn", "Usuń pozycje menu");
    DelBtn->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    BtnAccept = make("BtnAccept", "Akceptuj zmiany");
    BtnAccept->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    BtnUndo = make("BtnUndo", "Odtwórz poprzedni stan");
    BtnUndo->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    BtnUserRights = make("BtnUserRights", "Użytkowników i uprawnienia");
    BtnUserRights->setIcon(QIcon(MenuTreeImage(2)));
    for (QAction* action : {BtnNew, BtnOpen, BtnSave, AddBtn, AddBtnMenu, DelBtn, BtnAccept, BtnUndo, BtnUserRights})
        action->setStatusTip(action->text());

    connect(Nowy1, &QAction::triggered, this, &TMainForm::Nowy1Click);
    connect(BtnNew, &QAction::triggered, this, &TMainForm::Nowy1Click);
    connect(Otwrz1, &QAction::triggered, this, &TMainForm::Otwrz1Click);
    connect(BtnOpen, &QAction::triggered, this, &TMainForm::Otwrz1Click);
    connect(Zachowaj1, &QAction::triggered, this, &TMainForm::Zachowaj1Click);
    connect(BtnSave, &QAction::triggered, this, &TMainForm::Zachowaj1Click);
    connect(Zapiszjako1, &QAction::triggered, this, &TMainForm::Zapiszjako1Click);
    connect(Ustawienia1, &QAction::triggered, this, &TMainForm::PropertiesClick);
    connect(Zakoncz1, &QAction::triggered, this, &TMainForm::ExitItemClick);
    connect(MnuToolBar, &QAction::triggered, this, &TMainForm::MnuToolBarClick);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
}

void TMainForm::CreateMenus() {
    FileMenu = menuBar()->addMenu("&Plik");
    FileMenu->addActions({Nowy1, Otwrz1, Zachowaj1, Zapiszjako1});
    FileMenu->addSeparator();
    FileMenu->addActions({Ustawienia1, UsersSource1});
    FileMenu->addSeparator();
    FileMenu->addAction(Zakoncz1);

    EditMenu = menuBar()->addMenu("&Edycja");
    EditMenu->addAction(Cofnij1);
    EditMenu->addSeparator();
    EditMenu->addActions({Wytnij1, Kopiuj1, Wklej1, Skasuj1});
    EditMenu->addSeparator();
    EditMenu->addAction(Znajdz1);

    InsertMenu = menuBar()->addMenu("W&staw");
    InsertMenu->addActions({Nowakomenda1, Nowemenu1});

    ViewMenu = menuBar()->addMenu(QString::fromUtf8("&Wyświetlaj"));
    ViewMenu->addActions({MnuToolBar, MnuUserRights, Historie1});

    HelpMenu = menuBar()->addMenu("&Pomoc");
    HelpMenu->addAction(About1);

    TreePopup = new QMenu(this);
    TreePopup->setObjectName("TreePopup");
    TreePopup->addActions({Poprawiaj1, Rozwiwszystkie1, Zwiwszystkie1});
    // The tree's shortcuts work while the tree has the focus, as its pop-up menu's keys do.
    addActions({Poprawiaj1, Rozwiwszystkie1, Zwiwszystkie1});
}

void TMainForm::CreateToolPanel() {
    ToolPanel = addToolBar("ToolPanel");
    ToolPanel->setObjectName("ToolPanel");
    ToolPanel->setMovable(false);
    ToolPanel->setIconSize(QSize(TreeImageSize, TreeImageSize));
    ToolPanel->addActions({BtnNew, BtnOpen, BtnSave});
    ToolPanel->addSeparator();
    ToolPanel->addActions({AddBtn, AddBtnMenu, DelBtn});
    ToolPanel->addSeparator();
    ToolPanel->addActions({BtnAccept, BtnUndo});
    ToolPanel->addSeparator();
    ToolPanel->addAction(BtnUserRights);
    ToolPanel->toggleViewAction()->setEnabled(false);
}

QWidget* TMainForm::CreateLabelBar() {
    auto* bar = new QWidget;
    bar->setObjectName("LabelBar");
    LabelComboBox = CreateLabelComboBox();
    LabelComboBox->setMinimumWidth(160);
    LabelCaption = new QLabel("&Uprawnienie");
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
    ItemPanel = ItemPage->ItemPanel;
    ItemPage->SetCodePageEnabled(false);
    connect(ItemPage, &TItemPage::CommandChanged, this, &TMainForm::I_CmdChange);
    connect(ItemPage->I_Dir, &QLineEdit::textChanged, this, &TMainForm::I_CmdChange);
    connect(ItemPage, &TItemPage::HotKeyChosen, this, &TMainForm::I_KeyChange);
    return ItemPage;
}

QWidget* TMainForm::CreateInfoPage() {
    auto* page = new TMenuInfoPage;
    InfoPage = page;
    Inf_FN = page->Inf_FN;
    inf_UsrDir = page->inf_UsrDir;
    Inf_Ver = page->Inf_Ver;
    Inf_MnuCnt = page->Inf_MnuCnt;
    Inf_PosCnt = page->Inf_PosCnt;
    Inf_UsrCnt = page->Inf_UsrCnt;
    Inf_RightsCnt = page->Inf_RightsCnt;
    Inf_Rights = page->Inf_Rights;
    return page;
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
    StorePlacement(*this, MainFormGroup);
    auto settings = TavoloSettings();
    settings->beginGroup(MainFormGroup);
    settings->setValue("MnuToolBar.Checked", MnuToolBar->isChecked());
    settings->setValue("ToolPanel.Visible", !ToolPanel->isHidden());
    settings->setValue("AllObjectsView.Tag", chooser.Choice());
    settings->setValue("AutoSave.Down", BatchPage->AutoSaveDown());
}

void TMainForm::RestoreFormValues() {
    RestorePlacement(*this, MainFormGroup);
    auto settings = TavoloSettings();
    settings->beginGroup(MainFormGroup);
    MnuToolBar->setChecked(settings->value("MnuToolBar.Checked", true).toBool());
    ToolPanel->setVisible(settings->value("ToolPanel.Visible", true).toBool());
    BatchPage->SetAutoSaveDown(settings->value("AutoSave.Down", true).toBool());
}

// ---------------------------------------------------------------------------------------------------------
// Splash and progress

void TMainForm::HideSplash() {
    if (TSplashForm* shown = splash.data())
        shown->hide();
}

gui::PromptButton TMainForm::Ask(gui::PromptKind kind, const QString& text, gui::PromptButtons buttons) {
    HideSplash();
    return gui::ask(kind, text, buttons);
}

bool TMainForm::SplashVisible() const {
    TSplashForm* shown = splash.data();
    return shown && shown->isVisible();
}

void TMainForm::SetSplashState(int state) {
    if (TSplashForm* shown = splash.data()) {
        shown->SetKeepOnTop(isMaximized());
        shown->SetState(state);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reading menus

std::unique_ptr<menu::TMenuFile> TMainForm::LoadMenuFile(bool withUsers, const QString& name) {
    commands->ClearClipboard();
    const bool splashShown = SplashVisible();
    if (!splashShown) {
        menuProgress = progressForm->MenuProgress();
        if (!name.isEmpty())
            progressForm->ShowFor("Odczyt menu...", name);
        QCoreApplication::processEvents();
    }
    rightsInMenuFile = RightsInMenuFileOnRead(UserSource, settingsDlg.AllwaysSaveRightsInFileChecked());

    std::unique_ptr<menu::TMenuFile> file;
    std::optional<QString> failure;
    {
        WaitCursor wait;
        SetSplashState(TSplashForm::ReadingMenu);
        AllObjectsView->setUpdatesEnabled(false);
        const std::string path = PathOf(name);
        try {
            if (name.isEmpty()) {
                file = std::make_unique<menu::TMenuFile>();
            } else if (IsBinaryMenuName(path)) {
                menu::LoadOptions options;
                options.progress = menuProgress;
                options.invalidId = [this](const std::string& id) {
                    HideSplash();
                    return AskInvalidId(id);
                };
                file = menu::TMenuFile::Load(path, options);
            } else {
                file = menu::TMenuFile::CreateEmpty();
                auto askSyntaxError = [this](const menu::SyntaxErrorReport& report) {
                    HideSplash();
                    return AskSyntaxError(report);
                };
                if (!ReadTextMenuFile(*file, path, askSyntaxError))
                    throw menu::EMenuError("Błąd podczas odczytu menu");
            }
            if (withUsers) {
                if (rightsInMenuFile && IsTextMenuName(path)) {
                    const std::string rights = ExistingRightsFileName(path);
                    // A text menu saved without its rights file still opens, with empty rights lists.
                    if (QFileInfo::exists(QString::fromStdString(rights)))
                        menu::ReadRightsText(*file, rights, menuProgress);
                    Inf_Rights->setText(QFileInfo(QString::fromStdString(rights)).fileName().toUpper());
                } else if (rightsInMenuFile) {
                    Inf_Rights->setText("Plik");
                } else {
                    LoadRightsFromBindery(*file);
                    Inf_Rights->setText("NetWare Bindery");
                }
                rightsPage->Clear();
                ActivateUserSource(chooser.Choice());
                rightsPage->FillDirectoryTree(file.get());
            }
        } catch (const std::exception& error) {
            failure = MessageText(error.what());
            rightsPage->Clear();
            file.reset();
        }
        AllObjectsView->setUpdatesEnabled(true);
        if (file)
            SetSplashState(TSplashForm::Loaded);
    }
    // Shown once the hourglass is gone.
    if (failure)
        Ask(gui::PromptKind::Error, "Błąd podczas odczytu menu !\n" + *failure, gui::PromptButton::Abort);
    if (!splashShown)
        progressForm->hide();
    QCoreApplication::processEvents();
    HandDirectoryToUsersRights();
    if (file)
        RenameMainMenu(*file);
    return file;
}

void TMainForm::ClearMenuTree() {
    // Whatever the page shows was committed before (or is dropped with the menu).
    shownNode = nullptr;
    BatchPage->CloseFile();
    MenuTreeNodes::Clear(MenuView);
}

void TMainForm::RemoveNodesOf(const menu::TDosMenuItem* item) {
    std::vector<QTreeWidgetItem*> found;
    for (QTreeWidgetItemIterator it(MenuView); *it; ++it)
        if (NodeItem(*it) == item)
            found.push_back(*it);
    for (QTreeWidgetItem* node : found) {
        if (shownNode && MenuTreeNodes::IsWithin(shownNode, node))
            shownNode = nullptr;
        MenuTreeNodes::Remove(node);
    }
}

void TMainForm::OpenMenuFile(const QString& name) {
    ClearMenuTree();
    menu.reset();
    menu = LoadMenuFile(true, name);
    fileName = name;
    BuildMenuTree();
    MainSplitter->setVisible(menu != nullptr);
    SetModified(false);
    UpdateCommandStates();
}

void TMainForm::AppendMenuFile(const QString& name) {
    std::unique_ptr<menu::TMenuFile> loaded = LoadMenuFile(true, name);
    if (loaded && menu) {
        menu->JoinFile(*loaded);
        // The directory of the menu file source lists the users and groups of the merged menu.
        if (UserSource == SourceMenuFile) {
            rightsPage->Clear();
            rightsPage->FillDirectoryTree(menu.get());
            HandDirectoryToUsersRights();
        }
        BuildMenuTree();
        // The merge is a change like any other: closing without saving it must ask.
        SetModified(true);
    }
    MainSplitter->setVisible(menu != nullptr);
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------------------
// The menu tree

TMainForm::NodeKind TMainForm::KindOf(const QTreeWidgetItem* node) {
    return MenuTreeNodes::Kind(node);
}

menu::TDosMenu* TMainForm::NodeMenu(const QTreeWidgetItem* node) {
    return MenuTreeNodes::Menu(node);
}

menu::TDosMenuItem* TMainForm::NodeItem(const QTreeWidgetItem* node) {
    return MenuTreeNodes::Item(node);
}

int TMainForm::NodeImage(const QTreeWidgetItem* node) const {
    if (!node)
        return -1;
    if (KindOf(node) == RootNode)
        return 6;
    const menu::TDosMenuItem* item = NodeItem(node);
    if (!item)
        return -1;
    int image = item->Label.empty() ? 0 : 2;
    if ((item->Command.Flags & menu::cfSpecial) && !item->Command.Text().empty())
        image = 4;
    if (image == 2 && menu && !menu->IsLabelGranted(item->Label))
        image = 5;
    return image;
}

void TMainForm::BuildMenuTree() {
    if (!menu)
        return;
    depthWarningShown = false;
    MenuView->setUpdatesEnabled(false);
    ClearMenuTree();
    QTreeWidgetItem* root = MenuTreeNodes::AddRoot(
        MenuView, fileName.isEmpty() ? QString("VELDAR.MNU") : QFileInfo(fileName).fileName().toUpper());

    std::vector<menu::TDosMenu*> tops;
    if (menu->Count() > 0)
        tops.push_back(&menu->Menu(0));
    if (menu->ButtonBar)
        tops.push_back(menu->ButtonBar.get());
    for (menu::TDosMenu* top : tops) {
        AddMenuNodes(MenuTreeNodes::AddMenu(root, top), top);
    }
    MenuView->setUpdatesEnabled(true);

    LabelComboBox->clear();
    for (const std::string& label : menu->GetLabels())
        LabelComboBox->addItem(gui::fromCp1250(label));
    LabelComboBox->setCurrentIndex(-1);
    MenuView->setCurrentItem(root);
    root->setExpanded(true);
}

void TMainForm::AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu) {
    if (menu)
        MenuTreeNodes::AddMenuNodes(node, dosMenu, *menu, [this] { WarnTooDeep(); });
}

void TMainForm::WarnTooDeep() {
    // Once per tree: a menu that opens itself from several items reaches the limit on every branch.
    if (depthWarningShown)
        return;
    depthWarningShown = true;
    Ask(gui::PromptKind::Warning, QString::fromUtf8("Zbyt dużo poziomów menu !\nlub zapętlone menu !"),
        gui::PromptButton::Ignore);
}

bool TMainForm::MenuViewKeyPress(int key) {
    return commands->MenuViewKeyPress(key);
}

void TMainForm::ShowTab(QWidget* page, bool visible) {
    PropertiesPageControl->setTabVisible(PropertiesPageControl->indexOf(page), visible);
}

void TMainForm::MenuViewChange(QTreeWidgetItem* node) {
    shownNode = node;
    if (!node) {
        UpdateCommandStates();
        return;
    }
    const menu::TDosMenuItem* item = NodeItem(node);
    if (KindOf(node) == RootNode || !(item || NodeMenu(node))) {
        ShowMenuInfo();
        LabelCaption->setVisible(false);
        LabelComboBox->setVisible(false);
        ItemPanel->setVisible(false);
        ShowTab(ItemPage, false);
        ShowTab(RightsPage, false);
        ShowTab(InfoPage, true);
        PropertiesPageControl->setCurrentWidget(InfoPage);
    } else {
        ShowTab(ItemPage, true);
        ShowTab(InfoPage, false);
        if (PropertiesPageControl->currentWidget() == InfoPage)
            PropertiesPageControl->setCurrentWidget(ItemPage);
        ItemPanel->setVisible(true);
        ItemPage->ShowNode(node);
        const bool special = item && (item->Command.Flags & menu::cfSpecial);
        const bool labelShown = item && !special && MenuTreeNodes::Level(node) > 1;
        LabelCaption->setVisible(labelShown);
        LabelComboBox->setVisible(labelShown);
        const QString label = item ? gui::fromCp1250(item->Label) : QString();
        ShowLabelOf(item);
        rightsPage->SecurityPanel->setVisible(!label.isEmpty());
        ShowTab(RightsPage, !label.isEmpty());
        if (label.isEmpty() && PropertiesPageControl->currentWidget() == RightsPage)
            PropertiesPageControl->setCurrentWidget(ItemPage);
    }
    UpdateBatchPage();
    if (PropertiesPageControl->currentWidget() == BatchPage && !BatchPage->OpenFile())
        PropertiesPageControl->setCurrentWidget(ItemPage);
    UpdateCommandStates();
}

void TMainForm::MenuViewChanging(QTreeWidgetItem* node) {
    // Only the node the page shows has edits to write.
    if (!node || node != shownNode || !menu || KindOf(node) == RootNode)
        return;
    // The label box belongs to rights editing; while it is not offered, the label stays as it is.
    menu::TDosMenuItem* item = NodeItem(node);
    if (item && LabelComboBox->isEnabled() && !LabelComboBox->isHidden()) {
        const std::string label = gui::toCp1250(LabelComboBox->currentText()).substr(0, menu::MaxLabelLength);
        if (label != item->Label) {
            item->Label = label;
            SetModified(true);
        }
    }
    if (ItemPage->CommitNode(node, *menu))
        SetModified(true);
}

bool TMainForm::MenuViewEditing(const QTreeWidgetItem* node) const {
    if (!node || KindOf(node) == RootNode)
        return false;
    if (const menu::TDosMenuItem* item = NodeItem(node))
        return !(item->Command.Flags & menu::cfSpecial);
    return node == TopmostVisibleNode();
}

void TMainForm::StartRename(QTreeWidgetItem* node) {
    renaming = true;
    MenuView->editItem(node);
}

void TMainForm::MenuViewEdited(QTreeWidgetItem* node) {
    if (!node || node != shownNode)
        return;
    const menu::TDosMenuItem* item = NodeItem(node);
    const menu::TDosMenu* dosMenu = NodeMenu(node);
    const std::string text = gui::toCp1250(node->text(0));
    if ((item && item->Title != text) || (dosMenu && dosMenu->Title != text))
        SetModified(true);
    MenuViewChanging(node);
    MenuView->viewport()->update();
}

void TMainForm::BtnAcceptClick() {
    MenuViewChanging(MenuView->currentItem());
    MenuView->viewport()->update();
    UpdateCommandStates();
}

void TMainForm::BtnUndoClick() {
    QTreeWidgetItem* node = MenuView->currentItem();
    TItemPage::RestoreNodeText(node);
    MenuViewChange(node);
}

void TMainForm::I_KeyChange(int index) {
    TItemPage::ApplyHotKey(shownNode, index);
}

void TMainForm::I_CmdChange() {
    UpdateBatchPage();
}

void TMainForm::UpdateBatchPage() {
    const bool panelShown = menu && shownNode && !ItemPanel->isHidden() && !ItemPage->IsMenuWide();
    const bool offered = BatchPage->FollowCommand(panelShown ? ItemPage->I_Cmd->text() : QString(),
                                                  ItemPage->I_Dir->text(), settingsDlg.SearchOnPathChecked(),
                                                  settingsDlg.BatSearchPathText(), settingsDlg.NewBatchPathText());
    ShowTab(BatchPage, offered);
    if (!offered && PropertiesPageControl->currentWidget() == BatchPage)
        PropertiesPageControl->setCurrentWidget(ItemPage);
}

void TMainForm::PropertiesPageControlChange() {
    if (PropertiesPageControl->currentWidget() == BatchPage) {
        if (!BatchPage->OpenFile())
            PropertiesPageControl->setCurrentWidget(ItemPage);
    } else {
        BatchPage->EditorExit();
    }
    UpdateCommandStates();
}

void TMainForm::CommitSelectedNode() {
    MenuViewChanging(shownNode);
}

bool TMainForm::ItemCodePageEnabled() const {
    return ItemPage->I_CP->isEnabled();
}

void TMainForm::ConnectCommands() {
    connect(BtnAccept, &QAction::triggered, this, &TMainForm::BtnAcceptClick);
    connect(BtnUndo, &QAction::triggered, this, &TMainForm::BtnUndoClick);
    connect(PropertiesPageControl, &QTabWidget::currentChanged, this, &TMainForm::PropertiesPageControlChange);
}

// ---------------------------------------------------------------------------------------------------------
// Modified state and saving

void TMainForm::SetModified(bool value) {
    if (value)
        savedOrAnswered = false; // changes after a save must be asked about again
    if (value == modified)
        return;
    modified = value;
    if (!value && menu)
        menu->MarkSaved();
    StatusPanel0->setText(value ? "Zmodyfikowany" : "");
    UpdateCommandStates();
}

bool TMainForm::QuerySaveChanges() {
    // Without a menu there is nothing to lose (the rights flag may be left over from an earlier menu).
    if (!menu || (!modified && !menu->RightsModified()))
        return true;
    rightsInMenuFile = UserSource != SourceBindery;
    CommitSelectedNode();
    // A save marks the rights lists saved, so a rights list that changed since is a new change, just as one
    // reported through SetModified.
    if (menu->RightsModified())
        savedOrAnswered = false;
    if (savedOrAnswered)
        return true;
    gui::PromptButton answer = gui::ask(gui::PromptKind::Confirmation, "Czy chcesz zapisać zamiany?",
                                        gui::PromptButton::Yes | gui::PromptButton::No | gui::PromptButton::Cancel);
    if (answer == gui::PromptButton::No)
        return true;
    if (answer != gui::PromptButton::Yes)
        return false;
    // A save that failed or was cancelled keeps the menu, so nothing is lost.
    if (!Zachowaj1Click())
        return false;
    savedOrAnswered = true;
    return true;
}

bool TMainForm::Zachowaj1Click() {
    if (!menu)
        return false;
    if (fileName.isEmpty())
        return Zapiszjako1Click();
    std::string path = PathOf(fileName);
    if (!HasExtension(path)) {
        path = WithExtension(path, "mnu");
        fileName = QString::fromStdString(path);
    }
    rightsInMenuFile = RightsInMenuFileOnSave(UserSource, settingsDlg.AllwaysSaveRightsInFileChecked(), menu->Header);
    if (dialogs.CodePageIndex < 0)
        dialogs.CodePageIndex = 0;
    menuProgress = progressForm->MenuProgress();
    progressForm->ShowFor("Zapis menu...", fileName);
    const bool text = IsTextMenuName(path);
    try {
        WaitCursor wait;
        if (text) {
            WriteTextMenuFile(*menu, path, dialogs.CodePageIndex + 1);
        } else {
            menu->Save(path, menu::SaveOptions{rightsInMenuFile, saveHeaderMode, menuProgress});
            dialogs.SaveRightsChecked = true;
        }
        if (dialogs.SaveRightsChecked && rightsInMenuFile && text)
            menu::WriteRightsText(*menu, RightsFileName(path));
        // A failure here leaves the menu modified: the rights are not saved until the bindery takes them.
        if (dialogs.SaveRightsChecked && !rightsInMenuFile)
            StoreRightsInBindery();
    } catch (const std::exception& error) {
        progressForm->hide();
        gui::showError("Błąd podczas zapisu menu !\n" + MessageText(error.what()));
        return false;
    }
    progressForm->hide();
    savedOrAnswered = true;
    SetModified(false);
    if (QTreeWidgetItem* root = MenuView->topLevelItem(0))
        root->setText(0, QFileInfo(fileName).fileName().toUpper());
    UpdateCommandStates();
    return true;
}

bool TMainForm::Zapiszjako1Click() {
    if (!menu)
        return false;
    QString directory = openDirectory;
    if (directory.isEmpty())
        directory = fileName.isEmpty() ? QString(".") : QFileInfo(fileName).absolutePath();
    const QString suggested = fileName.isEmpty() ? QString("veldar.mnu") : QFileInfo(fileName).fileName();
    std::optional<gui::FileAnswer> answer = gui::prompt().file(dialogs.SaveRequest(directory, suggested));
    if (!answer || answer->file().isEmpty())
        return false;
    dialogs.ReadSaveAnswer(*answer);
    QString chosen = answer->file();
    // The dialog adds its type's extension to a bare name; so does every other way of answering.
    if (!HasExtension(PathOf(chosen)))
        chosen += "." + MenuFileDialogs::SaveSuffix(answer->filterIndex);
    fileName = chosen;
    saveHeaderMode = answer->filterIndex == SavePlainFilter ? menu::hmPlain : menu::hmScrambled;
    menu->HasHeader = false;
    return Zachowaj1Click();
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void TMainForm::Nowy1Click() {
    if (QuerySaveChanges())
        OpenMenuFile(QString());
}

void TMainForm::Otwrz1Click() {
    if (!QuerySaveChanges())
        return;
    if (openDirectory.isEmpty()) {
        openDirectory = fileName.isEmpty() ? QString(".") : QFileInfo(fileName).absolutePath();
        openFileName = "veldar.mnu";
        // On file systems that tell case apart, offer the menu file that is there in whatever case.
        const QStringList present = QDir(openDirectory).entryList({openFileName}, QDir::Files | QDir::CaseSensitive);
        const QStringList anyCase = QDir(openDirectory).entryList({openFileName}, QDir::Files);
        if (present.isEmpty() && !anyCase.isEmpty())
            openFileName = anyCase.first();
    }
    dialogs.AppendChecked = false;
    dialogs.AppendEnabled = menu != nullptr;
    std::optional<gui::FileAnswer> answer = gui::prompt().file(dialogs.OpenRequest(openDirectory, openFileName));
    if (answer && !answer->file().isEmpty()) {
        dialogs.ReadOpenAnswer(*answer);
        const QFileInfo chosen(answer->file());
        openDirectory = chosen.absolutePath();
        openFileName = chosen.fileName();
        if (dialogs.AppendChecked)
            AppendMenuFile(answer->file());
        else
            OpenMenuFile(answer->file());
    }
    SyncUserSourceControls();
    ItemPage->SetCodePageEnabled(menu && menu->Header.ReadsScrambled());
}

void TMainForm::PropertiesClick() {
    settingsDlg.exec();
}

void TMainForm::ExitItemClick() {
    close();
}

void TMainForm::MnuToolBarClick() {
    ToolPanel->setVisible(MnuToolBar->isChecked());
}

void TMainForm::About1Click() {
    aboutBox->exec();
}

void TMainForm::FormShow(const QStringList& arguments) {
    // The splash goes away however the start ends.
    struct SplashCloser {
        TMainForm& form;
        ~SplashCloser() {
            if (TSplashForm* shown = form.splash.data()) {
                shown->hide();
                delete shown;
            }
            form.SyncUserSourceControls();
        }
    } closer{*this};

    auto settings = TavoloSettings();
    chooser.Select(settings->value(QString(MainFormGroup) + "/AllObjectsView.Tag", SourceMenuFile).toInt());
    if (arguments.isEmpty())
        return;
    if (arguments.size() > 1) {
        const int source = UserSourceFromKeyword(arguments.at(1).toStdString());
        if (source >= 0)
            chooser.Select(source);
    }
    if (QFileInfo(arguments.at(0)).isFile()) {
        OpenMenuFile(arguments.at(0));
        ItemPage->SetCodePageEnabled(menu && menu->Header.ReadsScrambled());
    } else {
        HideSplash();
        Otwrz1Click();
    }
    SetSplashState(TSplashForm::Loaded);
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
    if (commands)
        commands->UpdateCommandStates();
    // The directory source can be switched at any time, also before a menu is read.
    UsersSource1->setEnabled(true);
}

QTreeWidgetItem* TMainForm::TopmostVisibleNode() const {
    return MenuView->itemAt(QPoint(1, 1));
}

void TMainForm::ShowMenuInfo() {
    static_cast<TMenuInfoPage*>(InfoPage)->Show(fileName, QString::fromUtf8(UserSourceInfoName(UserSource)), menu.get(),
                                                DirectoryTreeWidget(*AllObjectsView).NodeCount());
}

void TMainForm::SyncUserSourceControls() {
    for (int source = 0; source < UserSourceCount; ++source) {
        SourceEntries[source]->setVisible(chooser.IsEnabled(source));
        SourceEntries[source]->setChecked(chooser.Choice() == source);
    }
    KatalogBtn->setText(KatalogCaption(chooser.Choice()));
    KatalogBtn->setIcon(SourceImage(chooser.Choice()));
}

void TMainForm::ReloadUserDirectory() {
    WaitCursor wait;
    SyncUserSourceControls();
    if (!menu)
        return;
    rightsPage->Clear();
    rightsPage->FillRightsList("+");
    HandDirectoryToUsersRights();
    MenuViewChange(MenuView->currentItem());
}

// ---------------------------------------------------------------------------------------------------------
// Window events

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!QuerySaveChanges()) {
        event->ignore();
        return;
    }
    if (settingsDlg.NTSynchronizeChecked() && UserSourceOps.SyncUserDatabase)
        UserSourceOps.SyncUserDatabase(menu.get());
    StoreFormValues();
    usersRightsForm->hide();
    event->accept();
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
    if (watched == MenuView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The Enter that ends an edit in place travels on to the tree, where it must not open the node.
        if (!renaming && (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier))
            if (MenuViewKeyPress(key->key()))
                return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kelmo::editor
