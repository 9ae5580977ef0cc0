/*
 * The main window of the menu editor. It shows a tree of the menus and items of a loaded TMenuFile
 * beside tabbed property pages, with a label combo box, a tool bar and a status bar. Files come in
 * through LoadMenuFile and go out through Zachowaj1Click and Zapiszjako1Click. Progress goes
 * through the global menu::ProgressProc, to the splash while it is shown and to a progress window
 * after. Each tree node stores its kind and a raw pointer into the menu in item data roles, so the
 * tree is cleared before the menu it points into is released. The window's modified flag mirrors
 * menu::MenuModified, and QuerySaveChanges guards New, Open and closing.
 */
#include "editor/TMainForm.h"
#include "editor/DirectoryIcons.h"
#include "editor/DirectoryTreeWidget.h"
#include "editor/EditorState.h"
#include "editor/MenuFileNames.h"
#include "editor/MenuTreeDelegate.h"
#include "editor/MenuTreeIcons.h"
#include "editor/RightsPage.h"
#include "editor/TAboutBox.h"
#include "editor/TProgressForm.h"
#include "editor/TSetingsDlg.h"
#include "editor/TSetingsForm.h"
#include "editor/TSplashForm.h"
#include "editor/TUsersRightsForm.h"
#include "editor/TavoloSettings.h"
#include "editor/TextMenuAccess.h"
#include "editor/UserSourceOperations.h"
#include "editor/UserSourcePlugins.h"
#include "editor/VersionInfo.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "menu/LocalBindery.h"
#include "menu/TMenuFile.h"
#include "menu/Utf8Text.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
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

// Starting width in pixels of the tree pane. The properties side starts at 600 and takes any extra
// width through its stretch factor.
constexpr int InitialSplitterPosition = 192;
// Fixed width of the status panel that shows "Zmodyfikowany".
constexpr int ModifiedPanelWidth = 100;

// Message texts use "\r" as the line break of the system's message boxes.
QString MessageText(const std::string& utf8) {
    // CR LF is replaced before lone CR, so "a\r\nb" becomes "a\nb" with one break, not two.
    return QString::fromStdString(utf8).replace("\r\n", "\n").replace('\r', '\n');
}

// Qt's toStdString yields UTF-8 bytes, which is the form every host path passed to the menu code
// takes here.
std::string PathOf(const QString& fileName) {
    return fileName.toStdString();
}

// The hourglass for the life of a scope.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors stack and each destructor pops one, so a copy would restore the cursor
    // twice.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Any answer other than Ignore, including closing the box, cancels reading the text menu.
menu::SyntaxErrorAnswer AskSyntaxError(const menu::SyntaxErrorReport& report) {
    gui::PromptButton answer = gui::ask(gui::PromptKind::Error, MessageText(report.Message),
                                        gui::PromptButton::Cancel | gui::PromptButton::Ignore);
    return answer == gui::PromptButton::Ignore ? menu::SyntaxErrorAnswer::Ignore : menu::SyntaxErrorAnswer::Cancel;
}

menu::InvalidIdAnswer AskInvalidId(const std::string& id) {
    // The id arrives in CP1250 and is converted to UTF-8 before it goes into the question. Any
    // answer that is neither No nor Ignore counts as Yes.
    const std::string question = menu::InvalidIdQuestionText(menu::Cp1250ToUtf8(id));
    gui::PromptButton answer = gui::ask(gui::PromptKind::Confirmation, MessageText(question),
                                        gui::PromptButton::Yes | gui::PromptButton::No | gui::PromptButton::Ignore);
    switch (answer) {
    case gui::PromptButton::No:
        return menu::InvalidIdAnswer::No;
    case gui::PromptButton::Ignore:
        return menu::InvalidIdAnswer::Ignore;
    default:
        return menu::InvalidIdAnswer::Yes;
    }
}

// Adds a read-only line edit as a captioned row of the form and hands it back for later setText
// calls.
QLineEdit* InfoField(QFormLayout* form, const char* caption, const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true);
    form->addRow(QString::fromUtf8(caption), field);
    return field;
}

// Captions of the "Katalog" button by source.
const char* KatalogCaption(int source) {
    static constexpr const char* captions[] = {"Menu", "Local", "Domain", "NDS", "Bindery"};
    // An index outside the table, such as -1 or UserSourceCount, falls back to "Menu".
    return source >= 0 && source < UserSourceCount ? captions[source] : "Menu";
}

