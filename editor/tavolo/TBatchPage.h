#pragma once
// "Edytor": a plain text editor for the DOS batch file that the selected item's command starts. The file
// is named by its DOS path and found on the network through the workstation's drive table; its text is
// read and written in the DOS code page chosen in the page's box.

#include "editor/core/BatchFile.h"
#include "editor/core/BatchFileLocator.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kelmo::editor {

class TBatchPage : public QWidget {
    Q_OBJECT
public:
    explicit TBatchPage(QWidget* parent = nullptr);

    // I_CmdChange: runs the leave rule, then looks up the file the command starts through the search path
    // of the settings (no file for an empty command); answers whether the page is offered for it. The file
    // is read in the code page of the item (its code page id, 255 for the default).
    bool FollowCommand(const QString& command, const QString& workDir, bool searchOnPath, const QString& searchPath,
                       const QString& newBatchPath, std::uint8_t itemCodePage);
    // The file the page edits (a DOS path; empty: none).
    const QString& FileName() const { return fileName; }
    // Opens the file when the page is turned to; answers false when the page must give way to the
    // properties page (the file could not be read, or the user does not want it created).
    bool OpenFile();
    // Closes the file without asking (nothing is saved).
    void CloseFile();
    bool HasOpenFile() const { return open; }
    bool IsModified() const;
    // The leave rule: a modified text is saved when AutoSave is down or the user wants it; "No" drops the
    // edits and shows the file as it is on disk. Answers false when a save failed (the text stays
    // modified; the failure is reported once, not again until the text changes).
    bool EditorExit();
    // Answers whether the file was written; a save that cannot happen says why.
    bool SaveBatchBtnClick();
    void UndoBtnClick();
    void RedoBtnClick();
    void AutoSaveClick();

    bool AutoSaveDown() const;
    void SetAutoSaveDown(bool down);
    BatchCodePage CodePage() const { return document.CodePage(); }
    // Reads the text in another code page: the bytes stay, the characters they stand for change.
    void SetCodePage(BatchCodePage page);

    // The edit commands of the window act on the editor while it has the focus.
    bool EditorFocused() const;
    void Cut();
    void Copy();
    void Paste();

    // Where DOS paths lie on this machine; the network's drive table unless a test sets another.
    DosPathResolver Resolve;

protected:
    // EditorExit when the editor loses the focus to another control of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFileName(const QString& dosPath);
    void EditorShowStatus();
    void UpdateButtons();
    void ShowDocument(BatchDocument shown);
    // Reads the file again as it is on disk; answers false when it cannot be read.
    bool Reload();
    std::optional<std::string> HostPath() const;

    QLabel* BatchName;
    QToolButton* SaveBatchBtn;
    QToolButton* UndoBtn;
    QToolButton* RedoBtn;
    QToolButton* AutoSave;
    QToolButton* CodePageButton;
    QList<QAction*> codePageEntries;
    QLineEdit* ColLabel;
    QLineEdit* RowLabel;
    QPlainTextEdit* Editor;

    QString fileName;
    BatchDocument document;
    bool open = false;
    // The editor's revision whose save failed at the leave rule: it is not tried (and reported) again.
    int failedRevision = -1;
};

} // namespace kelmo::editor
