/*
 * Builds the two wizard pages that host panels created by the netpick library. TNetpickPage gives
 * both a frame to embed a panel in. It repeats the main form's proceedChanged as completeChanged
 * so the wizard asks isComplete again, and on destruction it pulls the panel out so the page's own
 * deletion does not take the panel with it. The server page asks the library for its panel, shows
 * a notice when there is none and a login row when no server is attached, and hands the chosen
 * server to the main form on Next. The context page checks the chosen bindery context before
 * passing it on.
 */
#include "install/kelmo-install/NetpickPages.h"

#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "install/engine/BinderyContext.h"
#include "netware/Connections.h"
#include "netware/widgets/LoginDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelmo::install {

TNetpickPage::TNetpickPage(TMainForm& wizard, const QString& caption, const QString& text) : mainForm(wizard) {
    setTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    panel = new QWidget(this);
    panel->setObjectName("Panel");
    panel->setMinimumHeight(170);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel, 1);
    connect(&mainForm, &TMainForm::proceedChanged, this, &QWizardPage::completeChanged);
}

TNetpickPage::~TNetpickPage() {
    // The panel belongs to the library: out of the page before the page goes.
    if (embedded) {
        embedded->hide();
        embedded->setParent(nullptr);
    }
}

void TNetpickPage::Embed(QWidget* form) {
    embedded = form;
    // A null form is still recorded, so HasPanel() reports false for the page.
    if (!form)
        return;
    form->setParent(panel);
    // Qt::Widget makes the library's form a child of the frame rather than its own window;
    // changing the flags hides a widget, so show() follows.
    form->setWindowFlags(Qt::Widget);
    panel->layout()->addWidget(form);
    form->show();
}

// --- server ---

TSelectServerPage::TSelectServerPage(TMainForm& wizard)
    : TNetpickPage(wizard, QStringLiteral("Wskaż serwer NetWare"),
                   QStringLiteral("Ponieważ wiekszość programów musi być zainstalowana w sieci musisz wskazać serwer "
                                  "na którym programy zostaną zainstalowane.")) {
    notice = new QLabel(QStringLiteral("Aby zainstalować program musisz mieć załadowanego Client32 dla NetWare. "
                                       "Jeśli jednak jest zainstalowany, to prawdopodobnie jest to zbyt stara "
                                       "wersja. \r\nZainstaluj najnowszą wersję lub wersję dołączoną na CD."),
                        Panel());
    notice->setObjectName("Notice");
    notice->setWordWrap(true);
    // The notice sits inside the panel frame and is visible only when the library gave no server
    // panel.
    Panel()->layout()->addWidget(notice);

    noServers = new QWidget(this);
    noServers->setObjectName("NoServers");
    auto* row = new QHBoxLayout(noServers);
    row->setContentsMargins(0, 0, 0, 0);
    auto* why = new QLabel(QStringLiteral("Stacja nie jest zalogowana do żadnego serwera NetWare, dlatego lista "
                                          "serwerów jest pusta. Zaloguj się, aby zainstalować także menu przykładowe "
                                          "na serwerze, albo kliknij \"Next >\", aby zainstalować programy tylko na "
                                          "tym komputerze."),
                           noServers);
    why->setObjectName("NoServersText");
    why->setWordWrap(true);
    auto* login = new QPushButton(QStringLiteral("&Zaloguj..."), noServers);
    login->setObjectName("LoginButton");
    row->addWidget(why, 1);
    row->addWidget(login, 0, Qt::AlignTop);
    // The login row goes below the frame, in the page's own layout, and ShowAttachment decides
    // whether it is visible.
    layout()->addWidget(noServers);
    connect(login, &QPushButton::clicked, this, &TSelectServerPage::Login);
    connect(&mainForm, &TMainForm::proceedChanged, this, &TSelectServerPage::ShowAttachment);

    QWidget* form = mainForm.netpick().GetSelectServerForm();
    notice->setVisible(form == nullptr);
    Embed(form);
    ShowAttachment();
}

bool TSelectServerPage::AnyServerAttached() {
    std::vector<netware::ConnectionInfo> servers;
    // Scans the workstation's current attachments on every call; the method is static so that the
    // const isComplete can use it.
    netware::ScanAttachedServers(servers);
    return !servers.empty();
}

void TSelectServerPage::ShowAttachment() {
    // Shown only with a panel and no attachment; without the library, the notice explains the
    // empty page instead.
    noServers->setVisible(HasPanel() && !AnyServerAttached());
}

void TSelectServerPage::Login() {
    netware::TLoginDialog dialog(this);
    if (gui::runDialog(dialog) != QDialog::Accepted)
        return;
    // The panel lists the servers again; the callback it then runs updates this page.
    mainForm.netpick().UpdateServerForm();
    ShowAttachment();
    emit completeChanged();
}

void TSelectServerPage::initializePage() {
    ShowAttachment();
}

bool TSelectServerPage::isComplete() const {
    // Without the library, or without any server to choose, the installation goes on locally; with
    // servers, only once one is chosen.
    return !mainForm.netpick().isLoaded() || !mainForm.netpick().SelectedServer().isEmpty() || !AnyServerAttached();
}

bool TSelectServerPage::validatePage() {
    // Without the library SelectedServer() returns an empty string, so the main form is given no
    // server.
    mainForm.ChooseServer(mainForm.netpick().SelectedServer());
    return true;
}

// --- bindery context ---

TSelectContextPage::TSelectContextPage(TMainForm& wizard)
    : TNetpickPage(wizard, QStringLiteral("Ustaw kontekst emulatora bindery"),
                   QStringLiteral("Większość programów zawartych w pakiecie używa emulacji bindery na serwerach NDS. "
                                  "Dlatego ważne jest aby prawidłowo był ustawiony parametr bindery context.Wskaż "
                                  "kontenery które mają być widoczne jako bindery.")) {
    Embed(mainForm.netpick().GetSelectContextForm());
}

bool TSelectContextPage::isComplete() const {
    // Without a panel this page cannot complete, whatever the main form allows.
    return HasPanel() && mainForm.mayProceed();
}

bool TSelectContextPage::validatePage() {
    if (HasPanel()) {
        // A non-empty answer names the problem; the page stays open until the context passes the
        // check.
        const std::string problem = CheckBinderyContext(mainForm.selectedServerName().toStdString(),
                                                        mainForm.netpick().ChosenContexts().toStdString());
        if (!problem.empty()) {
            gui::prompt().message({gui::PromptKind::Error,
                                   {},
                                   QString::fromStdString(problem),
                                   gui::PromptButton::Ok,
                                   gui::PromptButton::Ok});
            return false;
        }
    }
    // Written when the installation commits, not now: Cancel leaves the server as it was.
    mainForm.ChooseContext(HasPanel());
    return true;
}

} // namespace kelmo::install