// Sums the entries of every lock list. A null list set counts 0, so menus without user or group
// locks still report a total.
int CountGrants(const menu::TMenuLocks* locks) {
    int grants = 0;
    if (locks)
        for (std::size_t i = 0; i < locks->Count(); ++i)
            grants += static_cast<int>(locks->Locks(i).Count());
    return grants;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(TSetingsDlg& settings, TSplashForm* splashForm, QWidget* parent)
    : QMainWindow(parent), settingsDlg(settings), splash(splashForm) {
    setObjectName("MainForm");
    setWindowTitle(ProductName);
    // Actions come first because the menus, the tool bar and the pop-up below only add these
    // pointers.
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
    // The delegate draws each node's icon from NodeImage and from the optional StateImageRole
    // value, with -1 passed when a node has no state image.
    MenuView->setItemDelegate(new MenuTreeDelegate(MenuView, [this](const QModelIndex& index) {
        const int state = index.data(StateImageRole).isValid() ? index.data(StateImageRole).toInt() : -1;
        return MenuNodeIcon(NodeImage(MenuView->itemFromIndex(index)), state);
    }));
    MenuView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MenuView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TreePopup->popup(MenuView->viewport()->mapToGlobal(pos)); });
    connect(MenuView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { MenuViewChange(current); });
    connect(MenuView, &QTreeWidget::itemExpanded, MenuView->viewport(), qOverload<>(&QWidget::update));
    connect(MenuView, &QTreeWidget::itemCollapsed, MenuView->viewport(), qOverload<>(&QWidget::update));
    // Keys reach MenuViewKeyPress through eventFilter before the tree handles them.
    MenuView->installEventFilter(this);
    // Renaming in place commits through the item properties page, which brings its own edit triggers.
    MenuView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PropertiesPageControl = new QTabWidget;
    PropertiesPageControl->setObjectName("PropertiesPageControl");
    PropertiesPageControl->addTab(CreateItemPage(), QString::fromUtf8("Właściwości"));
    PropertiesPageControl->addTab(CreateRightsPage(), "Uprawnienia");
    BatchPage = new QWidget;
    BatchPage->setObjectName("BatchPage");
    PropertiesPageControl->addTab(BatchPage, "Edytor");
    PropertiesPageControl->addTab(CreateInfoPage(), "Informacja o menu");
    // Only the properties and rights tabs start visible. MenuViewChange shows the info tab when
    // the root node is selected.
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
    // Stays hidden until a menu exists, because OpenMenuFile and AppendMenuFile show it only for a
    // non-null menu.
    MainSplitter->setVisible(false);
    setCentralWidget(MainSplitter);
    CreateStatusBar();
    resize(800, 560);

    // Runs after all widgets exist, because it touches the status panel, the Edit menu, ItemPanel
    // and the tool bar settings.
    FormCreate();
    progressForm = new TProgressForm(this);
    aboutBox = new TAboutBox(this);
    usersRightsForm = new TUsersRightsForm(this);
    // Needs usersRightsForm, so it comes after that form is created.
    ConnectUsersRightsForm();
}

void TMainForm::FormCreate() {
    settingsDlg.RestoreValues();
    // The splash pointer goes null once the splash is deleted, so status text then lands in the
    // second status panel.
    StatusProc = [this](std::string_view text) {
        const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (TSplashForm* target = splash.data())
            target->SetStatusText(shown);
        else
            StatusPanel1->setText(shown);
    };
    menu::InvalidIdProc = AskInvalidId;
    // The code page index is written as index + 1 when saving text menus, so a negative stored
    // value is clamped to 0, which gives code page 1.
    if (dialogs.CodePageIndex < 0)
        dialogs.CodePageIndex = 0;
    ProgramDirectory = QCoreApplication::applicationDirPath().toStdString();
    CreateSourceSwitching();
    RouteProgressToSplash();
    SetSplashState(TSplashForm::Loading);
    clipboardItem.reset();
    undoAvailable = false;
    EditMenu->setEnabled(ItemPanel->isEnabled());
    savedOrAnswered = false;
    RestoreFormValues();
    UpdateCommandStates();
}

TMainForm::~TMainForm() {
    // FormDestroy: nothing that outlives the window may call back into it.
    StatusProc = nullptr;
    menu::ProgressProc = [](int, std::optional<std::string_view>) {};
    menu::InvalidIdProc = nullptr;
    InstallUserSourcePlugins(nullptr);
    // Tree nodes hold raw pointers into the menu, so they are cleared before the menu is released.
    ClearMenuTree();
    menu.reset();
    clipboardItem.reset();
    // Runs in the destructor body, before Qt deletes the child windows, so no callback that is
    // still installed can reach a deleted progress form.
    menu::CloseLocalBindery();
}

