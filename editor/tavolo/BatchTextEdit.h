#pragma once
// The batch page's text editor. It takes only what the file's code page can hold: a typed, pasted, dropped or
// composed character that the page has no byte for is refused as it comes (nothing is replaced), and the
// editor says which one.

#include "editor/core/BatchFile.h"

#include <QPlainTextEdit>

namespace kelmo::editor {

class BatchTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BatchTextEdit(QWidget* parent = nullptr);

    // The code page whose characters the editor takes.
    void SetCodePage(BatchCodePage page) { codePage = page; }
    BatchCodePage CodePage() const { return codePage; }

signals:
    // A text was refused for this character.
    void Refused(const QString& character);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Answers whether the text may go in; says why not otherwise.
    bool Accepts(const QString& text);

    BatchCodePage codePage = BatchCodePage::Mazovia;
};

} // namespace kelmo::editor
