#include "editor/tavolo/TBatchPage.h"
#include "editor/tavolo/PolishLocale.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"

#include <QActionGroup>
#include <QFocusEvent>
#include <QFont>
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

QString Unicode(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QToolButton* ToolButton(const char* name, const char* hint, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(Unicode(hint));
    button->setStatusTip(Unicode(hint));
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

QLineEdit* StatusBox(const char* name, const char* hint) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setToolTip(Unicode(hint));
    box->setReadOnly(true);
    box->setFixedWidth(56);
    return box;
}

QString ShownText(const QPlainTextEdit& editor) {
    QString shown = editor.document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return shown;
}

} // namespace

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

    Editor = new QPlainTextEdit;
    Editor->setObjectName("Editor");
    QFont fixed("Courier New", 10);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Editor->setFont(fixed);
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
    Editor->installEventFilter(this);
    ShowDocument({});
    EditorShowStatus();
}

std::optional<std::string> TBatchPage::HostPath() const {
    if (fileName.isEmpty())
        return std::nullopt;
    return Resolve(gui::toCp1250(fileName));
}

bool TBatchPage::FollowCommand(const QString& command, const QString& workDir, bool searchOnPath,
                               const QString& searchPath, const QString& newBatchPath, std::uint8_t itemCodePage) {
    // A pending change of the file shown so far is saved or dropped before another is looked up.
    EditorExit();
    BatchLookup found;
    if (!command.trimmed().isEmpty()) {
        const std::string folder = gui::toCp1250(workDir.trimmed());
        const std::string newFolder = gui::toCp1250(newBatchPath.trimmed());
        found = FindBatchFile({gui::toCp1250(command.trimmed()), folder,
                               BatchSearchPath(searchOnPath, gui::toCp1250(searchPath), folder, newFolder), newFolder},
                              Resolve);
    }
    const QString foundName = gui::fromCp1250(found.fileName);
    if (foundName != fileName || !open) {
        SetFileName(foundName);
        ShowDocument(BatchDocument::Decode({}, BatchCodePageOfItem(itemCodePage)));
    }
    return found.showPage;
}

void TBatchPage::SetFileName(const QString& dosPath) {
    if (dosPath == fileName)
        return;
    CloseFile();
    fileName = dosPath;
}

void TBatchPage::ShowDocument(BatchDocument shown) {
    document = std::move(shown);
    Editor->setPlainText(QString::fromUtf8(document.Text().data(), static_cast<qsizetype>(document.Text().size())));
    Editor->document()->setModified(false);
    Editor->document()->clearUndoRedoStacks();
    Editor->moveCursor(QTextCursor::Start);
    failedRevision = -1;
    const auto page = static_cast<qsizetype>(document.CodePage());
    codePageEntries.at(page)->setChecked(true);
    CodePageButton->setText(codePageEntries.at(page)->text());
    UpdateButtons();
}

void TBatchPage::CloseFile() {
    open = false;
    ShowDocument(BatchDocument::Decode({}, document.CodePage()));
}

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

bool TBatchPage::IsModified() const {
    return open && Editor->document()->isModified();
}

bool TBatchPage::EditorExit() {
    if (!IsModified())
        return true;
    // A save that failed here is reported once; the text stays as it is until the user changes it.
    if (Editor->document()->revision() == failedRevision)
        return false;
    if (!AutoSaveDown()) {
        const gui::PromptButton answer =
            gui::ask(gui::PromptKind::Confirmation, Unicode("Plik został zmodyfikowany\rCzy chcesz zapisać zmiany ?"),
                     gui::PromptButton::Yes | gui::PromptButton::No);
        if (answer != gui::PromptButton::Yes) {
            // The edits are dropped with the answer: the page shows the file as it is.
            if (!Reload())
                CloseFile();
            return true;
        }
    }
    if (SaveBatchBtnClick())
        return true;
    failedRevision = Editor->document()->revision();
    return false;
}

bool TBatchPage::SaveBatchBtnClick() {
    if (!open) {
        gui::inform(Unicode("Żaden plik nie jest otwarty w edytorze: nie ma czego zapisać."));
        return false;
    }
    std::string bytes;
    try {
        const std::optional<std::string> host = HostPath();
        if (!host)
            throw std::runtime_error(gui::toCp1250(fileName) + ": " +
                                     gui::toCp1250(Unicode("ścieżka nie leży na żadnym dysku sieciowym stacji")));
        const QByteArray shown = ShownText(*Editor).toUtf8();
        bytes = document.Encode(std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())));
        SaveBatchFile(*host, bytes);
    } catch (const UnencodableCharacter& refused) {
        gui::showError(Unicode("Plik %1 nie został zapisany:\nznaku \"%2\" w wierszu %3 nie ma w stronie kodowej %4.")
                           .arg(fileName)
                           .arg(QString::fromUcs4(std::u32string(1, refused.Character()).c_str(), 1))
                           .arg(refused.Line())
                           .arg(BatchCodePageName(document.CodePage())));
        UpdateButtons();
        return false;
    } catch (const std::exception& error) {
        gui::showError(Unicode("Błąd zapisu pliku ") + fileName + "\n" + FailureText(error));
        UpdateButtons();
        return false;
    }
    // What was written is what the page now holds as read.
    document = BatchDocument::Decode(bytes, document.CodePage());
    Editor->document()->setModified(false);
    UpdateButtons();
    return true;
}

void TBatchPage::SetCodePage(BatchCodePage page) {
    const QByteArray shown = ShownText(*Editor).toUtf8();
    const bool modified = Editor->document()->isModified();
    ShowDocument(
        document.Reinterpret(std::string_view(shown.constData(), static_cast<std::size_t>(shown.size())), page));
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

bool TBatchPage::EditorFocused() const {
    return Editor->hasFocus();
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

void TBatchPage::UpdateButtons() {
    UndoBtn->setEnabled(Editor->document()->isUndoAvailable());
    RedoBtn->setEnabled(Editor->document()->isRedoAvailable());
    SaveBatchBtn->setEnabled(open && !AutoSaveDown() && Editor->document()->isModified());
}

bool TBatchPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Editor && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EditorExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TBatchPage::EditorShowStatus() {
    const QTextCursor cursor = Editor->textCursor();
    ColLabel->setText(QString::number(cursor.positionInBlock() + 1));
    RowLabel->setText(QString::number(cursor.blockNumber() + 1));
}

} // namespace kelmo::editor
