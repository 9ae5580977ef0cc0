/*
 * The main window: a tree of parameter nodes on the left and a stack of pages on the right, under
 * a gradient caption. Choosing a server in the box loads that server's bindery context, mail
 * users, shell header, shell settings and terminal settings. Save writes each of them back and
 * applies pending page changes. configModified and shellEdited, together with the pages' own
 * pending state, feed the Yes/No/Cancel question asked before switching servers or closing. The
 * switching flag makes serverChanged ignore box changes the window makes itself.
 */
#include "config/ortconf/TMainForm.h"

#include "config/ConfigError.h"
#include "config/ShellSettings.h"
#include "config/ortconf/OrtconfSettings.h"
#include "config/ortconf/TBinderyContextPage.h"
#include "config/ortconf/TMailPage.h"
#include "config/ortconf/TNetGradient.h"
#include "config/ortconf/TShellPages.h"
#include "config/ortconf/TTerminalPage.h"
#include "config/server/ServerFiles.h"
#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "netware/Connections.h"
#include "netware/widgets/TNWConnRefBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace kelmo::config {

namespace {

constexpr const char* StartTitle = "Konfiguracja Kelmo Ortana";
constexpr const char* ServerTitle = " - Konfiguracja parametrów Kelmo Ortana 2.0";
constexpr const char* CloseQuestion = "Parametry zostały zmodyfikowane.\rCzy chcesz zapisać zmiany?";
constexpr int IconRole = Qt::UserRole;

// Index 1 is used for top-level nodes, 2 for branches and 3 for leaves, as passed by buildTree.
QIcon NodeIcon(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
    case 1:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case 2:
        return style->standardIcon(QStyle::SP_DirIcon);
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}

QTreeWidgetItem* Node(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, int icon) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setIcon(0, NodeIcon(icon));
    item->setData(0, IconRole, icon);
    return item;
}

// Why a file could not be read, without the host path that the reader's message starts with.
QString ReadFailureCause(const std::exception& error) {
    QString cause = QString::fromUtf8(error.what());
    // Finds HeaderReadErrorText followed by ": " anywhere in the message and keeps only what
    // follows. A message without it is returned whole.
    const QString header = QString::fromUtf8(HeaderReadErrorText) + QStringLiteral(": ");
    if (const qsizetype at = cause.indexOf(header); at >= 0)
        cause = cause.mid(at + header.size());
    return cause;
}

