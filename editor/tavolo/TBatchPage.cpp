/*
 * Edits a batch file reached by a DOS path of the network, held as a BatchDocument in a chosen DOS
 * code page. FollowCommand locates the file for a menu item's command and shows it empty until
 * OpenFile reads it or agrees to create it. Pending edits stay until EditorExit or MayLeave saves
 * or drops them; EditorExit also runs when the editor loses focus. Save encodes the shown text in
 * the document's code page and writes it. The code page chosen for each file is remembered in the
 * settings and used when that file is shown again.
 */
#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/BatchTextEdit.h"
#include "editor/tavolo/PolishLocale.h"
#include "editor/tavolo/TavoloSettings.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "netware/NetWareErrors.h"

#include <QActionGroup>
#include <QClipboard>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {

constexpr int TabStopCharacters = 8;
// The files whose code page is remembered: the most recently chosen ones.
constexpr qsizetype RememberedCodePages = 200;

// The remembered choices, newest first, each "page name<TAB>DOS path in upper case".
QStringList RememberedChoices() {
    return TavoloSettings::Get(TavoloKey::BatchCodePages).toStringList();
}

// Everything after the first tab: "NAME\tF:\X.BAT" gives "F:\X.BAT".
QString ChoicePath(const QString& entry) {
    return entry.section(QLatin1Char('\t'), 1);
}

QString Unicode(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QToolButton* ToolButton(const char* name, const char* hint, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(Unicode(hint));
    button->setStatusTip(Unicode(hint));
    button->setAccessibleName(Unicode(hint));
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

QLineEdit* StatusBox(const char* name, const char* hint) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setToolTip(Unicode(hint));
    box->setAccessibleName(Unicode(hint));
    box->setReadOnly(true);
    box->setFixedWidth(56);
    return box;
}

// toRawText separates lines with paragraph separators; turning them into '\n' makes the encoded
// text follow the lines as shown.
QString ShownText(const QPlainTextEdit& editor) {
    QString shown = editor.document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return shown;
}

} // namespace

