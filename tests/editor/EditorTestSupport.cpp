/*
 * Helpers behind the editor's widget tests. Controls are looked up by object name through Find,
 * which throws so that a missing control fails the test, and user actions are imitated by
 * triggering actions or emitting the signals a view would emit. TestNetwork installs an emulated
 * NetWare client for as long as the object lives and then restores the one installed before it.
 * EditorTest installs an empty emulated network, points QSettings and the plug-in folder at
 * private temp folders, and resets program-wide values. Windows made by StartWindow share one
 * settings dialog, and CloseWindow stores a window's values before destroying it.
 */
#include "tests/editor/EditorTestSupport.h"

#include "base/Utf8Text.h"
#include "editor/core/EditorState.h"
#include "editor/tavolo/UserSourcePlugins.h"
#include "menu/MenuOptions.h"

#include "netware/emulation/EmulatedNetWare.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/PasswordHash.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelmo::editor::test {

// Throws instead of triggering, so a test that reaches a disabled action fails with the action's
// name.
void Trigger(const QObject& window, const char* actionName) {
    QAction* action = Find<QAction>(window, actionName);
    if (!action->isEnabled())
        throw std::runtime_error(std::string(actionName) + " is disabled");
    action->trigger();
}

QTreeWidget* MenuTree(const QObject& window) {
    return Find<QTreeWidget>(window, "MenuView");
}

