/*
 * Builds the installer's wizard and holds what its pages share: the install plan, the settings
 * store, the desktop folders and the loaded libnetpick. Pages are registered under the PageId
 * numbers, and the wizard starts at the server page. libnetpick reports through ProceedCallback,
 * which stores its answer and emits proceedChanged so pages can re-read mayProceed. The copying
 * page runs the installation between BeginCopying and EndCopying, and while that flag is set
 * Cancel only requests a stop. CommitServerChanges writes the bindery context chosen earlier, and
 * done releases the library.
 */
#include "install/kelmo-install/TMainForm.h"

#include "gui/Prompt.h"
#include "install/engine/BinderyContext.h"
#include "install/kelmo-install/NetpickPages.h"
#include "install/kelmo-install/StandardPages.h"

#include <QAbstractButton>
#include <QLabel>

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

TMainForm::TMainForm(InstallPlan plan, SettingsStore& settings, DesktopFolders desktop, const QString& netpickPath,
                     QWidget* parent)
    : QWizard(parent), installPlan(std::move(plan)), store(settings), desktopFolders(std::move(desktop)),
      library(netpickPath) {
    setObjectName("MainForm");
    setWindowTitle(QStringLiteral("Instalacja Kelmo Ortana"));
    setWizardStyle(QWizard::ModernStyle);
    setSideWidget(ProductColumn());
    // No Back button on the first or the last page, and no Cancel on the last, so a result page
    // can only be finished.
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoBackButtonOnLastPage, true);
    setOption(QWizard::NoCancelButtonOnLastPage, true);
    setButtonText(QWizard::BackButton, QStringLiteral("< Previous"));
    setButtonText(QWizard::NextButton, QStringLiteral("Next >"));
    setButtonText(QWizard::CommitButton, QStringLiteral("Install"));
    setButtonText(QWizard::FinishButton, QStringLiteral("Finish"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    resize(760, 520);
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
    // On each page change, entering the server page refreshes libnetpick's server form. Next takes
    // the focus only when it is both enabled and visible, so a page whose Next is hidden or
    // disabled keeps its own focus.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id == ServerPageId)
            netpick().UpdateServerForm();
        if (QAbstractButton* next = button(QWizard::NextButton); next->isEnabled() && next->isVisible())
            next->setFocus();
    });
}

// Releases the library directly, without the error prompt that ReleaseNetpick shows.
TMainForm::~TMainForm() {
    library.release();
}

// Static bridge for libnetpick's callback: context is the form registered with EnableProceed, and
// any non-zero may counts as allowed. proceedChanged is emitted on every call, even when the
// answer is unchanged.
void TMainForm::ProceedCallback(void* context, int may) {
    auto* form = static_cast<TMainForm*>(context);
    form->proceed = may != 0;
    emit form->proceedChanged();
}

void TMainForm::ChooseServer(const QString& name) {
    SelectedServerName = name;
    // A new server discards the earlier context choice, so a context picked for another server is
    // never committed; the context page has to call ChooseContext again.
    contextChosen = false;
    installPlan.chooseServer(name.toStdString());
}

void TMainForm::BeginCopying() {
    copying = true;
    cancelRequested = false;
}

void TMainForm::EndCopying(InstallResult outcome) {
    result = std::move(outcome);
    copying = false;
}

std::optional<ManifestBinderyContext> TMainForm::CommitServerChanges() {
    // Nothing is checked or written unless the context page reported a choice.
    if (!contextChosen)
        return std::nullopt;
    const std::string server = SelectedServerName.toStdString();
    // The same check as the context page's and the unattended installation's, once more before writing.
    if (const std::string problem = CheckBinderyContext(server, library.ChosenContexts().toStdString());
        !problem.empty())
        throw InstallError("Nie zapisano kontekstu bindery na serwerze " + server + ": " + problem);
    // Read before AcceptData so that the returned record can hold the value it replaced.
    const std::optional<std::string> previous = ReadBinderyContext(server);
    int changed = 0;
    QString reason;
    if (!library.AcceptData(&changed, &reason)) {
        QString what = QStringLiteral("Nie zapisano kontekstu bindery na serwerze %1").arg(SelectedServerName);
        // AcceptData can fail after it has already changed the running server; the message then
        // says that AUTOEXEC.NCF was left as it was.
        if (changed & NETPICK_CHANGED_RUNNING_SERVER)
            what += QStringLiteral(" (serwer działa już z nowym kontekstem, plik AUTOEXEC.NCF nie został zmieniony)");
        throw InstallError((what + ": " + reason).toStdString());
    }
    const std::optional<std::string> installed = ReadBinderyContext(server);
    // No record when either read fails or nothing changed. For example, previous and installed
    // both "Sales.Acme;" gives nullopt.
    if (!previous || !installed || *previous == *installed)
        return std::nullopt;
    return ManifestBinderyContext{server, *previous, *installed};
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
    // While copying, the wizard is never closed here. A Yes only sets cancelRequested for the
    // installation to act on, and once it is set, later Cancels return without asking.
    if (copying) {
        // Files may have been copied already: Cancel undoes them, so it asks first. Esc keeps installing.
        if (!cancelRequested &&
            gui::ask(gui::PromptKind::Question,
                     QStringLiteral("Czy przerwać instalację? Wszystko, co zostało już zainstalowane, zostanie "
                                    "usunięte."),
                     gui::PromptButton::Yes | gui::PromptButton::No, gui::PromptButton::No) == gui::PromptButton::Yes)
            cancelRequested = true;
        return;
    }
    QWizard::reject();
}

void TMainForm::done(int code) {
    // Runs on Finish and also on Cancel, since QWizard::reject ends in done, so the library is
    // released before the wizard closes either way.
    ReleaseNetpick();
    QWizard::done(code);
}

} // namespace kelmo::install