// Resolve maps a Windows 1250 DOS path to a host path through the NetWare client; HostPath and
// FindBatchFile both use it.
TBatchPage::TBatchPage(QWidget* parent) : QWidget(parent), Resolve(NetWareResolver()) {
    setObjectName("BatchPage");
    BatchName = new QLabel;
    BatchName->setObjectName("BatchName");
    QFont bold = BatchName->font();
    bold.setBold(true);
    BatchName->setFont(bold);

    SaveBatchBtn = ToolButton("SaveBatchBtn", "Zapiszmiany na dysk", QStyle::SP_DialogSaveButton, this);
    UndoBtn = ToolButton("UndoBtn", "Cofnij zmiany", QStyle::SP_ArrowBack, this);
    RedoBtn = ToolButton("RedoBtn", "Ponów zmiany", QStyle::SP_ArrowForward, this);
    AutoSave = ToolButton("AutoSave", "Zapisuj automatycznie zmiany", QStyle::SP_DriveHDIcon, this);
    AutoSave->setCheckable(true);
    AutoSave->setChecked(true);
    // The DOS code page the file is read and written in.
    CodePageButton = new QToolButton;
    CodePageButton->setObjectName("CodePageButton");
    CodePageButton->setAccessibleName(Unicode("Strona kodowa pliku"));
    CodePageButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* codePages = new QMenu(CodePageButton);
    codePages->setObjectName("CodePageMenu");
    auto* group = new QActionGroup(codePages);
    for (int page = 0; page < BatchCodePageCount; ++page) {
        QAction* entry = codePages->addAction(BatchCodePageName(static_cast<BatchCodePage>(page)));
        entry->setObjectName(QString("CodePage") + BatchCodePageName(static_cast<BatchCodePage>(page)));
        entry->setCheckable(true);
        group->addAction(entry);
        codePageEntries.push_back(entry);
        connect(entry, &QAction::triggered, this, [this, page] { SetCodePage(static_cast<BatchCodePage>(page)); });
    }
    CodePageButton->setMenu(codePages);
    CodePageButton->setPopupMode(QToolButton::InstantPopup);
    ColLabel = StatusBox("ColLabel", "Kolumna");
    RowLabel = StatusBox("RowLabel", "Wiersz");

    Editor = new BatchTextEdit;
    Editor->setObjectName("Editor");
    Editor->setAccessibleName(Unicode("Treść pliku wsadowego"));
    QFont fixed("Courier New", 10);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Editor->setFont(fixed);
    // Tab stops every 8 space widths: with a space 8 pixels wide, a tab stop falls every 64
    // pixels.
    Editor->setTabStopDistance(Editor->fontMetrics().horizontalAdvance(' ') * TabStopCharacters);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setTabChangesFocus(true);
    Editor->document()->setDocumentMargin(4);

    auto* bar = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{SaveBatchBtn, UndoBtn, RedoBtn, AutoSave, CodePageButton})
        bar->addWidget(widget);
    bar->addStretch(1);
    bar->addWidget(ColLabel);
    bar->addWidget(RowLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BatchName);
    layout->addLayout(bar);
    layout->addWidget(Editor, 1);

    connect(SaveBatchBtn, &QToolButton::clicked, this, &TBatchPage::SaveBatchBtnClick);
    connect(UndoBtn, &QToolButton::clicked, this, &TBatchPage::UndoBtnClick);
    connect(RedoBtn, &QToolButton::clicked, this, &TBatchPage::RedoBtnClick);
    connect(AutoSave, &QToolButton::clicked, this, &TBatchPage::AutoSaveClick);
    connect(Editor, &QPlainTextEdit::textChanged, this, &TBatchPage::UpdateButtons);
    connect(Editor, &QPlainTextEdit::undoAvailable, this, &TBatchPage::UpdateButtons);
    connect(Editor, &QPlainTextEdit::redoAvailable, this, &TBatchPage::UpdateButtons);
    connect(Editor, &QPlainTextEdit::cursorPositionChanged, this, &TBatchPage::EditorShowStatus);
    // EditStateChanged follows copy, undo and redo availability and clipboard changes, so
    // listeners can enable cut, copy, paste, undo and redo.
    for (auto signal : {&QPlainTextEdit::copyAvailable, &QPlainTextEdit::undoAvailable, &QPlainTextEdit::redoAvailable})
        connect(Editor, signal, this, &TBatchPage::EditStateChanged);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TBatchPage::EditStateChanged);
    // A character the code page cannot hold is not typed; instead the status text names it
    // together with the code page.
    connect(Editor, &BatchTextEdit::Refused, this, [this](const QString& character) {
        emit StatusText(Unicode("Znaku \"%1\" nie ma w stronie kodowej %2: nie został wpisany.")
                            .arg(character, BatchCodePageName(document.CodePage())));
    });
    // The filter watches the editor's focus loss to run EditorExit.
    Editor->installEventFilter(this);
    // Shows an empty document at once, so the code page entry and the buttons are set before any
    // file is named.
    ShowDocument({});
    EditorShowStatus();
}

// Nothing when no file is named; otherwise whatever Resolve answers for the Windows 1250 form of
// the path.
std::optional<std::string> TBatchPage::HostPath() const {
    if (fileName.isEmpty())
        return std::nullopt;
    return Resolve(gui::toCp1250(fileName));
}