void TMainForm::CreateActions() {
    // An empty key sequence leaves the action without a shortcut. Each action is parented to the
    // window and goes away with it.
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
    // Checked by default. RestoreFormValues then overrides this from the stored settings.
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

    // Menu items and tool buttons share the same slots, so both paths behave alike.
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
    // The tool bar cannot be moved, and its own toggle action is disabled at the end, so only the
    // MnuToolBar menu item shows or hides it.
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
    // The ampersand in the caption makes Alt+U move the focus to the combo box.
    LabelCaption->setBuddy(LabelComboBox);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(LabelCaption);
    layout->addWidget(LabelComboBox);
    layout->addStretch(1);
    return bar;
}

QWidget* TMainForm::CreateItemPage() {
    ItemPage = new QWidget;
    ItemPage->setObjectName("ItemPage");
    ItemPanel = new QWidget(ItemPage);
    ItemPanel->setObjectName("ItemPanel");
    auto* layout = new QVBoxLayout(ItemPage);
    // ItemPanel fills the page, and MenuViewChange hides it for the root node.
    layout->addWidget(ItemPanel, 1);
    return ItemPage;
}

QWidget* TMainForm::CreateInfoPage() {
    InfoPage = new QWidget;
    InfoPage->setObjectName("InfoPage");
    auto* form = new QFormLayout(InfoPage);
    Inf_FN = InfoField(form, "Plik menu:", "Inf_FN");
    Inf_Ver = InfoField(form, "Wersja pliku:", "Inf_Ver");
    Inf_MnuCnt = InfoField(form, "Liczba menu:", "Inf_MnuCnt");
    Inf_PosCnt = InfoField(form, "Liczba pozycji:", "Inf_PosCnt");
    inf_UsrDir = InfoField(form, "Katalog użytkowników:", "inf_UsrDir");
    Inf_UsrCnt = InfoField(form, "Węzły katalogu:", "Inf_UsrCnt");
    Inf_RightsCnt = InfoField(form, "Przydzielone uprawnienia:", "Inf_RightsCnt");
    Inf_Rights = InfoField(form, "Uprawnienia zapisane w:", "Inf_Rights");
    return InfoPage;
}

