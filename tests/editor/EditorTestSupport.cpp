#include "EditorTestSupport.h"

#include "editor/EditorState.h"
#include "editor/UserSourcePlugins.h"
#include "menu/MenuGlobals.h"
#include "menu/Utf8Text.h"

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kelmo::editor::test {

TempDir::TempDir() {
    const char* base = std::getenv("KELMO_TEST_TMP");
    std::filesystem::path root = base && *base ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = (root / "tavolo-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

QString TempDir::File(const QString& name) const {
    return QString::fromStdString(path) + "/" + name;
}

std::string Cp(const char* utf8) {
    return menu::Utf8ToCp1250(utf8);
}

namespace {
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
    menu::TDosMenu& main = file->Menu(0);
    main.Title = Cp("Menu Główne");
    main.Clear();
    main.Add(Command("Edytor tekstów", "EDIT.COM", "ADMIN"));
    main.Add(Command("Księgowość", "FK.EXE", "KSIEGI"));
    auto submenuItem = Command("Narzędzia", "NARZ");
    submenuItem->Command.Flags = menu::cfSubMenu;
    main.Add(std::move(submenuItem));
    main.Add(Command("Koniec pracy", "Logout"));

    auto tools = std::make_unique<menu::TDosMenu>();
    tools->Id = "NARZ";
    tools->Title = Cp("Narzędzia systemowe");
    tools->Add(Command("Zarządzanie dyskami", "DYSKI.BAT"));
    tools->StartItem->Command.SetText(Cp("ECHO Wejście"));
    file->Add(std::move(tools));

    file->UserLocks->AddAccess("ADMIN", "JAN");
    file->GroupLocks->AddAccess("ADMIN", "STAFF");
    return file;
}

std::unique_ptr<menu::TMenuFile> SelfOpeningMenu() {
    auto file = std::make_unique<menu::TMenuFile>();
    auto loop = Command("Pętla", "MAIN");
    loop->Command.Flags = menu::cfSubMenu;
    file->Menu(0).Add(std::move(loop));
    return file;
}

EditorTest::EditorTest() {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QString::fromStdString(settingsDir.Path()));
    menu::ResetMenuGlobals();
    ResetEditorState();
    // No plug-in unless a test brings its own: the real ones would look at the user's own network.
    SetUserSourcePluginFolder(QString::fromStdString(pluginDir.Path()));
}

EditorTest::~EditorTest() {
    SetUserSourcePluginFolder(QString());
    CloseWindow();
    settings.reset();
    menu::ResetMenuGlobals();
    ResetEditorState();
}

TMainForm& EditorTest::StartWindow() {
    CloseWindow();
    if (!settings)
        settings = std::make_unique<TSetingsDlg>();
    window = std::make_unique<TMainForm>(*settings, nullptr);
    return *window;
}

void EditorTest::CloseWindow() {
    if (window)
        window->StoreFormValues();
    window.reset();
}

QString EditorTest::WriteSample(const QString& name, std::unique_ptr<menu::TMenuFile> file) {
    const QString path = dir.File(name);
    menu::RightsInMenuFile = true;
    file->Save(path.toStdString());
    menu::MenuModified = false; // building the sample's rights is not an edit of the window's menu
    return path;
}

} // namespace kelmo::editor::test
