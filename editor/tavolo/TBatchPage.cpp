#include "editor/tavolo/TBatchPage.h"

#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"

#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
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
    // The code page menu of the editor has no function.
    CodePageButton = new QToolButton;
    CodePageButton->setObjectName("CodePageButton");
    CodePageButton->setText("Mazovia");
    auto* codePages = new QMenu(CodePageButton);
    codePages->addActions(
        {new QAction("Mazovia", codePages), new QAction("Latin2", codePages), new QAction("Windows", codePages)});
    CodePageButton->setMenu(codePages);
    CodePageButton->setPopupMode(QToolButton::InstantPopup);
    CodePageButton->setEnabled(false);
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
    UpdateButtons();
    EditorShowStatus();
}

std::optional<std::string> TBatchPage::HostPath() const {
    if (fileName.isEmpty())
        return std::nullopt;
    return Resolve(gui::toCp1250(fileName));
}

bool TBatchPage::FollowCommand(const QString& command, const QString& workDir, bool searchOnPath,
                               const QString& searchPath, const QString& newBatchPath) {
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
    SetFileName(gui::fromCp1250(found.fileName));
    return found.showPage;
}

void TBatchPage::SetFileName(const QString& dosPath) {
    EditorExit();
    if (dosPath == fileName)
        return;
    CloseFile();
    fileName = dosPath;
}

void TBatchPage::SetText(const BatchText& batch) {
    crlf = batch.crlf;
    Editor->setPlainText(gui::fromCp1250(batch.text));
    Editor->document()->setModified(false);
    Editor->document()->clearUndoRedoStacks();
    Editor->moveCursor(QTextCursor::Start);
    UpdateButtons();
}

void TBatchPage::CloseFile() {
    open = false;
    SetText({});
}

bool TBatchPage::OpenFile() {
    BatchName->setText("   " + fileName);
    if (open)
        return true;
    const std::optional<std::string> host = HostPath();
    std::error_code error;
    if (host && std::filesystem::exists(*host, error)) {
        try {
            SetText(DecodeBatch(ReadBatchFile(*host)));
            open = true;
            return true;
        } catch (const std::exception&) {
            gui::inform(Unicode("Plik nie znaleziony\r") + fileName);
            return false;
        }
    }
    const gui::PromptButton answer =
        gui::ask(gui::PromptKind::Confirmation,
                 Unicode("Plik %1 nie został znaleziony.\rCzy chcesz utworzyć nowy plik?").arg(fileName),
                 gui::PromptButton::Yes | gui::PromptButton::No);
    SetText({});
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
    if (!AutoSaveDown()) {
        const gui::PromptButton answer =
            gui::ask(gui::PromptKind::Confirmation, Unicode("Plik został zmodyfikowany\rCzy chcesz zapisać zmiany ?"),
                     gui::PromptButton::Yes | gui::PromptButton::No);
        if (answer != gui::PromptButton::Yes) {
            // The text is dropped with the answer, so it can never be written into another file.
            CloseFile();
            return true;
        }
    }
    return SaveBatchBtnClick();
}

bool TBatchPage::SaveBatchBtnClick() {
    if (!open)
        return false;
    const std::optional<std::string> host = HostPath();
    try {
        if (!host)
            throw std::runtime_error(gui::toCp1250(fileName) + ": brak dysku sieciowego");
        QString shown = Editor->document()->toRawText();
        shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        SaveBatchFile(*host, EncodeBatch({gui::toCp1250(shown), crlf}));
    } catch (const std::exception& error) {
        gui::showError(Unicode("Błąd zapisu pliku ") + fileName + "\n" + gui::fromCp1250(error.what()));
        UpdateButtons();
        return false;
    }
    Editor->document()->setModified(false);
    UpdateButtons();
    return true;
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

void TBatchPage::UpdateButtons() {
    UndoBtn->setEnabled(Editor->document()->isUndoAvailable());
    RedoBtn->setEnabled(Editor->document()->isRedoAvailable());
    SaveBatchBtn->setEnabled(!AutoSaveDown() && Editor->document()->isModified());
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
