#pragma once
// "Edytor": a plain text editor for the DOS batch file that the selected item's command starts. The file
// is named by its DOS path and found on the network through the workstation's drive table; its text is
// read and written in the DOS code page chosen in the page's box (remembered for the file). The file is read
// where the client lets the station read it and written only where the client lets it write; a text that
// could not be written stays on the page until it is written or the user drops it.

#include "editor/core/BatchFile.h"
#include "editor/core/BatchFileLocator.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kelmo::editor {

class BatchTextEdit;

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
    // The leave rule, when the editor loses the focus: a modified text is saved when AutoSave is down or the
    // user wants it; "No" drops the edits and shows the file as it is on disk. Answers false when the text
    // stays modified (the save failed, or the question was dismissed); that is not asked or reported again
    // until the text changes.
    bool EditorExit();
    // Whether the text may leave the page (another node, another menu, the end of the program): the leave
    // rule, and for a text it kept before, the question whether to drop it. Answers false when the text stays.
    bool MayLeave();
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

    // The edit commands of the window act on the editor while it has the focus (the window's focus control).
    bool EditorFocused() const;
    bool EditorHasSelection() const;
    bool EditorCanPaste() const;
    bool EditorCanUndo() const;
    bool EditorCanRedo() const;
    void Cut();
    void Copy();
    void Paste();

    // Where DOS paths lie on this machine for reading; the network's drive table unless a test sets another.
    DosPathResolver Resolve;

signals:
    // A line for the window's status bar (a character the code page cannot hold was refused).
    void StatusText(const QString& text);
    // What the edit commands could do in the editor changed (its selection, undo, redo, the clipboard).
    void EditStateChanged();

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
    // The host file for reading it.
    std::optional<std::string> HostPath() const;
    // Writes the text; answers why it could not be written (nothing was written then).
    std::optional<QString> Save();
    // The text leaves the page: the file is shown as it is on disk.
    void DropEdits();
    // The code page the file was last read in here, else the item's.
    BatchCodePage CodePageFor(const QString& dosPath, std::uint8_t itemCodePage) const;

    QLabel* BatchName;
    QToolButton* SaveBatchBtn;
    QToolButton* UndoBtn;
    QToolButton* RedoBtn;
    QToolButton* AutoSave;
    QToolButton* CodePageButton;
    QList<QAction*> codePageEntries;
    QLineEdit* ColLabel;
    QLineEdit* RowLabel;
    BatchTextEdit* Editor;

    QString fileName;
    BatchDocument document;
    bool open = false;
    // The editor's revision that the leave rule kept on the page (its save failed, or its question was
    // dismissed): the rule does not run again for it.
    int keptRevision = -1;
};

} // namespace kelmo::editor