bool TBatchPage::FollowCommand(const QString& command, const QString& workDir, bool searchOnPath,
                               const QString& searchPath, const QString& newBatchPath, std::uint8_t itemCodePage) {
    // A pending change of the file shown so far is saved or dropped before another is looked up; a text that
    // could not be saved stays, with its file, until it is.
    if (!EditorExit())
        return true;
    // A blank command leaves the lookup empty, so the page then shows no file at all.
    BatchLookup found;
    if (!command.trimmed().isEmpty()) {
        const std::string folder = gui::toCp1250(workDir.trimmed());
        const std::string newFolder = gui::toCp1250(newBatchPath.trimmed());
        found = FindBatchFile({gui::toCp1250(command.trimmed()), folder,
                               BatchSearchPath(searchOnPath, gui::toCp1250(searchPath), folder, newFolder), newFolder},
                              Resolve);
    }
    const QString foundName = gui::fromCp1250(found.fileName);
    // The document is reset only when the file changes or is not open yet; the same open file
    // keeps its text and edits. The return value, true also when a pending change is kept, is
    // FindBatchFile's verdict on showing the page.
    if (foundName != fileName || !open) {
        SetFileName(foundName);
        ShowDocument(BatchDocument::Decode({}, CodePageFor(foundName, itemCodePage)));
    }
    return found.showPage;
}

// A different name closes the old file first; the same name leaves it open.
void TBatchPage::SetFileName(const QString& dosPath) {
    if (dosPath == fileName)
        return;
    CloseFile();
    fileName = dosPath;
}

// A remembered choice for this path wins, compared in upper case and newest first; an entry whose
// page name matches no code page is skipped. Without one, the item's code page decides.
BatchCodePage TBatchPage::CodePageFor(const QString& dosPath, std::uint8_t itemCodePage) const {
    for (const QString& entry : RememberedChoices()) {
        if (ChoicePath(entry) != dosPath.toUpper())
            continue;
        const QString name = entry.section(QLatin1Char('\t'), 0, 0);
        for (int page = 0; page < BatchCodePageCount; ++page)
            if (name == QLatin1String(BatchCodePageName(static_cast<BatchCodePage>(page))))
                return static_cast<BatchCodePage>(page);
    }
    return BatchCodePageOfItem(itemCodePage);
}

// Resets the editor to the document: the text is unmodified, the undo history is empty and the
// cursor is at the start. keptRevision is reset so EditorExit asks again, and the code page entry
// and caption follow the document.
void TBatchPage::ShowDocument(BatchDocument shown) {
    document = std::move(shown);
    Editor->SetCodePage(document.CodePage());
    Editor->setPlainText(QString::fromUtf8(document.Text().data(), static_cast<qsizetype>(document.Text().size())));
    Editor->document()->setModified(false);
    Editor->document()->clearUndoRedoStacks();
    Editor->moveCursor(QTextCursor::Start);
    keptRevision = -1;
    const auto page = static_cast<qsizetype>(document.CodePage());
    codePageEntries.at(page)->setChecked(true);
    CodePageButton->setText(codePageEntries.at(page)->text());
    UpdateButtons();
}

void TBatchPage::CloseFile() {
    open = false;
    ShowDocument(BatchDocument::Decode({}, document.CodePage()));
}

