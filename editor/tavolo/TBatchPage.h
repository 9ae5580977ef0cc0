#pragma once
// "Edytor": a plain text editor for the DOS batch file that the selected item's command starts. The file
// is named by its DOS path and found on the network through the workstation's drive table.

#include "editor/core/BatchFile.h"
#include "editor/core/BatchFileLocator.h"

#include <QWidget>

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
    // of the settings (no file for an empty command); answers whether the page is offered for it.
    bool FollowCommand(const QString& command, const QString& workDir, bool searchOnPath, const QString& searchPath,
                       const QString& newBatchPath);
    // The file the page edits (a DOS path; empty: none). Changing it first runs the leave rule.
    void SetFileName(const QString& dosPath);
    const QString& FileName() const { return fileName; }
    // Opens the file when the page is turned to; answers false when the page must give way to the
    // properties page (the file could not be read, or the user does not want it created).
    bool OpenFile();
    // Closes the file without asking (nothing is saved).
    void CloseFile();
    bool HasOpenFile() const { return open; }
    bool IsModified() const;
    // The leave rule: a modified text is saved when AutoSave is down or the user wants it; "No" drops the
    // text. Answers false when a save failed (the text stays modified).
    bool EditorExit();
    // Answers whether the file was written; a failure is reported and keeps the text modified.
    bool SaveBatchBtnClick();
    void UndoBtnClick();
    void RedoBtnClick();
    void AutoSaveClick();
    void UpdateButtons();

    bool AutoSaveDown() const;
    void SetAutoSaveDown(bool down);

    QLabel* BatchName;
    QToolButton* SaveBatchBtn;
    QToolButton* UndoBtn;
    QToolButton* RedoBtn;
    QToolButton* AutoSave;
    QToolButton* CodePageButton;
    QLineEdit* ColLabel;
    QLineEdit* RowLabel;
    QPlainTextEdit* Editor;

    // Where DOS paths lie on this machine; the network's drive table unless a test sets another.
    DosPathResolver Resolve;

protected:
    // EditorExit when the editor loses the focus to another control of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditorShowStatus();
    void SetText(const BatchText& batch);
    std::optional<std::string> HostPath() const;

    QString fileName;
    bool open = false;
    bool crlf = true;
};

} // namespace kelmo::editor
