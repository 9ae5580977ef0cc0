/*
 * Puts up real Qt dialogs for the Prompt interface. message builds a QMessageBox, mapping the kind
 * to an icon and the button flags to Qt buttons through buttonPairs, then maps the clicked button
 * back. file builds a non-native QFileDialog, lets the request add extra controls, and reads their
 * values into the FileAnswer. Both run under NormalCursor and are parented to promptParent(). File
 * types are tracked by position through the dialog's type combo box, because the texts it shows
 * can differ from the filters given.
 */
#include "gui/QtPrompt.h"

#include "gui/FileDialogLook.h"
#include "gui/TitleWidth.h"
#include "gui/WaitCursor.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <algorithm>

namespace kelmo::gui {

namespace {

QMessageBox::Icon iconFor(PromptKind kind) {
    switch (kind) {
    case PromptKind::Information:
        return QMessageBox::Information;
    case PromptKind::Warning:
        return QMessageBox::Warning;
    case PromptKind::Error:
        return QMessageBox::Critical;
    case PromptKind::Question:
    case PromptKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to PromptKind.
    return QMessageBox::NoIcon;
}

struct ButtonPair {
    PromptButton ours;
    QMessageBox::StandardButton qt;
};

// One table serves both directions and also fixes the order in which message() adds the buttons.
constexpr ButtonPair buttonPairs[] = {
    {PromptButton::Ok, QMessageBox::Ok},           {PromptButton::Cancel, QMessageBox::Cancel},
    {PromptButton::Yes, QMessageBox::Yes},         {PromptButton::No, QMessageBox::No},
    {PromptButton::Abort, QMessageBox::Abort},     {PromptButton::Retry, QMessageBox::Retry},
    {PromptButton::Ignore, QMessageBox::Ignore},   {PromptButton::YesToAll, QMessageBox::YesToAll},
    {PromptButton::NoToAll, QMessageBox::NoToAll},
};

QMessageBox::StandardButton toQt(PromptButton b) {
    for (const auto& pair : buttonPairs)
        if (pair.ours == b)
            return pair.qt;
    return QMessageBox::NoButton;
}

PromptButton fromQt(int b) {
    for (const auto& pair : buttonPairs)
        if (pair.qt == b)
            return pair.ours;
    // Any result missing from the table reads as Cancel.
    return PromptButton::Cancel;
}

QFileDialog::FileMode fileModeFor(FileDialogMode mode) {
    switch (mode) {
    case FileDialogMode::OpenMany:
        return QFileDialog::ExistingFiles;
    case FileDialogMode::Save:
        return QFileDialog::AnyFile;
    case FileDialogMode::Directory:
        return QFileDialog::Directory;
    case FileDialogMode::Open:
        break;
    }
    return QFileDialog::ExistingFile;
}

// The system's message texts break lines with CR (or CR LF); a Qt message box breaks only at LF.
QString displayText(const QString& text) {
    // Example: "a\r\nb\rc" becomes "a\nb\nc"; CR LF is replaced first so that it does not become
    // two line breaks.
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The dialog's list of file types. Its entries are in the order of the filters given, but their texts are
// not the filters: the dialog collapses blanks and may hide the patterns, so entries are known by position.
QComboBox* typeList(const QFileDialog& dialog) {
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // A combo whose entry count differs from the filters cannot be matched by position, so it is
    // ignored and callers fall back to the filter text.
    return list && list->count() == dialog.nameFilters().size() ? list : nullptr;
}

} // namespace

int chosenNameFilter(const QFileDialog& dialog) {
    if (QComboBox* list = typeList(dialog))
        return std::max(0, list->currentIndex());
    // indexOf gives -1 when the selected text is not among the given filters, which also clamps to
    // 0.
    return std::max(0, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
}

void selectNameFilterAt(QFileDialog& dialog, int index) {
    const QStringList filters = dialog.nameFilters();
    // An out-of-range index leaves the dialog's current choice as it is.
    if (index < 0 || index >= filters.size())
        return;
    // Selecting by text matches the shown name only as long as the dialog shows the filters unchanged.
    dialog.selectNameFilter(filters.at(index));
    // When the text match landed on another entry, the combo is set by position directly.
    if (QComboBox* list = typeList(dialog); list && list->currentIndex() != index)
        list->setCurrentIndex(index);
}

// Esc and the window's close button dismiss a box: the answer is Cancel whatever the buttons are (Qt would
// click No in a Yes/No box), so that a dismissed question changes nothing.
class Dismissal : public QObject {
public:
    explicit Dismissal(QMessageBox& shown) : box(shown) { box.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &box)
            return false;
        // Only a bare Esc counts; Esc with a modifier and every other event except Close go on to
        // the box.
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (!escape && event->type() != QEvent::Close)
            return false;
        // The event is consumed here, and done(Cancel) ends exec with Cancel, which fromQt maps to
        // PromptButton::Cancel.
        event->accept();
        box.done(QMessageBox::Cancel);
        return true;
    }

private:
    QMessageBox& box;
};

PromptButton QtPrompt::message(const MessageRequest& request) {
    const NormalCursor normal;
    const QString title = request.title.isEmpty() ? promptTitle() : request.title;
    // Created with no buttons; the requested ones are added next, in table order.
    QMessageBox box(iconFor(request.kind), title, displayText(request.text), QMessageBox::NoButton, promptParent());
    for (const auto& pair : buttonPairs)
        if (request.buttons.testFlag(pair.ours))
            box.addButton(pair.qt);
    // With None, the choice of default is left to QMessageBox.
    if (request.defaultButton != PromptButton::None)
        box.setDefaultButton(toQt(request.defaultButton));
    // Widened before exec so that the title fits; the Dismissal filter lives only until this
    // function returns.
    WidenToTitle(box);
    const Dismissal dismissal(box);
    return fromQt(box.exec());
}

std::optional<FileAnswer> QtPrompt::file(const FileRequest& request) {
    const NormalCursor normal;
    QFileDialog dialog(promptParent(), request.title, request.directory);
    // Must be non-native: fitFileDialog and typeList look up the dialog's own child widgets by
    // name.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    fitFileDialog(dialog);
    dialog.setFileMode(fileModeFor(request.mode));
    dialog.setAcceptMode(request.mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.mode == FileDialogMode::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // Without filters the index is ignored, and the answer reports 0.
        selectNameFilterAt(dialog, request.filterIndex);
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    std::function<void(QVariantMap&)> readExtras;
    // customize runs once, before exec; the reader it returns is called only when the dialog is
    // accepted.
    if (request.customize)
        readExtras = request.customize(dialog);
    if (request.filterChanged) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&](const QString&) { request.filterChanged(dialog, chosenNameFilter(dialog)); });
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    FileAnswer answer;
    answer.files = dialog.selectedFiles();
    answer.filterIndex = request.filters.isEmpty() ? 0 : chosenNameFilter(dialog);
    // The answer starts from the request's extras, so keys the reader does not write keep their
    // initial values.
    answer.extras = request.extras;
    if (readExtras)
        readExtras(answer.extras);
    return answer;
}

} // namespace kelmo::gui
