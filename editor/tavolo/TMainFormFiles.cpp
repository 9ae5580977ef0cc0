// The main window's file flows: the start, reading a menu, opening and appending, saving and the question
// asked before changes are dropped.
#include "editor/core/EditorState.h"
#include "editor/core/MenuEditing.h"
#include "editor/core/MenuFileNames.h"
#include "editor/core/TextMenuAccess.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/LoadQuestions.h"
#include "editor/tavolo/PolishLocale.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/TItemPage.h"
#include "editor/tavolo/TMainForm.h"
#include "editor/tavolo/TMenuInfoPage.h"
#include "editor/tavolo/TProgressForm.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TSplashForm.h"
#include "editor/tavolo/TavoloSettings.h"

#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "menu/TMenuFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

namespace kelmo::editor {

namespace {

std::string FilePath(const QString& fileName) {
    return fileName.toStdString();
}

const char* const AppendText = "Dołączenie menu";

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The start

void TMainForm::FormShow(const QStringList& arguments) {
    // The splash goes away however the start ends.
    struct SplashCloser {
        TMainForm& form;
        ~SplashCloser() {
            if (TSplashForm* shown = form.splash.data()) {
                shown->hide();
                delete shown;
            }
            form.SyncUserSourceControls();
            // The window the splash stood in front of takes the keys, its tree first.
            form.raise();
            form.activateWindow();
            form.FocusMenuTree();
        }
    } closer{*this};

    chooser.Select(TavoloSettings::Get(TavoloKey::AllObjectsViewTag).toInt());
    if (!arguments.isEmpty())
        ShowCommandLineFile(arguments);
}

void TMainForm::ShowCommandLineFile(const QStringList& arguments) {
    if (arguments.size() > 1) {
        const int source = UserSourceFromKeyword(arguments.at(1).toStdString());
        if (source >= 0)
            chooser.Select(source);
    }
    if (QFileInfo(arguments.at(0)).isFile()) {
        OpenMenuFile(arguments.at(0));
        ItemPage->SetCodePageEnabled(menu && menu->Header.ReadsScrambled());
    } else {
        HideSplash();
        Otwrz1Click();
    }
    SetSplashState(TSplashForm::Loaded);
}

void TMainForm::HideSplash() {
    if (TSplashForm* shown = splash.data())
        shown->hide();
}

gui::PromptButton TMainForm::Ask(gui::PromptKind kind, const QString& text, gui::PromptButtons buttons) {
    HideSplash();
    return gui::ask(kind, text, buttons);
}

bool TMainForm::SplashVisible() const {
    TSplashForm* shown = splash.data();
    return shown && shown->isVisible();
}

void TMainForm::SetSplashState(int state) {
    if (TSplashForm* shown = splash.data()) {
        shown->SetKeepOnTop(isMaximized());
        shown->SetState(state);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reading menus

std::unique_ptr<menu::TMenuFile> TMainForm::LoadMenuFile(bool withUsers, const QString& name) {
    commands->ClearClipboard();
    const bool splashShown = SplashVisible();
    if (!splashShown) {
        menuProgress = progressForm->MenuProgress();
        if (!name.isEmpty())
            progressForm->ShowFor("Odczyt menu...", name);
    }
    rightsInMenuFile = RightsInMenuFileOnRead(UserSource, settingsDlg.AllwaysSaveRightsInFileChecked());

    std::unique_ptr<menu::TMenuFile> file;
    std::optional<QString> failure;
    {
        const gui::WaitCursor wait;
        SetSplashState(TSplashForm::ReadingMenu);
        rightsPage->SetDirectoryUpdatesEnabled(false);
        const std::string path = FilePath(name);
        try {
            if (name.isEmpty()) {
                file = std::make_unique<menu::TMenuFile>();
            } else if (IsBinaryMenuName(path)) {
                menu::LoadOptions options;
                options.progress = menuProgress;
                options.invalidId = [this](const std::string& id) {
                    HideSplash();
                    return AskInvalidId(id);
                };
                file = menu::TMenuFile::Load(path, options);
            } else {
                file = menu::TMenuFile::CreateEmpty();
                auto askSyntaxError = [this](const menu::SyntaxErrorReport& report) {
                    HideSplash();
                    return AskSyntaxError(report);
                };
                if (!ReadTextMenuFile(*file, path, askSyntaxError))
                    throw menu::EMenuError("Błąd podczas odczytu menu");
            }
            if (withUsers) {
                if (rightsInMenuFile && IsTextMenuName(path)) {
                    const std::string rights = ExistingRightsFileName(path);
                    // A text menu saved without its rights file still opens, with empty rights lists.
                    if (QFileInfo::exists(QString::fromStdString(rights)))
                        menu::ReadRightsText(*file, rights, menuProgress);
                    infoPage->SetRightsOrigin(QFileInfo(QString::fromStdString(rights)).fileName().toUpper());
                } else if (rightsInMenuFile) {
                    infoPage->SetRightsOrigin("Plik");
                } else {
                    LoadRightsFromBindery(*file);
                    infoPage->SetRightsOrigin("NetWare Bindery");
                }
                rightsPage->Clear();
                ActivateUserSource(chooser.Choice());
                rightsPage->FillDirectoryTree(file.get());
            }
        } catch (const std::exception& error) {
            failure = FailureText(error);
            rightsPage->Clear();
            file.reset();
        }
        rightsPage->SetDirectoryUpdatesEnabled(true);
        if (file)
            SetSplashState(TSplashForm::Loaded);
    }
    // Shown once the hourglass is gone.
    if (failure)
        Ask(gui::PromptKind::Error, "Błąd podczas odczytu menu !\n" + *failure, gui::PromptButton::Abort);
    if (!splashShown)
        progressForm->hide();
    HandDirectoryToUsersRights();
    if (file)
        RenameMainMenu(*file);
    return file;
}

void TMainForm::DropMenu() {
    // What the page showed was committed by the command that drops the menu (or is dropped with it).
    BatchPage->CloseFile();
    history->clear();
    ClearMenuTree();
    menu.reset();
}

void TMainForm::OpenMenuFile(const QString& name) {
    DropMenu();
    menu = LoadMenuFile(true, name);
    fileName = name;
    BuildMenuTree();
    MainSplitter->setVisible(menu != nullptr);
    FocusMenuTree();
    SetModified(false);
    UpdateCommandStates();
}

void TMainForm::FocusMenuTree() {
    if (menu)
        MenuView->setFocus(Qt::OtherFocusReason);
}

void TMainForm::AppendMenuFile(const QString& name) {
    std::unique_ptr<menu::TMenuFile> loaded = LoadMenuFile(true, name);
    if (loaded && menu) {
        // The merge is made on a copy, so that the history can put the menu as it was (the very objects the
        // earlier steps name) back in place.
        std::unique_ptr<menu::TMenuFile> merged = CopyMenuFile(*menu);
        merged->JoinFile(*loaded);
        history->push(new MenuSwapCommand(static_cast<MenuHistoryTarget&>(*this), QString::fromUtf8(AppendText),
                                          SwapFile(std::move(merged))));
        HistoryStepDone({});
    }
    MainSplitter->setVisible(menu != nullptr);
    UpdateCommandStates();
}

std::unique_ptr<menu::TMenuFile> TMainForm::SwapFile(std::unique_ptr<menu::TMenuFile> file) {
    ClearMenuTree();
    std::swap(menu, file);
    return file;
}

bool TMainForm::MayDropMenu() {
    return BatchPage->MayLeave() && QuerySaveChanges();
}

void TMainForm::Nowy1Click() {
    if (MayDropMenu())
        OpenMenuFile(QString());
}

void TMainForm::Otwrz1Click() {
    if (!MayDropMenu())
        return;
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
    SyncUserSourceControls();
    ItemPage->SetCodePageEnabled(menu && menu->Header.ReadsScrambled());
}

// ---------------------------------------------------------------------------------------------------------
// Saving

bool TMainForm::QuerySaveChanges() {
    // Without a menu there is nothing to lose (the rights flag may be left over from an earlier menu).
    if (!IsModified())
        return true;
    rightsInMenuFile = UserSource != SourceBindery;
    // A save marks the rights lists saved, so a rights list that changed since is a new change.
    if (menu->RightsModified())
        savedOrAnswered = false;
    if (savedOrAnswered)
        return true;
    gui::PromptButton answer = gui::ask(gui::PromptKind::Confirmation, "Czy chcesz zapisać zamiany?",
                                        gui::PromptButton::Yes | gui::PromptButton::No | gui::PromptButton::Cancel);
    if (answer == gui::PromptButton::No)
        return true;
    if (answer != gui::PromptButton::Yes)
        return false;
    // A save that failed or was cancelled keeps the menu, so nothing is lost.
    if (!Zachowaj1Click())
        return false;
    savedOrAnswered = true;
    return true;
}

void TMainForm::SaveClick() {
    Zachowaj1Click();
}

void TMainForm::SaveAsClick() {
    Zapiszjako1Click();
}

bool TMainForm::Zachowaj1Click() {
    if (!menu)
        return false;
    if (fileName.isEmpty())
        return Zapiszjako1Click();
    std::string path = FilePath(fileName);
    if (!HasExtension(path)) {
        path = WithExtension(path, "mnu");
        fileName = QString::fromStdString(path);
    }
    rightsInMenuFile = RightsInMenuFileOnSave(UserSource, settingsDlg.AllwaysSaveRightsInFileChecked(), menu->Header);
    if (dialogs.CodePageIndex < 0)
        dialogs.CodePageIndex = 0;
    menuProgress = progressForm->MenuProgress();
    progressForm->ShowFor("Zapis menu...", fileName);
    const bool text = IsTextMenuName(path);
    try {
        const gui::WaitCursor wait;
        if (text) {
            WriteTextMenuFile(*menu, path, dialogs.CodePageIndex + 1);
        } else {
            menu->Save(path, menu::SaveOptions{rightsInMenuFile, saveHeaderMode, menuProgress});
            dialogs.SaveRightsChecked = true;
        }
        if (dialogs.SaveRightsChecked && rightsInMenuFile && text)
            menu::WriteRightsText(*menu, RightsFileName(path));
        // A failure here leaves the menu modified: the rights are not saved until the bindery takes them.
        if (dialogs.SaveRightsChecked && !rightsInMenuFile)
            StoreRightsInBindery();
    } catch (const std::exception& error) {
        progressForm->hide();
        gui::showError("Błąd podczas zapisu menu !\n" + FailureText(error));
        return false;
    }
    progressForm->hide();
    Saved();
    return true;
}

void TMainForm::Saved() {
    savedOrAnswered = true;
    SetModified(false);
    if (QTreeWidgetItem* root = MenuView->topLevelItem(0))
        root->setText(0, QFileInfo(fileName).fileName().toUpper());
    // The information page shows the file as it is now: its name, and the header a save-as built.
    if (PropertiesPageControl->currentWidget() == infoPage)
        ShowMenuInfo();
    UpdateCommandStates();
}

bool TMainForm::Zapiszjako1Click() {
    if (!menu)
        return false;
    QString directory = openDirectory;
    if (directory.isEmpty())
        directory = fileName.isEmpty() ? QString(".") : QFileInfo(fileName).absolutePath();
    // A menu file that is there already is offered in its own spelling.
    const QString suggested =
        QFileInfo(QString::fromStdString(ExistingSpelling(FilePath(QDir(directory).filePath(
                      fileName.isEmpty() ? QString("veldar.mnu") : QFileInfo(fileName).fileName())))))
            .fileName();
    std::optional<gui::FileAnswer> answer = gui::prompt().file(dialogs.SaveRequest(directory, suggested));
    if (!answer || answer->file().isEmpty())
        return false;
    dialogs.ReadSaveAnswer(*answer);
    QString chosen = answer->file();
    // The dialog adds its type's extension to a bare name; so does every other way of answering.
    if (!HasExtension(FilePath(chosen)))
        chosen += "." + MenuFileDialogs::SaveSuffix(answer->filterIndex);
    // The stations do not tell letter case apart: a name that differs from a file of the folder only in case
    // is that file. It keeps its spelling, and is replaced only when the user wants it (the dialog asks only
    // about the very same spelling).
    if (const QString existing = QString::fromStdString(ExistingSpelling(FilePath(chosen))); existing != chosen) {
        const gui::PromptButton answerReplace = gui::ask(
            gui::PromptKind::Confirmation,
            QString::fromUtf8("Plik %1 już istnieje.\rCzy chcesz go zastąpić?").arg(QFileInfo(existing).fileName()),
            gui::PromptButton::Yes | gui::PromptButton::No, gui::PromptButton::No);
        if (answerReplace != gui::PromptButton::Yes)
            return false;
        chosen = existing;
    }
    fileName = chosen;
    saveHeaderMode = answer->filterIndex == SavePlainFilter ? menu::hmPlain : menu::hmScrambled;
    menu->HasHeader = false;
    return Zachowaj1Click();
}

void TMainForm::LoadRightsFromBindery(menu::TMenuFile& file) {
    // Without a NetWare library there is no bindery to read; the menu opens without rights.
    if (BinderyRights.Load)
        BinderyRights.Load(*file.UserLocks, *file.GroupLocks);
}

void TMainForm::StoreRightsInBindery() {
    if (!BinderyRights.Store)
        throw std::runtime_error("the NetWare directory library is not loaded");
    BinderyRights.Store(*menu->UserLocks, *menu->GroupLocks);
}

} // namespace kelmo::editor