// Walks every item in pre-order, collapsed branches included, and returns the first whose column 0
// text equals text exactly.
QTreeWidgetItem* FindNode(const QObject& window, const QString& text) {
    for (QTreeWidgetItemIterator it(MenuTree(window)); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

QTreeWidgetItem* FindNode(const QObject& window, const char* utf8) {
    return FindNode(window, QString::fromUtf8(utf8));
}

// ADD_FAILURE records the failure but lets the test go on, which is why callers wrap the result in
// ASSERT_TRUE to stop.
bool FocusOn(QWidget& window, const char* controlName) {
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus is only true inside the active window, so the focus check below needs the window
    // activated first.
    if (!QTest::qWaitForWindowActive(&window)) {
        ADD_FAILURE() << "the window did not become active";
        return false;
    }
    QWidget* control = Find<QWidget>(window, controlName);
    control->setFocus(Qt::MouseFocusReason);
    if (!control->hasFocus())
        ADD_FAILURE() << controlName << " did not take the focus; the focus is on "
                      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                      : "nothing");
    return control->hasFocus();
}

QWidget* ActivePage(const QObject& window) {
    return Find<QTabWidget>(window, "PropertiesPageControl")->currentWidget();
}

bool TabShown(const QObject& window, const char* pageName) {
    auto* pages = Find<QTabWidget>(window, "PropertiesPageControl");
    // indexOf gives the page's tab index even when that tab is hidden, so the visibility query
    // gets a real index.
    return pages->isTabVisible(pages->indexOf(Find<QWidget>(window, pageName)));
}

// Emits itemActivated directly with the current item, bypassing key and mouse handling. The item
// is nullptr when nothing is current.
void Activate(QObject& view) {
    if (auto* tree = qobject_cast<QTreeWidget*>(&view))
        emit tree->itemActivated(tree->currentItem(), 0);
    else if (auto* list = qobject_cast<QListWidget*>(&view))
        emit list->itemActivated(list->currentItem());
    else
        throw std::runtime_error("not a list or tree");
}

QString TempDir::File(const QString& name) const {
    // Joined with a forward slash, which Qt accepts on every platform.
    return QString::fromStdString(Path().string()) + "/" + name;
}

std::string Cp(const char* utf8) {
    return base::Utf8ToCp1250(utf8);
}

namespace {
// The title and command text go through Cp so their letters are stored in the model's code page.
// The label is stored as given.
std::unique_ptr<menu::TDosMenuItem> Command(const char* title, const char* text, const char* label = "") {
    auto item = std::make_unique<menu::TDosMenuItem>();
    item->Title = Cp(title);
    item->Label = label;
    item->Command.SetText(Cp(text));
    return item;
}
} // namespace

std::unique_ptr<menu::TMenuFile> SampleMenu() {
    auto file = std::make_unique<menu::TMenuFile>();
    // Clear empties the main menu first, so it holds exactly the four items added below.
    menu::TDosMenu& main = file->Menu(0);
    main.Title = Cp("Menu Główne");
    main.Clear();
    main.Add(Command("Edytor tekstów", "EDIT.COM", "ADMIN"));
    main.Add(Command("Księgowość", "FK.EXE", "KSIEGI"));
    // With cfSubMenu the command text names a menu: NARZ here matches the Id given to the tools
    // menu below.
    auto submenuItem = Command("Narzędzia", "NARZ");
    submenuItem->Command.Flags = menu::cfSubMenu;
    main.Add(std::move(submenuItem));
    main.Add(Command("Koniec pracy", "Logout"));

    auto tools = std::make_unique<menu::TDosMenu>();
    tools->Id = "NARZ";
    tools->Title = Cp("Narzędzia systemowe");
    tools->Add(Command("Zarządzanie dyskami", "DYSKI.BAT"));
    // The tools menu's start item gets a command, so a search can find text outside the ordinary
    // items.
    tools->StartItem->Command.SetText(Cp("ECHO Wejście"));
    file->Add(std::move(tools));

    // ADMIN is granted to one user and one group; the KSIEGI label used above is granted to
    // nobody.
    file->UserLocks->AddAccess("ADMIN", "JAN");
    file->GroupLocks->AddAccess("ADMIN", "STAFF");
    return file;
}

std::unique_ptr<menu::TMenuFile> SelfOpeningMenu() {
    auto file = std::make_unique<menu::TMenuFile>();
    // As with NARZ in SampleMenu, cfSubMenu makes the command text the Id of the menu to open.
    auto loop = Command("Pętla", "MAIN");
    loop->Command.Flags = menu::cfSubMenu;
    file->Menu(0).Add(std::move(loop));
    return file;
}

TestNetwork::TestNetwork(const TempDir& dir) {
    using namespace netware::emulation;
    // The cheapest hash cost keeps setting passwords fast in tests.
    setPasswordHashCost(HashCost::Minimal);
    const std::filesystem::path root = std::filesystem::path(dir.Path()) / "network";
    auto emulated = std::make_unique<EmulatedNetWare>(root, std::filesystem::path(dir.Path()) / "workstation.json");
    // The raw pointer is kept before the move. The installed client owns the object and is only
    // swapped out in the destructor, so client stays valid for every member function.
    client = emulated.get();
    // InstallClient hands back the client it replaces, which the destructor installs again.
    previous = netware::InstallClient(std::move(emulated));
    NetworkAdmin admin(client->network());
    admin.addServer("FS1", "");
    admin.setPassword("FS1", "SUPERVISOR", "haslo");
    netware::NWConnRef ref = 0;
    netware::NWConnHandle handle = 0;
    // Each call returns nonzero on failure, and || stops at the first failure, so the remaining
    // steps are skipped and the constructor throws.
    if (client->attachToServer("FS1", ref) || client->login(ref, "SUPERVISOR", "haslo") ||
        client->openConnection(ref, handle) || client->mapDrive(6, handle, "SYS:"))
        throw std::runtime_error("the test network did not come up");
    // Only the connection handle is closed here; the drive mapping made through it is what the
    // tests use afterwards.
    client->closeConnection(handle);
}

TestNetwork::~TestNetwork() {
    netware::InstallClient(std::move(previous));
}

void TestNetwork::LoginAs(const std::string& user) {
    using namespace netware::emulation;
    NetworkAdmin admin(client->network());
    netware::NWConnRef ref = 0;
    // Logs out first, so the login below starts from no session on FS1.
    if (client->attachToServer("FS1", ref) || client->logout(ref))
        throw std::runtime_error("the test network did not log out");
    // insert adds the name only on its first use, so each ordinary user is created and given the
    // password once. SUPERVISOR already exists from the constructor.
    if (!user.empty() && user != "SUPERVISOR" && made.insert(user).second) {
        admin.addUser("FS1", user, false);
        admin.setPassword("FS1", user, "haslo");
    }
    // With an empty user this login is skipped, which leaves the workstation logged out but
    // attached.
    if (!user.empty() && client->login(ref, user, "haslo"))
        throw std::runtime_error("the test network did not log " + user + " in");
    netware::NWConnHandle handle = 0;
    // The previous mapping is removed, and drive 6 is mapped again through a connection opened
    // under the new login.
    client->deleteDriveMapping(6);
    if (client->openConnection(ref, handle) || client->mapDrive(6, handle, "SYS:"))
        throw std::runtime_error("drive F: was not mapped again");
    client->closeConnection(handle);
}

std::string TestNetwork::HostPath(const std::string& dosPath) const {
    std::string host;
    // Asks the installed client, not the member, and throws when the DOS path has no host file
    // behind it.
    if (netware::Client().localPath(dosPath, host))
        throw std::runtime_error(dosPath + " maps nowhere");
    return host;
}

void TestNetwork::WriteFile(const std::string& dosPath, const std::string& bytes) const {
    const std::filesystem::path host = HostPath(dosPath);
    std::filesystem::create_directories(host.parent_path());
    // Binary mode writes the bytes as given, so "\r\n" line ends are kept unchanged.
    std::ofstream(host, std::ios::binary) << bytes;
}

std::string TestNetwork::ReadFile(const std::string& dosPath) const {
    std::ifstream in(HostPath(dosPath), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TestNetwork::Exists(const std::string& dosPath) const {
    std::string host;
    // Unlike HostPath, an unmapped path gives false here instead of an exception.
    return netware::Client().localPath(dosPath, host) == 0 && std::filesystem::exists(host);
}

EditorTest::EditorTest() {
    const std::filesystem::path root(dir.Path());
    // The client this replaces is kept and installed again as the destructor's last step.
    previousClient = netware::InstallClient(
        std::make_unique<netware::emulation::EmulatedNetWare>(root / "empty-network", root / "empty-workstation.json"));
    // Every format and scope is pointed at settingsDir, so neither native nor INI settings touch
    // the user's own.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QString::fromStdString(settingsDir.Path().string()));
    menu::ResetMenuGlobals();
    ResetEditorState();
    // No plug-in unless a test brings its own: the real ones would look at the user's own network.
    SetUserSourcePluginFolder(QString::fromStdString(pluginDir.Path().string()));
}

EditorTest::~EditorTest() {
    // The window is closed, and its values stored, while the redirected settings and the emulated
    // network are still in place. The previous client comes back last.
    SetUserSourcePluginFolder(QString());
    CloseWindow();
    settings.reset();
    menu::ResetMenuGlobals();
    ResetEditorState();
    netware::InstallClient(std::move(previousClient));
}

TMainForm& EditorTest::StartWindow() {
    CloseWindow();
    // The settings dialog is made once and kept, so windows started one after another in a test
    // share it.
    if (!settings)
        settings = std::make_unique<TSetingsDlg>();
    window = std::make_unique<TMainForm>(*settings, nullptr);
    return *window;
}

void EditorTest::CloseWindow() {
    // Values are stored before the window is destroyed, so they are in the settings a window
    // started next is given.
    if (window)
        window->StoreFormValues();
    window.reset();
}

QString EditorTest::WriteSample(const QString& name, std::unique_ptr<menu::TMenuFile> file, std::uint8_t headerMode) {
    const QString path = dir.File(name);
    menu::SaveOptions save;
    // Rights are saved inside the menu file, so opening the sample brings its locks with it.
    save.rightsInFile = true;
    save.headerMode = headerMode;
    file->Save(path.toStdString(), save);
    return path;
}

} // namespace kelmo::editor::test
