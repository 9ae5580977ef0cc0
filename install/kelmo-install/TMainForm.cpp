#include "install/kelmo-install/TMainForm.h"

#include "gui/Prompt.h"
#include "install/engine/RewriteServerPath.h"
#include "install/kelmo-install/StandardPages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace kelmo::install {

namespace {

// The backdrop's product label, as a column beside every page.
QWidget* ProductColumn() {
    auto* label = new QLabel(QStringLiteral(" Kelmo Ortana"));
    label->setObjectName("ProductLabel");
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setMinimumWidth(170);
    label->setContentsMargins(4, 16, 12, 4);
    label->setStyleSheet(QStringLiteral("QLabel { background: #1d3f8f; color: white; font-size: 14pt; "
                                        "font-weight: bold; font-style: italic; }"));
    return label;
}

} // namespace

TMainForm::TMainForm(InstallPlan plan, SettingsStore& settings, const QString& netpickPath, QWidget* parent)
    : QWizard(parent), installPlan(std::move(plan)), store(settings), library(netpickPath) {
    setObjectName("MainForm");
    setWindowTitle(QStringLiteral("Instalacja Kelmo Ortana"));
    setWizardStyle(QWizard::ModernStyle);
    setSideWidget(ProductColumn());
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoBackButtonOnLastPage, true);
    setOption(QWizard::NoCancelButtonOnLastPage, true);
    setButtonText(QWizard::BackButton, QStringLiteral("< Previous"));
    setButtonText(QWizard::NextButton, QStringLiteral("Next >"));
    setButtonText(QWizard::CommitButton, QStringLiteral("Install"));
    setButtonText(QWizard::FinishButton, QStringLiteral("Finish"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    resize(720, 480);

    setPage(ServerPageId, new TSelectServerPage(*this));
    setPage(WelcomePageId, new TWelcomePage(*this));
    setPage(ContextPageId, new TSelectContextPage(*this));
    setPage(LicensePageId, new TTextFilePage(QStringLiteral("Software license agreement"), "Licence.PL", true));
    setPage(ReadmePageId, new TTextFilePage(QStringLiteral("Readme information"), "Readme.PL", false));
    setPage(SetupTypePageId, new TInstallTypePage(*this));
    setPage(ComponentsPageId, new TFileGroupSelectPage(*this));
    setPage(FolderPageId, new TSelectFolderPage(*this));
    setPage(CopyPageId, new TCopyPage(*this));
    setPage(GoodInstallPageId, new TResultPage(*this, true));
    setPage(BadInstallPageId, new TResultPage(*this, false));
    setStartId(ServerPageId);

    // Both panels exist now: the proceed callback can be registered.
    library.EnableProceed(&TMainForm::ProceedCallback, this);
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id == ServerPageId)
            netpick().UpdateServerForm();
        if (QAbstractButton* next = button(QWizard::NextButton); next->isEnabled() && next->isVisible())
            next->setFocus();
    });
}

TMainForm::~TMainForm() {
    library.release();
}

void TMainForm::ProceedCallback(void* context, int may) {
    auto* form = static_cast<TMainForm*>(context);
    form->mayProceed = may != 0;
    emit form->proceedChanged();
}

void TMainForm::RewriteServerPaths() {
    const std::string server = SelectedServerName.toStdString();
    installPlan.chooseServer(server);
    for (FileGroup& group : installPlan.groups) {
        group.destination = RewriteServerPath(group.destination, server);
        // Server files cannot be installed without a server.
        if (group.needsServer && server.empty())
            group.selected = false;
    }
    for (DesktopEntry& entry : installPlan.desktopEntries)
        entry.exec = RewriteServerPath(entry.exec, server);
}

void TMainForm::CommitServerChanges() {
    if (!contextChosen)
        return;
    int changed = 0;
    QString reason;
    if (!library.AcceptData(&changed, &reason)) {
        QString what = QStringLiteral("Nie zapisano kontekstu bindery na serwerze %1").arg(SelectedServerName);
        if (changed & NETPICK_CHANGED_RUNNING_SERVER)
            what += QStringLiteral(" (serwer działa już z nowym kontekstem, plik AUTOEXEC.NCF nie został zmieniony)");
        throw InstallError((what + ": " + reason).toStdString());
    }
}

void TMainForm::ReleaseNetpick() {
    try {
        library.release();
    } catch (const std::exception& error) {
        gui::prompt().message({gui::PromptKind::Error,
                               {},
                               QStringLiteral("Exception: ") + QString::fromUtf8(error.what()),
                               gui::PromptButton::Ok,
                               gui::PromptButton::Ok});
    }
}

void TMainForm::reject() {
    if (copying) {
        cancelRequested = true;
        return;
    }
    QWizard::reject();
}

void TMainForm::done(int code) {
    ReleaseNetpick();
    QWizard::done(code);
}

// --- pages with libnetpick panels ---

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
    if (!form)
        return;
    form->setParent(panel);
    form->setWindowFlags(Qt::Widget);
    panel->layout()->addWidget(form);
    form->show();
}

TSelectServerPage::TSelectServerPage(TMainForm& wizard)
    : TNetpickPage(wizard, QStringLiteral("Wskaż serwer NetWare"),
                   QStringLiteral("Ponieważ wiekszość programów musi być zainstalowana w sieci musisz wskazać serwer "
                                  "na którym programy zostaną zainstalowane.")) {
    auto* text = new QLabel(QStringLiteral("Aby zainstalować program musisz mieć załadowanego Client32 dla NetWare. "
                                           "Jeśli jednak jest zainstalowany, to prawdopodobnie jest to zbyt stara "
                                           "wersja. \r\nZainstaluj najnowszą wersję lub wersję dołączoną na CD."),
                            panel);
    text->setObjectName("Notice");
    text->setWordWrap(true);
    notice = text;
    panel->layout()->addWidget(notice);
    QWidget* form = mainForm.netpick().GetSelectServerForm();
    notice->setVisible(form == nullptr);
    Embed(form);
}

void TSelectServerPage::initializePage() {
    if (embedded)
        embedded->show();
}

bool TSelectServerPage::isComplete() const {
    // Without the library the installation goes on without a server; with it, only once one is chosen.
    return !mainForm.netpick().isLoaded() || !mainForm.netpick().SelectedServer().isEmpty();
}

bool TSelectServerPage::validatePage() {
    mainForm.SelectedServerName = mainForm.netpick().SelectedServer();
    mainForm.contextChosen = false;
    mainForm.RewriteServerPaths();
    return true;
}

TSelectContextPage::TSelectContextPage(TMainForm& wizard)
    : TNetpickPage(wizard, QStringLiteral("Ustaw kontekst emulatora bindery"),
                   QStringLiteral("Większość programów zawartych w pakiecie używa emulacji bindery na serwerach NDS. "
                                  "Dlatego ważne jest aby prawidłowo był ustawiony parametr bindery context.Wskaż "
                                  "kontenery które mają być widoczne jako bindery.")) {
    Embed(mainForm.netpick().GetSelectContextForm());
}

bool TSelectContextPage::isComplete() const {
    return embedded && mainForm.mayProceed;
}

bool TSelectContextPage::validatePage() {
    // Written when the installation commits, not now: Cancel leaves the server as it was.
    mainForm.contextChosen = embedded != nullptr;
    return true;
}

} // namespace kelmo::install