QString FileError(const std::string& path, const std::exception& error) {
    // \r separates the file line from the error text.
    return QStringLiteral("Nie można zapisać pliku %1\r%2").arg(gui::fromCp1250(path), QString::fromUtf8(error.what()));
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(StartTitle));
    buildMenuAndToolBar();

    auto* splitter = new QSplitter(this);
    tree = new QTreeWidget(splitter);
    tree->setObjectName(QStringLiteral("ParamTree"));
    tree->setAccessibleName(QStringLiteral("Parametry"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    // Fully expanded and never collapsed: no branch buttons, at any level.
    tree->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; }"));
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    gradient = new TNetGradient(right);
    gradient->setObjectName(QStringLiteral("Gradient"));
    gradient->setFixedHeight(25);
    // The gradient runs from the palette's dark colour to the button colour, so it follows the
    // platform theme.
    gradient->SetBeginColor(palette().color(QPalette::Dark));
    gradient->SetEndColor(palette().color(QPalette::Button));
    QFont captionFont = gradient->font();
    captionFont.setBold(true);
    captionFont.setPixelSize(13);
    gradient->SetCaptionFont(captionFont);
    QPalette white = gradient->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    gradient->setPalette(white);
    gradient->SetTextPosition(12, 2);
    pages = new QStackedWidget(right);
    pages->setObjectName(QStringLiteral("Pages"));
    rightLayout->addWidget(gradient);
    rightLayout->addWidget(pages);
    splitter->addWidget(tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    // pageChosen finds a page by matching the node's text with the page's window title. The node
    // texts built here and the captions set in buildPages must therefore match, ignoring case.
    buildTree();
    buildPages();
    connect(tree, &QTreeWidget::currentItemChanged, this, &TMainForm::pageChosen);
    resize(760, 520);
    // The saved geometry and state, when there are any, replace the default size set just before.
    restorePlacement();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildMenuAndToolBar() {
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("&Plik"));
    QAction* saveAction = fileMenu->addAction(QStringLiteral("&Zapisz"));
    saveAction->setObjectName(QStringLiteral("Zapisz1"));
    QAction* quitAction = fileMenu->addAction(QStringLiteral("Za&kończ"));
    quitAction->setObjectName(QStringLiteral("Zakoncz1"));
    connect(saveAction, &QAction::triggered, this, &TMainForm::Save);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);

    auto* toolBar = addToolBar(QStringLiteral("Narzędzia"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    auto* saveButton = new QToolButton(toolBar);
    saveButton->setObjectName(QStringLiteral("SaveBtn"));
    saveButton->setText(QStringLiteral("Zapisz"));
    saveButton->setToolTip(QStringLiteral("Zapisz zmiany"));
    saveButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveButton->setAutoRaise(true);
    toolBar->addWidget(saveButton);
    serverBox = new netware::TNWConnRefBox(toolBar);
    serverBox->setObjectName(QStringLiteral("Servers"));
    serverBox->setAccessibleName(QStringLiteral("Serwer"));
    serverBox->setMinimumWidth(200);
    toolBar->addWidget(serverBox);
    connect(saveButton, &QToolButton::clicked, this, &TMainForm::Save);
    connect(serverBox, &netware::TNWConnRefBox::OnChange, this, &TMainForm::serverChanged);
}

void TMainForm::buildTree() {
    // "Kalvor dla NetWare" and "Parametry startowe menu" have no page of their own. Choosing
    // either shows the list page with their children as icons.
    Node(tree, nullptr, QStringLiteral("Bindery Context"), 1);
    QTreeWidgetItem* kalvor = Node(tree, nullptr, QStringLiteral("Kalvor dla NetWare"), 1);
    Node(tree, kalvor, QStringLiteral("Ścieżki"), 2);
    Node(tree, kalvor, QStringLiteral("Nagłówek"), 2);
    // One node with its three pages, under the shell it configures.
    QTreeWidgetItem* start = Node(tree, kalvor, QStringLiteral("Parametry startowe menu"), 2);
    for (const char* child : {"Emulacja polskich znaków", "Logowanie", "Zaawansowane"})
        Node(tree, start, QString::fromUtf8(child), 3);
    Node(tree, kalvor, QStringLiteral("Historia wykonań"), 2);
    Node(tree, nullptr, QStringLiteral("Morvane"), 1);
    Node(tree, nullptr, QStringLiteral("Poczta"), 1);
    tree->expandAll();
}

void TMainForm::buildPages() {
    // The list is page 0. pageChosen starts its title search at 1, so the list is never matched by
    // title.
    list = new QListWidget(pages);
    list->setObjectName(QStringLiteral("ListPage"));
    list->setAccessibleName(QStringLiteral("Strony"));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(QSize(160, 72));
    list->setWordWrap(true);
    list->setMovement(QListView::Static);
    list->installEventFilter(this);
    connect(list, &QListWidget::itemClicked, this, &TMainForm::listEntryChosen);
    pages->addWidget(list);

    shell = new TShellPages(pages);
    terminal = new TTerminalPage(pages);
    mail = new TMailPage(pages);
    context = new TBinderyContextPage(pages);
    auto* startup = MakePage(pages, QStringLiteral("Startup stacji sieciowych"));
    startup->setObjectName(QStringLiteral("StartupPage"));
    const std::pair<const char*, QWidget*> captioned[] = {
        {"Nagłówek", shell->HeaderPage()},
        {"Emulacja polskich znaków", shell->Page(ShellPage::Emulation)},
        {"Logowanie", shell->Page(ShellPage::Login)},
        {"Ścieżki", shell->Page(ShellPage::Paths)},
        {"Startup stacji sieciowych", startup},
        {"Historia wykonań", shell->Page(ShellPage::History)},
        {"Bindery Context", context},
        {"Morvane", terminal},
        {"Poczta", mail},
        {"Zaawansowane", shell->Page(ShellPage::Advanced)}};
    // The window title is both the key pageChosen looks for and the caption shown in the gradient.
    for (const auto& [caption, page] : captioned) {
        page->setWindowTitle(QString::fromUtf8(caption));
        pages->addWidget(page);
    }
    // shellEdited lets saveShellConfig overwrite a settings file that could not be read, once the
    // user has changed the settings.
    connect(shell, &TShellPages::SettingsEdited, this, [this] {
        configModified = true;
        shellEdited = true;
    });
    // Header edits only mark the window modified. saveHeader writes the header only when it was
    // read.
    connect(shell, &TShellPages::HeaderEdited, this, [this] { configModified = true; });
}

bool TMainForm::TerminalModified() const {
    return terminal->Modified();
}

QString TMainForm::ServerToShow(const QStringList& arguments) {
    if (!arguments.isEmpty() && !arguments.first().isEmpty())
        return arguments.first();
    return OrtconfSettings::InstalledServer();
}

bool TMainForm::Start(const QString& serverName) {
    serverBox->CurrentConnRef();
    // Nothing attached and the login offer given up ("Przerwij"): the program has been asked to end.
    if (serverBox->count() == 0)
        return false;
    if (!serverName.isEmpty()) {
        // Server names are compared ignoring case. Without a match the box keeps its current
        // entry, and serverChanged shows that one.
        const QString wanted = serverName.toUpper();
        for (int i = 0; i < serverBox->count(); ++i) {
            const netware::ConnectionInfo* record = serverBox->Record(i);
            if (record && QString::compare(gui::fromCp1250(record->serverName), wanted, Qt::CaseInsensitive) == 0) {
                serverBox->setCurrentIndex(i);
                break;
            }
        }
        serverChanged();
    }
    // No usable entry: the error is shown and the process exits with NoServerExitCode.
    if (serverBox->currentIndex() < 0 || serverBox->Record(serverBox->currentIndex()) == nullptr) {
        gui::showError(QStringLiteral("Brak połączenia do serwera ") + serverName);
        gui::exitProcess(NoServerExitCode);
        return false;
    }
    // When no name was given, nothing may have been shown yet. This makes sure a server is loaded
    // before the tree is used.
    if (shownRef == 0)
        serverChanged();
    // Selecting the first node fires currentItemChanged, so pageChosen shows the "Bindery Context"
    // page.
    tree->setCurrentItem(tree->topLevelItem(0));
    // The keys go to the tree once the window is usable, without a click first.
    tree->setFocus();
    return true;
}

void TMainForm::serverChanged() {
    // OnChange signals raised by the window's own changes to the box arrive here while switching
    // is set, and are ignored.
    if (switching)
        return;
    // The chosen connection must still stand: a broken one is announced, the list rescanned and its first
    // server chosen, so no server's values are ever shown under another's name.
    switching = true;
    // The flag is set around this call because it can change the box's entries, and those changes
    // would re-enter this method.
    const netware::NWConnRef chosen = serverBox->CurrentConnRef();
    switching = false;
    const netware::ConnectionInfo* record = serverBox->Record(serverBox->currentIndex());
    if (chosen == 0 || record == nullptr)
        return;
    const netware::NWConnRef ref = record->connRef;
    // The same connection again: nothing is reloaded, so unsaved edits stay.
    if (ref == shownRef)
        return;
    // askToSave answers false on Cancel or on a failed Save. The box is then put back on the shown
    // server.
    if (shownRef != 0 && !askToSave()) {
        // Stay on the server shown: put its entry back without running this again.
        switching = true;
        for (int i = 0; i < serverBox->count(); ++i)
            if (const auto* shown = serverBox->Record(i); shown && shown->connRef == shownRef)
                serverBox->setCurrentIndex(i);
        switching = false;
        return;
    }
    showServer(ref, record->serverName);
}

void TMainForm::showServer(netware::NWConnRef ref, const std::string& name) {
    // shownRef and server are set first, because readFiles and the later saves address the server
    // through them.
    shownRef = ref;
    server = name;
    const bool nds = netware::IsNDSConnection(ref);
    context->Load(ref, nds);
    mail->LoadMailUsers(ref);
    setWindowTitle(gui::fromCp1250(name) + QString::fromUtf8(ServerTitle));
    headerLoaded = false;
    readFiles();
}

void TMainForm::readFiles() {
    tree->expandAll();
    // The emulation is reset before reading. A missing or unreadable settings file therefore
    // leaves Latin-2 shown, not the previous server's value.
    shell->SetEmulation(EmulationLatin2);
    readHeader();
    readShellConfig();
    terminal->ReadTerminalSettings(shownRef, server);
    // The flags are cleared last. Whatever the reads themselves marked is forgotten, and the newly
    // loaded server starts unmodified.
    configModified = false;
    shellEdited = false;
}

void TMainForm::readHeader() {
    // The old header is dropped first, so a failed read leaves no other server's header to be
    // saved.
    header.reset();
    const std::string unc = LoginFileUnc(server, ShellHeaderFileName);
    try {
        header = ReadShellHeader(HostPathOf(unc));
    } catch (const std::exception& error) {
        gui::showError(QString::fromUtf8(HeaderReadErrorText));
        headerLoaded = false;
        // Never silence: the page says why its lines cannot be edited, as they would never be saved.
        shell->ShowHeaderUnreadable(QStringLiteral("Nie można odczytać pliku %1: %2.\nNagłówka nie można zmienić.")
                                        .arg(gui::fromCp1250(unc), ReadFailureCause(error)));
        return;
    }
    headerLoaded = true;
    shell->ShowHeader(header->Lines(), header->ShortHeader());
}

void TMainForm::readShellConfig() {
    try {
        const std::string path = HostPathOf(LoginFileUnc(server, ShellConfigFileName));
        // A missing file keeps what the controls show and marks the state Missing. Save then
        // writes the file, since only Unreadable is skipped.
        if (!std::filesystem::exists(path)) {
            shellFile = ShellFileState::Missing;
            return;
        }
        shell->ShowSettings(ReadShellSettings(path));
        shellFile = ShellFileState::Read;
    } catch (const std::exception&) {
        // The controls keep what they showed; the file is not overwritten with it unless edited.
        shellFile = ShellFileState::Unreadable;
    }
}

netware::NWConnRef TMainForm::shownConnection() {
    if (netware::AttachedServerList::stands(shownRef, server))
        return shownRef;
    // The server shown was logged out or detached: what the pages hold is kept until it can be written there.
    switching = true;
    // The window reconnects under the same server name. The switching flag keeps the box's
    // resulting changes from reloading the pages.
    const netware::NWConnRef ref = serverBox->Reconnect(server);
    switching = false;
    // shownRef is replaced only on success. A failure answers 0, and Save stops before writing
    // anything.
    if (ref != 0)
        shownRef = ref;
    return ref;
}

bool TMainForm::Save() {
    if (shownRef == 0 || shownConnection() == 0)
        return false;
    const gui::WaitCursor wait;
    // Each step is called before `&& saved` is checked, so every step runs even after an earlier
    // one failed. The result is true only if all of them succeeded.
    bool saved = saveHeader();
    saved = saveShellConfig() && saved;
    saved = terminal->WriteTerminalSettings(server) && saved;
    // The context and mail pages are applied only when they differ from what the server held.
    if (context->ApplyEnabled())
        saved = context->ApplyBinderyContext() && saved;
    if (mail->Pending())
        saved = mail->ApplyMailUsers() && saved;
    // The window's flags are cleared only when everything succeeded. The terminal page keeps its
    // own modified state.
    if (saved) {
        configModified = false;
        shellEdited = false;
    }
    return saved;
}

bool TMainForm::saveHeader() {
    // A header that was not read is not written, so a file that could not be read is never
    // replaced by empty lines.
    if (!headerLoaded || !header)
        return true;
    header->SetLines(shell->HeaderLines());
    header->SetShortHeader(shell->ShortHeader());
    const std::string unc = LoginFileUnc(server, ShellHeaderFileName);
    try {
        // Each save formats the header with a newly drawn key.
        WriteServerFile(unc, header->Format(RandomHeaderKey()));
    } catch (const std::exception& error) {
        gui::showError(FileError(unc, error));
        return false;
    }
    return true;
}

bool TMainForm::saveShellConfig() {
    // An unreadable file whose settings were not edited is left alone. Once the settings are
    // edited, the file is written with what the controls hold.
    if (shellFile == ShellFileState::Unreadable && !shellEdited)
        return true;
    const std::string unc = LoginFileUnc(server, ShellConfigFileName);
    try {
        WriteServerFile(unc, FormatShellSettings(shell->Settings()));
    } catch (const std::exception& error) {
        gui::showError(FileError(unc, error));
        return false;
    }
    // After a successful write the state is Read, so later saves write the file again.
    shellFile = ShellFileState::Read;
    return true;
}

bool TMainForm::PendingChanges() const {
    return configModified || TerminalModified() || context->ApplyEnabled() || mail->Pending();
}

bool TMainForm::askToSave() {
    // With nothing pending there is no question, and the caller may go on.
    if (!PendingChanges())
        return true;
    // Cancel (also Esc and the box's close button) keeps the window and its changes.
    const gui::PromptButton answer =
        gui::ask(gui::PromptKind::Confirmation, QString::fromUtf8(CloseQuestion),
                 gui::PromptButton::Yes | gui::PromptButton::No | gui::PromptButton::Cancel, gui::PromptButton::Yes);
    // Yes answers with Save's result, so a failed save keeps the window and the server shown.
    if (answer == gui::PromptButton::Yes)
        return Save();
    // No discards the changes. Cancel answers false.
    return answer == gui::PromptButton::No;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!askToSave()) {
        event->ignore();
        return;
    }
    // The placement is saved only when the window really closes.
    savePlacement();
    event->accept();
}

void TMainForm::pageChosen() {
    QTreeWidgetItem* node = tree->currentItem();
    // With no current node the page stack is hidden.
    pages->setVisible(node != nullptr);
    if (node == nullptr)
        return;
    const QString text = node->text(0);
    for (int i = 1; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        if (QString::compare(page->windowTitle(), text, Qt::CaseInsensitive) == 0) {
            pages->setCurrentIndex(i);
            gradient->SetCaption(page->windowTitle());
            return;
        }
    }
    // No page has this title: the list page shows the node's children with their icons. A click on
    // an entry or Enter selects that child in the tree.
    list->clear();
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        list->addItem(new QListWidgetItem(child->icon(0), child->text(0)));
    }
    pages->setCurrentWidget(list);
    gradient->SetCaption(text);
}

QString TMainForm::ShownPageCaption() const {
    return gradient->Caption();
}

bool TMainForm::SelectNode(const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // The match is exact and case-sensitive, and the first node in tree order wins. List
        // entries carry the node texts, so they always match.
        if ((*it)->text(0) == text) {
            tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void TMainForm::listEntryChosen(QListWidgetItem* item) {
    if (item != nullptr)
        SelectNode(item->text());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            listEntryChosen(list->currentItem());
            // Enter acts like a click on the current entry. Returning true keeps the key from the
            // list's own handling.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::restorePlacement() {
    // An empty or invalid saved value is not applied, and the default size stays.
    restoreGeometry(OrtconfSettings::get(OrtconfSettings::Key::WindowGeometry).toByteArray());
    restoreState(OrtconfSettings::get(OrtconfSettings::Key::WindowState).toByteArray());
}

void TMainForm::savePlacement() {
    OrtconfSettings::set(OrtconfSettings::Key::WindowGeometry, saveGeometry());
    OrtconfSettings::set(OrtconfSettings::Key::WindowState, saveState());
}

} // namespace kelmo::config
