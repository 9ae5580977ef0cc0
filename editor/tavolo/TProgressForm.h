#pragma once
// The small window that shows the progress of reading or writing a menu once the splash is gone.

#include "menu/MenuOptions.h"

#include <QDialog>
#include <QElapsedTimer>
#include <optional>

class QLabel;
class QProgressBar;

namespace kelmo::editor {

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    void SetComment(const QString& text);
    QString Comment() const;
    // Moves the bar; a present text that differs from the shown one becomes the comment line.
    void SetProgress(int percent, const std::optional<QString>& text);
    int Position() const;
    // Shows the window with a caption and a comment, the bar at 0.
    void ShowFor(const QString& caption, const QString& comment);
    // A progress for menu reading and writing that moves this window's bar (while the window exists).
    menu::TProgressProc MenuProgress();

private:
    // The bar is painted at most this often.
    static constexpr int MinPaintIntervalMs = 40;

    QLabel* comment;
    QProgressBar* bar;
    QElapsedTimer painted;
};

} // namespace kelmo::editor