// A missing file shows empty and counts as success. A failed read returns false and leaves the
// editor as it was.
bool TBatchPage::Reload() {
    const std::optional<std::string> host = HostPath();
    std::error_code error;
    if (!host || !std::filesystem::exists(*host, error)) {
        // A new file that was never saved: empty again.
        ShowDocument(BatchDocument::Decode({}, document.CodePage()));
        return true;
    }
    try {
        ShowDocument(BatchDocument::Decode(ReadBatchFile(*host), document.CodePage()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the file when its host path exists. Otherwise it asks whether to create it and shows an
// empty document whatever the answer; only Yes marks the page open.
bool TBatchPage::OpenFile() {
    BatchName->setText("   " + fileName);
    if (open)
        return true;
    const std::optional<std::string> host = HostPath();
    std::error_code error;
    if (host && std::filesystem::exists(*host, error)) {
        if (!Reload()) {
            gui::inform(Unicode("Plik nie znaleziony\r") + fileName);
            return false;
        }
        open = true;
        return true;
    }
    const gui::PromptButton answer =
        gui::ask(gui::PromptKind::Confirmation,
                 Unicode("Plik %1 nie został znaleziony.\rCzy chcesz utworzyć nowy plik?").arg(fileName),
                 gui::PromptButton::Yes | gui::PromptButton::No);
    ShowDocument(BatchDocument::Decode({}, document.CodePage()));
    if (answer != gui::PromptButton::Yes)
        return false;
    open = true; // written at the first save
    return true;
}

// A page that is not open never counts as modified.
bool TBatchPage::IsModified() const {
    return open && Editor->document()->isModified();
}

// When the file can no longer be read, the page closes it instead.
void TBatchPage::DropEdits() {
    // The page shows the file as it is.
    if (!Reload())
        CloseFile();
}

// True means the page may move on: nothing is pending, the edits were dropped, or they were saved.
// With AutoSave down it saves without asking. A failed save also records the revision, so later
// calls return false at once for the same text.
bool TBatchPage::EditorExit() {
    if (!IsModified())
        return true;
    // The rule ran for this very text and kept it: it is not asked or reported again until the text changes.
    if (Editor->document()->revision() == keptRevision)
        return false;
    if (!AutoSaveDown()) {
        const gui::PromptButton answer =
            gui::ask(gui::PromptKind::Confirmation, Unicode("Plik został zmodyfikowany\rCzy chcesz zapisać zmiany ?"),
                     gui::PromptButton::Yes | gui::PromptButton::No);
        if (answer == gui::PromptButton::No) {
            DropEdits();
            return true;
        }
        // A question dismissed (Esc, the close button) changes nothing.
        if (answer != gui::PromptButton::Yes) {
            keptRevision = Editor->document()->revision();
            return false;
        }
    }
    if (SaveBatchBtnClick())
        return true;
    keptRevision = Editor->document()->revision();
    return false;
}

// Unlike EditorExit, a text that has already been kept gets a final warning whose default is No.
// Yes drops the edits.
bool TBatchPage::MayLeave() {
    if (!IsModified())
        return true;
    if (Editor->document()->revision() != keptRevision)
        return EditorExit();
    const gui::PromptButton answer =
        gui::ask(gui::PromptKind::Warning,
                 Unicode("Zmiany w pliku %1 nie zostały zapisane.\rCzy chcesz je porzucić?").arg(fileName),
                 gui::PromptButton::Yes | gui::PromptButton::No, gui::PromptButton::No);
    if (answer != gui::PromptButton::Yes)
        return false;
    DropEdits();
    return true;
}

// Answers the error text, or nothing on success. A character missing from the code page aborts the
// save with its line number. After a successful write the document is rebuilt from the bytes
// written and the text is marked unmodified.
std::optional<QString> TBatchPage::Save() {
    std::string bytes;
    try {
        const QByteArray shown = ShownText(*Editor).toUtf8();
        bytes = document.Encode(std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())));
        SaveBatchFile(gui::toCp1250(fileName), bytes);
    } catch (const UnencodableCharacter& refused) {
        return Unicode("Plik %1 nie został zapisany:\nznaku \"%2\" w wierszu %3 nie ma w stronie kodowej %4.")
            .arg(fileName)
            .arg(QString::fromUcs4(std::u32string(1, refused.Character()).c_str(), 1))
            .arg(refused.Line())
            .arg(BatchCodePageName(document.CodePage()));
    } catch (const BatchWriteRefused& refused) {
        // The client's own text of its completion code, as every program of the suite shows it; a path that no
        // drive of the station leads to is said in words first.
        const QString client = QString::fromStdString(netware::NetWareFailureText(refused.Code()));
        return Unicode("Błąd zapisu pliku ") + fileName + "\n" +
               (HostPath() ? client : Unicode("ścieżka nie leży na żadnym dysku sieciowym stacji (%1)").arg(client));
    } catch (const std::exception& error) {
        return Unicode("Błąd zapisu pliku ") + fileName + "\n" + FailureText(error);
    }
    // What was written is what the page now holds as read.
    document = BatchDocument::Decode(bytes, document.CodePage());
    Editor->document()->setModified(false);
    return std::nullopt;
}

// Shows any error itself; the result tells EditorExit whether the file was written.
bool TBatchPage::SaveBatchBtnClick() {
    if (!open) {
        gui::inform(Unicode("Żaden plik nie jest otwarty w edytorze: nie ma czego zapisać."));
        return false;
    }
    const std::optional<QString> failure = Save();
    if (failure)
        gui::showError(*failure);
    UpdateButtons();
    return !failure;
}

// Any older entry for this path is removed, the new one is put first, and at most
// RememberedCodePages entries are kept. The shown text is then reinterpreted by the document in
// the new page, which also clears the undo history.
void TBatchPage::SetCodePage(BatchCodePage page) {
    // The choice is the file's: it is read in this page again next time.
    if (!fileName.isEmpty()) {
        QStringList remembered = RememberedChoices();
        remembered.removeIf([this](const QString& entry) { return ChoicePath(entry) == fileName.toUpper(); });
        remembered.prepend(QString::fromLatin1(BatchCodePageName(page)) + QLatin1Char('\t') + fileName.toUpper());
        TavoloSettings::Set(TavoloKey::BatchCodePages, remembered.mid(0, RememberedCodePages));
    }
    const QByteArray shown = ShownText(*Editor).toUtf8();
    const bool modified = Editor->document()->isModified();
    ShowDocument(
        document.Reinterpret(std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())), page));
    // ShowDocument marked the text unmodified; the earlier flag is restored so that a pending edit
    // is still saved later.
    Editor->document()->setModified(modified);
    UpdateButtons();
}

