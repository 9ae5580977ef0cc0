#pragma once
// ortconf's window: for one selected server, the DOS shell's files (VELDAR.CFG, VELDAR.HEA), the remote
// terminal server module's settings, the bindery context and the mail users, one page each, chosen in the
// parameter tree. Its widgets are its own; tests find them by object name.

#include "config/ShellHeader.h"
#include "netware/NetWareTypes.h"

#include <QMainWindow>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTreeWidget;

namespace kelmo::netware {
class TNWConnRefBox;
}

namespace kelmo::config {

class TBinderyContextPage;
class TMailPage;
class TNetGradient;
class TShellPages;
class TTerminalPage;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The server named by the command line (arguments without the program), else the one the installation
    // chose (OrtconfSettings::InstalledServer); empty when neither names one.
    static QString ServerToShow(const QStringList& arguments);
    // The program's exit code when it ends without a server to show.
    static constexpr int NoServerExitCode = 2;

    // Chooses the server to show: the given name when the workstation is attached to it, else the first
    // attached server. Answers false when the program is to end, which it has asked for through the effects
    // seam: the user gave up at the login offer, or no server could be chosen ("Brak połączenia do serwera
    // ..." shown, NoServerExitCode).
    bool Start(const QString& serverName);
    // Saves the header (when it was read), VELDAR.CFG, the terminal settings (when modified), the bindery
    // context and the mail users (each when changed on its page). Failures are shown and leave the changes
    // pending; false then.
    bool Save();
    // A change on any page that saving would write or apply: what the close question asks about.
    bool PendingChanges() const;

    bool ConfigModified() const { return configModified; }
    bool TerminalModified() const;
    bool HeaderLoaded() const { return headerLoaded; }
    std::string ServerName() const { return server; }
    netware::NWConnRef ShownConnRef() const { return shownRef; }

    // Selects the first node of the parameter tree (in tree order) with this text; false when none.
    bool SelectNode(const QString& text);
    QString ShownPageCaption() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ShellFileState { Read, Missing, Unreadable };

    void buildMenuAndToolBar();
    void buildTree();
    void buildPages();
    void serverChanged();
    void showServer(netware::NWConnRef ref, const std::string& name);
    // The connection of the server shown, checked: when it is gone, the warning and the offer to log in to it
    // again; 0 when the user did not (the pages keep what they hold, unsaved).
    netware::NWConnRef shownConnection();
    void readFiles();
    void readHeader();
    void readShellConfig();
    bool saveHeader();
    bool saveShellConfig();
    void pageChosen();
    void listEntryChosen(QListWidgetItem* item);
    // The close question; true when the window may go on (closed or switched).
    bool askToSave();
    void restorePlacement();
    void savePlacement();

    netware::TNWConnRefBox* serverBox;
    QTreeWidget* tree;
    TNetGradient* gradient;
    QStackedWidget* pages;
    QListWidget* list;
    TShellPages* shell;
    TTerminalPage* terminal;
    TMailPage* mail;
    TBinderyContextPage* context;

    netware::NWConnRef shownRef = 0;
    std::string server;
    bool configModified = false;
    bool shellEdited = false;
    bool headerLoaded = false;
    bool switching = false;
    ShellFileState shellFile = ShellFileState::Missing;
    std::optional<TShellHeader> header;
};

} // namespace kelmo::config
