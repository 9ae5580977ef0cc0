#pragma once
// The window shown while the program starts and reads its first menu.

#include "menu/MenuOptions.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kelmo::editor {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // 0 "Ładowanie aplikacji...", 1 "Odczyt menu..." (with the progress bar), 2 "Odczyt użytkowników...",
    // 3 "Załadowane".
    enum State { Loading = 0, ReadingMenu = 1, ReadingUsers = 2, Loaded = 3 };

    explicit TSplashForm(QWidget* parent = nullptr);

    void SetState(int state);
    int State() const { return state; }
    void SetProgress(int percent);
    // A status text on the state line.
    void SetStatusText(const QString& text);
    // Raised again on every state change, so that a maximized main window does not hide it.
    void SetKeepOnTop(bool keep) { keepOnTop = keep; }

    // A progress for menu reading that moves the splash's bar while the splash exists.
    static menu::TProgressProc MenuProgress(QPointer<TSplashForm> splash);

    QProgressBar* ProgressBar() const { return progress; }
    QLabel* StateLabel() const { return stateLabel; }

private:
    void Repaint();

    // The bar is painted at most this often while a menu is read.
    static constexpr int MinPaintIntervalMs = 40;

    QLabel* stateLabel;
    QProgressBar* progress;
    QElapsedTimer painted;
    int state = Loading;
    bool keepOnTop = false;
};

} // namespace kelmo::editor
