#pragma once
// Fixtures of the editor's widget tests: a private temporary folder, settings kept inside it, a scripted
// prompt, and sample menus.

#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "gui/ScriptedPrompt.h"
#include "menu/TMenuFile.h"
#include "netware/NetWareClient.h"
#include "netware/emulation/EmulatedNetWare.h"

#include "tests/support/TestFiles.h"
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmo::editor::test {

// A control of a window, found by its object name as the user sees it; a missing one fails the test.
template <class T> T* Find(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    if (!found)
        throw std::runtime_error(std::string("no control named ") + name);
    return found;
}

// Runs an action of the window as its menu entry, tool button or key would (it must be enabled).
void Trigger(const QObject& window, const char* actionName);
// The window's menu tree and the node whose text this is (nullptr: none).
QTreeWidget* MenuTree(const QObject& window);
QTreeWidgetItem* FindNode(const QObject& window, const QString& text);
QTreeWidgetItem* FindNode(const QObject& window, const char* utf8);
// Shows the window, makes it the active one and gives the keyboard focus to the named control, as a user's
// click would. Answers whether the control has the focus.
bool FocusOn(QWidget& window, const char* controlName);
// The page the property pages show, and whether a page's tab is shown.
QWidget* ActivePage(const QObject& window);
bool TabShown(const QObject& window, const char* pageName);
// The user double-clicks (or presses Enter on) the current item of a list or tree.
void Activate(QObject& view);

// A private temporary folder whose files the windows name as QStrings.
class TempDir : public kelmo::test::TempDir {
public:
    QString File(const QString& name) const;
};

// Text of the model (Windows 1250) from UTF-8.
std::string Cp(const char* utf8);

// A menu with Polish titles: the main menu with a command guarded by a granted label, a command whose
// label nobody holds and a submenu; the default button bar; SUPERVISOR, JAN and the group STAFF in the rights.
std::unique_ptr<menu::TMenuFile> SampleMenu();
// The main menu holds one item that opens the main menu itself.
std::unique_ptr<menu::TMenuFile> SelfOpeningMenu();

// A private emulated network: server FS1 with its SYS volume, the workstation logged in as SUPERVISOR and
// drive F: mapped to SYS:. Installed as the NetWare client for the guard's lifetime.
class TestNetwork {
public:
    explicit TestNetwork(const TempDir& dir);
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;
    // The host file behind a DOS path of drive F: ("F:\\PUBLIC\\START.BAT").
    std::string HostPath(const std::string& dosPath) const;
    void WriteFile(const std::string& dosPath, const std::string& bytes) const;
    std::string ReadFile(const std::string& dosPath) const;
    bool Exists(const std::string& dosPath) const;
    // The workstation logged in to FS1 again as another user (an ordinary one is made on first use), or logged
    // out and left attached when the user is empty; drive F: leads to SYS: as before.
    void LoginAs(const std::string& user);

private:
    std::unique_ptr<netware::NetWareClient> previous;
    netware::emulation::EmulatedNetWare* client = nullptr; // owned by the installed client
    std::set<std::string> made;
};

// Every test gets fresh program-wide values, its own settings folder, an empty network of its own and a
// scripted prompt.
class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // A new main window (after the previous one is gone), as the program starts it.
    TMainForm& StartWindow();
    void CloseWindow();
    // Writes the sample as a binary menu file.
    // Saved with its rights in the file; a sample without a header gets headerMode.
    QString WriteSample(const QString& name, std::unique_ptr<menu::TMenuFile> file = SampleMenu(),
                        std::uint8_t headerMode = menu::hmScrambled);

    TempDir dir;
    TempDir settingsDir;
    // An empty network of the test's own, so that nothing reaches the real workstation's state.
    std::unique_ptr<netware::NetWareClient> previousClient;
    TempDir pluginDir;
    gui::ScriptedPromptGuard scripted;
    std::unique_ptr<TSetingsDlg> settings;
    std::unique_ptr<TMainForm> window;
};

} // namespace kelmo::editor::test