void TBatchPage::UndoBtnClick() {
    Editor->undo();
    UpdateButtons();
}

void TBatchPage::RedoBtnClick() {
    Editor->redo();
    UpdateButtons();
}

// AutoSave decides whether the save button can be enabled.
void TBatchPage::AutoSaveClick() {
    UpdateButtons();
}

bool TBatchPage::AutoSaveDown() const {
    return AutoSave->isChecked();
}

void TBatchPage::SetAutoSaveDown(bool down) {
    AutoSave->setChecked(down);
    UpdateButtons();
}

// True only while the editor is its window's focus widget, even when that window is inactive.
bool TBatchPage::EditorFocused() const {
    return Editor->window()->focusWidget() == Editor;
}

bool TBatchPage::EditorHasSelection() const {
    return Editor->textCursor().hasSelection();
}

bool TBatchPage::EditorCanPaste() const {
    return Editor->canPaste();
}

bool TBatchPage::EditorCanUndo() const {
    return Editor->document()->isUndoAvailable();
}

bool TBatchPage::EditorCanRedo() const {
    return Editor->document()->isRedoAvailable();
}

void TBatchPage::Cut() {
    Editor->cut();
}

void TBatchPage::Copy() {
    Editor->copy();
}

void TBatchPage::Paste() {
    Editor->paste();
}

// Save is enabled only for an open, modified file while AutoSave is up; with AutoSave down,
// EditorExit saves without asking.
void TBatchPage::UpdateButtons() {
    UndoBtn->setEnabled(Editor->document()->isUndoAvailable());
    RedoBtn->setEnabled(Editor->document()->isRedoAvailable());
    SaveBatchBtn->setEnabled(open && !AutoSaveDown() && Editor->document()->isModified());
}

// Focus lost to another window or a pop-up menu does not count as leaving; any other focus loss
// runs EditorExit. The event is always passed on, never consumed.
bool TBatchPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Editor && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EditorExit();
    }
    return QWidget::eventFilter(watched, event);
}

// Both numbers count from one, so the cursor at the start of the first line shows column 1, row 1.
void TBatchPage::EditorShowStatus() {
    const QTextCursor cursor = Editor->textCursor();
    ColLabel->setText(QString::number(cursor.positionInBlock() + 1));
    RowLabel->setText(QString::number(cursor.blockNumber() + 1));
}

} // namespace kelmo::editor