void TMainForm::CreateStatusBar() {
    StatusPanel0 = new QLabel;
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel0->setFixedWidth(ModifiedPanelWidth);
    StatusPanel1 = new QLabel;
    StatusPanel1->setObjectName("StatusPanel1");
    statusBar()->addWidget(StatusPanel0);
    // The first panel keeps its fixed width and the second stretches over the rest of the bar.
    statusBar()->addWidget(StatusPanel1, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Stored values

void TMainForm::StoreFormValues() const {
    // All keys go under MainFormGroup. FormShow reads AllObjectsView.Tag back itself, by group and
    // key, rather than RestoreFormValues.
    StorePlacement(*this, MainFormGroup);
    auto settings = TavoloSettings();
    settings->beginGroup(MainFormGroup);
    settings->setValue("MnuToolBar.Checked", MnuToolBar->isChecked());
    settings->setValue("ToolPanel.Visible", !ToolPanel->isHidden());
    settings->setValue("AllObjectsView.Tag", chooser.Choice());
    settings->setValue("AutoSave.Down", autoSaveDown);
}

void TMainForm::RestoreFormValues() {
    RestorePlacement(*this, MainFormGroup);
    auto settings = TavoloSettings();
    settings->beginGroup(MainFormGroup);
    MnuToolBar->setChecked(settings->value("MnuToolBar.Checked", true).toBool());
    ToolPanel->setVisible(settings->value("ToolPanel.Visible", true).toBool());
    // When no values are stored, the tool bar is shown and AutoSave is on.
    autoSaveDown = settings->value("AutoSave.Down", true).toBool();
}

// ---------------------------------------------------------------------------------------------------------
// Splash and progress

bool TMainForm::SplashVisible() const {
    TSplashForm* shown = splash.data();
    // FormShow deletes the splash, after which the guarded pointer is null and this reports false.
    return shown && shown->isVisible();
}

void TMainForm::SetSplashState(int state) {
    if (TSplashForm* shown = splash.data()) {
        // The splash stays on top only while the main window is maximized.
        shown->SetKeepOnTop(isMaximized());
        shown->SetState(state);
    }
}

void TMainForm::RouteProgressToSplash() {
    // Captures a guarded copy, so progress after the splash is deleted is dropped. The text
    // argument is ignored; only the percentage is shown.
    QPointer<TSplashForm> target = splash;
    menu::ProgressProc = [target](int percent, std::optional<std::string_view>) {
        if (TSplashForm* shown = target.data())
            shown->SetProgress(percent);
    };
}

void TMainForm::RouteProgressToWindow() {
    // The plain pointer is enough because the destructor replaces this callback before the form is
    // deleted.
    TProgressForm* target = progressForm;
    menu::ProgressProc = [target](int percent, std::optional<std::string_view> text) {
        if (!target)
            return;
        std::optional<QString> shown;
        if (text)
            shown = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
        target->SetProgress(percent, shown);
    };
}

void TMainForm::ShowProgressWindow(const QString& caption, const QString& comment) {
    progressForm->setWindowTitle(caption);
    progressForm->SetComment(comment);
    progressForm->SetProgress(0, std::nullopt);
    progressForm->show();
    // Lets the window paint before the blocking load or save that follows.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------------------
// Reading menus

std::unique_ptr<menu::TMenuFile> TMainForm::LoadMenuFile(bool withUsers, const QString& name) {
    clipboardItem.reset();
    const bool splashShown = SplashVisible();
    // While the splash is up, progress keeps going to it. Otherwise progress goes to the progress
    // window, which is only shown for a named file.
    if (!splashShown) {
        RouteProgressToWindow();
        if (!name.isEmpty())
            ShowProgressWindow("Odczyt menu...", name);
        QCoreApplication::processEvents();
    }
    // Rights come from the menu file unless the source is the bindery. For the bindery, the
    // settings checkbox decides.
    menu::RightsInMenuFile = UserSource == SourceBindery ? settingsDlg.AllwaysSaveRightsInFileChecked() : true;

    std::unique_ptr<menu::TMenuFile> file;
    std::optional<QString> failure;
    {
        WaitCursor wait;
        SetSplashState(TSplashForm::ReadingMenu);
        // Directory updates are held off while the rights page refills. Because the catch is
        // inside this scope, they are turned back on after a failure too.
        AllObjectsView->setUpdatesEnabled(false);
        const std::string path = PathOf(name);
        try {
            // An empty name gives a new empty menu. Binary names are loaded directly. Any other
            // name is parsed as text, asking on each syntax error, and a false result becomes an
            // EMenuError caught below.
            if (name.isEmpty()) {
                file = std::make_unique<menu::TMenuFile>();
            } else if (IsBinaryMenuName(path)) {
                file = menu::TMenuFile::Load(path);
            } else {
                file = menu::TMenuFile::CreateEmpty();
                if (!ReadTextMenuFile(*file, path, AskSyntaxError))
                    throw menu::EMenuError("Błąd podczas odczytu menu");
            }
            // The rights come from one of three places: a separate rights file next to a text
            // menu, the binary menu file itself, or the bindery. Inf_Rights records which one was
            // used.
            if (withUsers) {
                if (menu::RightsInMenuFile && IsTextMenuName(path)) {
                    const std::string rights = ExistingRightsFileName(path);
                    // A text menu saved without its rights file still opens, with empty rights lists.
                    if (QFileInfo::exists(QString::fromStdString(rights)))
                        menu::ReadRightsText(*file, rights);
                    Inf_Rights->setText(QFileInfo(QString::fromStdString(rights)).fileName().toUpper());
                } else if (menu::RightsInMenuFile) {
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
        gui::ask(gui::PromptKind::Error, "Błąd podczas odczytu menu !\n" + *failure, gui::PromptButton::Abort);
    if (!splashShown)
        progressForm->hide();
    QCoreApplication::processEvents();
    // Runs whether or not the load succeeded, so the users and rights window always sees the
    // current directory.
    HandDirectoryToUsersRights();
    // The first menu is always named MAIN, both at index 0 and in its Id, whatever the file called
    // it.
    if (file && file->Count() > 0) {
        file->SetStrings(0, "MAIN");
        file->Menu(0).Id = "MAIN";
    }
    return file;
}

void TMainForm::ClearMenuTree() {
    // Walks every node at every depth and drops its object pointer before the nodes themselves are
    // deleted.
    for (QTreeWidgetItemIterator it(MenuView); *it; ++it)
        (*it)->setData(0, ObjectRole, QVariant());
    MenuView->clear();
}

void TMainForm::OpenMenuFile(const QString& name) {
    ClearMenuTree();
    // The old menu is released before the new one is read, so a failed load leaves no menu and
    // hides the splitter. The file name is taken even then.
    menu.reset();
    menu = LoadMenuFile(true, name);
    fileName = name;
    BuildMenuTree();
    MainSplitter->setVisible(menu != nullptr);
    // SetModified returns early when the window flag already matches, so the global flag is
    // cleared here explicitly.
    menu::MenuModified = false;
    SetModified(false);
    UpdateCommandStates();
}

void TMainForm::AppendMenuFile(const QString& name) {
    std::unique_ptr<menu::TMenuFile> loaded = LoadMenuFile(true, name);
    // The loaded file is merged and then discarded. If either menu is missing nothing merges, but
    // the modified flags are still cleared below.
    if (loaded && menu) {
        menu->JoinFile(*loaded);
        // The directory of the menu file source lists the users and groups of the merged menu.
        if (UserSource == SourceMenuFile) {
            rightsPage->Clear();
            rightsPage->FillDirectoryTree(menu.get());
            HandDirectoryToUsersRights();
        }
        BuildMenuTree();
    }
    MainSplitter->setVisible(menu != nullptr);
    menu::MenuModified = false;
    SetModified(false);
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------------------
// The menu tree

TMainForm::NodeKind TMainForm::KindOf(const QTreeWidgetItem* node) {
    // A null node counts as the root.
    return node ? static_cast<NodeKind>(node->data(0, KindRole).toInt()) : RootNode;
}

menu::TDosMenu* TMainForm::NodeMenu(const QTreeWidgetItem* node) {
    if (!node || KindOf(node) != MenuNode)
        return nullptr;
    // The pointer is read back from the quintptr stored by AddItemNode or BuildMenuTree, and only
    // when the node's kind matches.
    return reinterpret_cast<menu::TDosMenu*>(node->data(0, ObjectRole).value<quintptr>());
}

menu::TDosMenuItem* TMainForm::NodeItem(const QTreeWidgetItem* node) {
    if (!node || KindOf(node) != ItemNode)
        return nullptr;
    return reinterpret_cast<menu::TDosMenuItem*>(node->data(0, ObjectRole).value<quintptr>());
}

// Picks the image index: 6 for the root, 0 for an item without a label, 2 with a label, 4 for a
// special item with command text, and 5 for a labelled item whose label is not granted. Menu nodes
// have no item and give -1. For example, a plain item labelled and not granted goes 2 → 5.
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

// The title is decoded from CP1250. A negative stateImage leaves StateImageRole unset, so the
// delegate receives -1.
QTreeWidgetItem* TMainForm::AddItemNode(QTreeWidgetItem* parent, menu::TDosMenuItem* item, int stateImage) {
    auto* node = new QTreeWidgetItem(parent);
    node->setText(0, gui::fromCp1250(item->Title));
    node->setData(0, KindRole, ItemNode);
    node->setData(0, ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    if (stateImage >= 0)
        node->setData(0, StateImageRole, stateImage);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

void TMainForm::BuildMenuTree() {
    if (!menu)
        return;
    // Reset on each build, so every rebuild can warn once about depth.
    depthWarningShown = false;
    MenuView->setUpdatesEnabled(false);
    ClearMenuTree();
    auto* root = new QTreeWidgetItem(MenuView);
    // A menu without a file name is shown as VELDAR.MNU. Otherwise the file's own name is shown in
    // upper case.
    root->setText(0, fileName.isEmpty() ? QString("VELDAR.MNU") : QFileInfo(fileName).fileName().toUpper());
    root->setData(0, KindRole, RootNode);
    root->setData(0, ObjectRole, QVariant());

    std::vector<menu::TDosMenu*> tops;
    // The tree has at most two tops: the first menu and the button bar, when there is one.
    if (menu->Count() > 0)
        tops.push_back(&menu->Menu(0));
    if (menu->ButtonBar)
        tops.push_back(menu->ButtonBar.get());
    for (menu::TDosMenu* top : tops) {
        auto* node = new QTreeWidgetItem(root);
        node->setText(0, gui::fromCp1250(top->Title));
        node->setData(0, KindRole, MenuNode);
        node->setData(0, ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(top)));
        AddMenuNodes(node, top);
    }
    MenuView->setUpdatesEnabled(true);

    // The combo box is refilled from the menu's labels and left with no selection.
    LabelComboBox->clear();
    for (const std::string& label : menu->GetLabels())
        LabelComboBox->addItem(gui::fromCp1250(label));
    LabelComboBox->setCurrentIndex(-1);
    MenuView->setCurrentItem(root);
    root->setExpanded(true);
}

// Fills a menu node with its start item and exit item (the exit item not for the main menu, and
// neither for the button bar), then its items. Submenu items are resolved by their command text
// and recursed into.
void TMainForm::AddMenuNodes(QTreeWidgetItem* node, menu::TDosMenu* dosMenu) {
    if (!dosMenu || !menu)
        return;
    // Set only after the null check, so a submenu that was not found stays a leaf without the menu
    // state image.
    node->setData(0, StateImageRole, 1);
    int ancestors = 0;
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        ++ancestors;
    // Ancestors are counted up to the root. A node directly under the root has 1, so the limit
    // also stops menus that open themselves.
    if (ancestors > MaxMenuDepth) {
        // Once per tree: a menu that opens itself from several items reaches the limit on every branch.
        if (!depthWarningShown) {
            depthWarningShown = true;
            gui::ask(gui::PromptKind::Warning, QString::fromUtf8("Zbyt dużo poziomów menu !\nlub zapętlone menu !"),
                     gui::PromptButton::Ignore);
        }
        return;
    }
    const bool isButtonBar = dosMenu == menu->ButtonBar.get();
    const bool isMainMenu = menu->Count() > 0 && dosMenu == &menu->Menu(0);
    if (!isButtonBar) {
        AddItemNode(node, dosMenu->StartItem.get(), -1);
        if (!isMainMenu)
            AddItemNode(node, dosMenu->ExitItem.get(), -1);
    }
    for (std::size_t i = 0; i < dosMenu->Count(); ++i) {
        menu::TDosMenuItem& item = dosMenu->Item(i);
        if (item.Command.Flags & menu::cfSubMenu) {
            // The resolved submenu is stored in the item. A name that matches no menu gives null,
            // and the recursion below then returns at once.
            item.SubMenu = menu->FindMenu(item.Command.Text());
            QTreeWidgetItem* child = AddItemNode(node, &item, -1);
            AddMenuNodes(child, item.SubMenu);
        } else {
            // Plain command items carry state image 3.
            AddItemNode(node, &item, 3);
        }
    }
}

// Escape collapses an open node; otherwise it collapses the parent's whole subtree and moves to
// the parent. Enter expands a node and moves to its first child. Both keys are consumed (true).
// Any other key returns false, so the tree handles it.
bool TMainForm::MenuViewKeyPress(int key) {
    QTreeWidgetItem* node = MenuView->currentItem();
    if (key == Qt::Key_Escape) {
        if (node && node->childCount() > 0 && node->isExpanded()) {
            node->setExpanded(false);
        } else if (node && node->parent()) {
            QTreeWidgetItem* parent = node->parent();
            CollapseSubtree(parent);
            MenuView->setCurrentItem(parent);
        }
        // Called even when only an expansion changed and the current item did not, so the pages
        // always match the node.
        MenuViewChange(MenuView->currentItem());
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (node && node->childCount() > 0) {
            node->setExpanded(true);
            MenuView->setCurrentItem(node->child(0));
        }
        return true;
    }
    return false;
}

void TMainForm::CollapseSubtree(QTreeWidgetItem* node) {
    // Children are collapsed first, so a later expand shows only one level.
    for (int i = 0; i < node->childCount(); ++i)
        CollapseSubtree(node->child(i));
    node->setExpanded(false);
}

void TMainForm::ShowTab(QWidget* page, bool visible) {
    PropertiesPageControl->setTabVisible(PropertiesPageControl->indexOf(page), visible);
}

void TMainForm::MenuViewChange(QTreeWidgetItem* node) {
    if (!node) {
        UpdateCommandStates();
        return;
    }
    // The root shows only the info tab. Every other node shows the item page, plus the rights tab
    // when its item has a label.
    if (KindOf(node) == RootNode) {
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
        ItemPanel->setVisible(true);
        const menu::TDosMenuItem* item = NodeItem(node);
        const bool special = item && (item->Command.Flags & menu::cfSpecial);
        // The level counts ancestors: a top menu node has level 1, so the label box appears only
        // for non-special items inside a menu, at level 2 or more.
        int level = 0;
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            ++level;
        const bool labelShown = item && !special && level > 1;
        LabelCaption->setVisible(labelShown);
        LabelComboBox->setVisible(labelShown);
        const QString label = item ? gui::fromCp1250(item->Label) : QString();
        ShowLabelOf(item);
        rightsPage->SecurityPanel->setVisible(!label.isEmpty());
        ShowTab(RightsPage, !label.isEmpty());
        // Leaves the info tab, or a rights tab that is now hidden, for the item page.
        if (PropertiesPageControl->currentWidget() == InfoPage ||
            (label.isEmpty() && PropertiesPageControl->currentWidget() == RightsPage))
            PropertiesPageControl->setCurrentWidget(ItemPage);
    }
    UpdateCommandStates();
}

void TMainForm::CommitSelectedNode() {
    // The item properties page writes its pending edits here; until it exists nothing is pending.
}

// ---------------------------------------------------------------------------------------------------------
// Modified state and saving

void TMainForm::SetModified(bool value) {
    if (value)
        savedOrAnswered = false; // changes after a save must be asked about again
    // The status text and the global flag change only on a real change.
    if (value == modified)
        return;
    modified = value;
    menu::MenuModified = value;
    StatusPanel0->setText(value ? "Zmodyfikowany" : "");
    UpdateCommandStates();
}

bool TMainForm::QuerySaveChanges() {
    // Without a menu there is nothing to lose (the rights flag may be left over from an earlier menu).
    if (!menu || (!modified && !menu::MenuModified))
        return true;
    menu::RightsInMenuFile = UserSource != SourceBindery;
    CommitSelectedNode();
    // A save clears MenuModified, so a rights list that changed since (which sets only that flag) is a new
    // change, just as one reported through SetModified.
    if (menu::MenuModified)
        savedOrAnswered = false;
    if (savedOrAnswered)
        return true;
    gui::PromptButton answer = gui::ask(gui::PromptKind::Confirmation, "Czy chcesz zapisać zamiany?",
                                        gui::PromptButton::Yes | gui::PromptButton::No | gui::PromptButton::Cancel);
    // No drops the changes and goes on. Cancel, or any other way of closing the box, returns false
    // so the caller stops.
    if (answer == gui::PromptButton::No)
        return true;
    if (answer != gui::PromptButton::Yes)
        return false;
    // A save that failed or was cancelled keeps the menu, so nothing is lost.
    if (!Zachowaj1Click())
        return false;
    // Marks the changes as dealt with, so closing the window right after does not ask again.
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
        // A name without an extension gets the mnu extension, and the window's file name follows.
        path = WithExtension(path, "mnu");
        fileName = QString::fromStdString(path);
    }
    menu::RightsInMenuFile = true;
    // Rights go into the menu file unless the source is the bindery and the menu is not a plain
    // version 2 file; in that case the settings checkbox decides.
    const bool plainV2 = menu->Header.Version == 2 && menu->Header.Mode < menu::hmScrambled;
    if (UserSource == SourceBindery && !plainV2)
        menu::RightsInMenuFile = settingsDlg.AllwaysSaveRightsInFileChecked();
    if (dialogs.CodePageIndex < 0)
        dialogs.CodePageIndex = 0;
    RouteProgressToWindow();
    ShowProgressWindow("Zapis menu...", fileName);
    const bool text = IsTextMenuName(path);
    try {
        WaitCursor wait;
        if (text) {
            // The stored index is zero-based; the writer takes it plus one.
            WriteTextMenuFile(*menu, path, dialogs.CodePageIndex + 1);
        } else {
            menu->Save(path);
            // A binary save always counts as saving the rights.
            dialogs.SaveRightsChecked = true;
        }
        if (dialogs.SaveRightsChecked && menu::RightsInMenuFile && text)
            menu::WriteRightsText(*menu, RightsFileName(path));
        // A failure here leaves the menu modified: the rights are not saved until the bindery takes them.
        if (dialogs.SaveRightsChecked && !menu::RightsInMenuFile)
            StoreRightsInBindery();
    } catch (const std::exception& error) {
        progressForm->hide();
        gui::showError("Błąd podczas zapisu menu !\n" + MessageText(error.what()));
        return false;
    }
    progressForm->hide();
    savedOrAnswered = true;
    SetModified(false);
    // Cleared explicitly for the same reason as in OpenMenuFile.
    menu::MenuModified = false;
    if (QTreeWidgetItem* root = MenuView->topLevelItem(0))
        root->setText(0, QFileInfo(fileName).fileName().toUpper());
    UpdateCommandStates();
    return true;
}

bool TMainForm::Zapiszjako1Click() {
    if (!menu)
        return false;
    // The dialog starts in the last directory opened, otherwise next to the current file,
    // otherwise in the working directory.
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
    // The chosen filter decides between a plain and a scrambled binary format.
    menu::SaveFormat = answer->filterIndex == SavePlainFilter ? menu::hmPlain : menu::hmScrambled;
    menu->HasHeader = false;
    // Returns the result of the save itself, so QuerySaveChanges sees a failed save as false.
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
    // Only on the first open: the dialog starts beside the current file and offers veldar.mnu.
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
    // Appending is offered only when a menu is already loaded.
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
    // Runs even when the dialog was cancelled.
    SyncUserSourceControls();
    // Per-item code pages apply only to version 2 or later menus in a scrambled or higher mode.
    itemCodePageEnabled = menu && menu->Header.Version >= 2 && menu->Header.Mode >= menu::hmScrambled;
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
        // Deletes the splash on every return path. After that, status text goes to the status bar
        // and splash progress is dropped.
        ~SplashCloser() {
            if (TSplashForm* shown = form.splash.data()) {
                shown->hide();
                delete shown;
            }
            form.SyncUserSourceControls();
        }
    } closer{*this};

    auto settings = TavoloSettings();
    // Selects the stored user source, or the menu file source when none is stored.
    chooser.Select(settings->value(QString(MainFormGroup) + "/AllObjectsView.Tag", SourceMenuFile).toInt());
    if (arguments.isEmpty())
        return;
    if (arguments.size() > 1) {
        // The second argument may name a user source. An unknown keyword gives a negative value
        // and is ignored.
        const int source = UserSourceFromKeyword(arguments.at(1).toStdString());
        if (source >= 0)
            chooser.Select(source);
    }
    // A first argument that names a file is opened. Anything else hides the splash and shows the
    // open dialog.
    if (QFileInfo(arguments.at(0)).isFile()) {
        OpenMenuFile(arguments.at(0));
        itemCodePageEnabled = menu && menu->Header.Version >= 2 && menu->Header.Mode >= menu::hmScrambled;
    } else {
        if (TSplashForm* shown = splash.data())
            shown->hide();
        Otwrz1Click();
    }
    // Runs before the closer's destructor, while the splash may still exist.
    SetSplashState(TSplashForm::Loaded);
}

void TMainForm::FormActivate() {
    EditMenu->setEnabled(true);
    InsertMenu->setEnabled(true);
    TreePopup->setEnabled(true);
    // The menus are enabled as a whole here. UpdateCommandStates then disables the single commands
    // by its rules.
    UpdateCommandStates();
}

void TMainForm::FormDeactivate() {
    EditMenu->setEnabled(false);
    InsertMenu->setEnabled(false);
    TreePopup->setEnabled(false);
}

void TMainForm::UpdateCommandStates() {
    const bool loaded = menu != nullptr;
    Zapiszjako1->setEnabled(loaded);
    // The save button needs a loaded menu that has changes.
    BtnSave->setEnabled(loaded && modified);
    // "Zapisz" of the Plik menu stays disabled: saving is done with BtnSave or "Zapisz jako...".
    Zachowaj1->setEnabled(false);
    Cofnij1->setEnabled(undoAvailable);
    Znajdz1->setEnabled(false);
    Historie1->setEnabled(false);
    // The editing commands, rights editing and source switching are enabled by their own rules once
    // they are part of the window.
    for (QAction* action : {Wytnij1, Kopiuj1, Wklej1, Skasuj1, Nowakomenda1, Nowemenu1, Poprawiaj1, Rozwiwszystkie1,
                            Zwiwszystkie1, AddBtn, AddBtnMenu, DelBtn, BtnAccept, BtnUndo})
        action->setEnabled(false);
    UsersSource1->setEnabled(true);
    MnuUserRights->setEnabled(loaded);
    BtnUserRights->setEnabled(loaded);
}

void TMainForm::ShowMenuInfo() {
    Inf_FN->setText(fileName);
    inf_UsrDir->setText(QString::fromUtf8(UserSourceInfoName(UserSource)));
    if (!menu) {
        // Without a menu, only the file name and the user source are shown.
        for (QLineEdit* field : {Inf_Ver, Inf_MnuCnt, Inf_PosCnt, Inf_UsrCnt, Inf_RightsCnt})
            field->clear();
        return;
    }
    // Shows the version and mode separated by a dot, for example 2.1.
    Inf_Ver->setText(QString::asprintf("%d.%d", menu->Header.Version, menu->Header.Mode));
    Inf_MnuCnt->setText(QString::number(menu->Count()));
    Inf_PosCnt->setText(QString::number(menu->ItemCount()));
    Inf_UsrCnt->setText(QString::number(DirectoryTreeWidget(*AllObjectsView).NodeCount()));
    // Counts grants of both the user locks and the group locks.
    Inf_RightsCnt->setText(QString::number(CountGrants(menu->UserLocks.get()) + CountGrants(menu->GroupLocks.get())));
}

void TMainForm::SyncUserSourceControls() {
    for (int source = 0; source < UserSourceCount; ++source) {
        // Entries of disabled sources are hidden, and only the chosen source is checked.
        SourceEntries[source]->setVisible(chooser.IsEnabled(source));
        SourceEntries[source]->setChecked(chooser.Choice() == source);
    }
    KatalogBtn->setText(KatalogCaption(chooser.Choice()));
    KatalogBtn->setIcon(SourceImage(chooser.Choice()));
}

void TMainForm::ReloadUserDirectory() {
    WaitCursor wait;
    SyncUserSourceControls();
    // The controls follow the chosen source even when no menu is loaded.
    if (!menu)
        return;
    rightsPage->Clear();
    rightsPage->FillRightsList("+");
    HandDirectoryToUsersRights();
    // Refreshes the pages for the selected node against the new directory.
    MenuViewChange(MenuView->currentItem());
}

// ---------------------------------------------------------------------------------------------------------
// Window events

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!QuerySaveChanges()) {
        // Ignoring the event keeps the window open when the user cancels or the save fails.
        event->ignore();
        return;
    }
    // The user database is synced only when the setting is on and a sync operation is installed.
    // The menu may be null.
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
        // Consumed here, so QMainWindow does not also show the tip in the status bar's message
        // area.
        return true;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MenuView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified keys, or keypad keys such as keypad Enter, reach MenuViewKeyPress.
        // Chords such as Ctrl+PageDown go on to their shortcuts.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (MenuViewKeyPress(key->key()))
                return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kelmo::editor
