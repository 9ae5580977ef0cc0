// The main window's file transfers: sending a file and fetching one from the download directory.
#include "terminal/telark/TMainForm.h"

#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/protocol/TransferNames.h"
#include "terminal/session/TControlConnection.h"
#include "terminal/session/TIncomingFile.h"
#include "terminal/session/TransferRequests.h"
#include "terminal/telark/TDlg_Upload.h"
#include "terminal/telark/TDownload_Dlg.h"

#include <QDir>
#include <QFileInfo>

namespace kelmo::terminal {

void TMainForm::Btn_SendClick() {
    if (Dlg_Upload->IsBusy()) {
        Dlg_Upload->BringForward();
        return;
    }
    if (Busy())
        return;
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Open;
    request.title = QStringLiteral("Pliki do wysłania...");
    request.filters = QStringList{QStringLiteral("*.*  (*)")};
    const auto answer = gui::prompt().file(request);
    if (Session->State() == TTerminalState::tsActive)
        WCrt1->CreateCursor();
    if (!answer || answer->file().isEmpty())
        return;
    const QString path = answer->file();
    const auto port = RequestUpload(*TCP1, gui::toCp1250(QDir::toNativeSeparators(path)));
    if (!port)
        return; // the connection failed and says so itself
    const auto number = TransferPort(*port);
    if (!number) {
        gui::ask(gui::PromptKind::Information, QStringLiteral("Nie można wysłać pliku..."), gui::PromptButton::Ok);
        return;
    }
    // The module stores the file under its plain name, whatever the local folders are called.
    const QString plainName = QFileInfo(path).fileName();
    Dlg_Upload->StartUpload(TransferHost(), *number, path, ExtractName(gui::toCp1250(plainName)));
}

void TMainForm::Btn_receiveClick() {
    if (Dlg_Download->IsBusy()) {
        Dlg_Download->BringForward();
        return;
    }
    if (Busy())
        return;
    // The hourglass until the fetch is under way; the prompt's own boxes show the normal cursor.
    const gui::WaitCursor hourglass;
    const auto listing = ListDirectory(*TCP1);
    if (!listing)
        return;
    TDownload_Dlg dialog(this);
    dialog.Fill(*listing);
    if (gui::runDialog(dialog) != QDialog::Accepted)
        return;
    const std::string name = dialog.SelectedName();
    if (name.empty())
        return;
    StartDownloadOf(name, dialog.Destination());
}

void TMainForm::StartDownloadOf(const std::string& name, const QString& folder) {
    // A name from the module names a file in the chosen folder and nothing else.
    if (!IsPlainFileName(name)) {
        gui::ask(gui::PromptKind::Error, QStringLiteral("Nieprawidłowa nazwa pliku: %1").arg(gui::fromCp1250(name)),
                 gui::PromptButton::Ok);
        return;
    }
    const QString target = QDir(folder).filePath(gui::fromCp1250(name));
    // A link in the target's place counts as a file there: replacing it replaces the link, never what it names.
    if (TIncomingFile::NameTaken(target) &&
        gui::ask(gui::PromptKind::Confirmation,
                 QStringLiteral("Plik %1 już istnieje.\rCzy zastąpić go nowym?").arg(QDir::toNativeSeparators(target)),
                 gui::PromptButton::Yes | gui::PromptButton::No) != gui::PromptButton::Yes)
        return;
    const auto port = RequestDownload(*TCP1, name);
    if (!port)
        return;
    const auto number = TransferPort(*port);
    if (!number)
        return; // refused: nothing more happens
    Dlg_Download->StartDownload(TransferHost(), *number, name, target);
}

} // namespace kelmo::terminal
