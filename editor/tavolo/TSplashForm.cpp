/*
 * Builds and drives the frameless, always-on-top startup window: a framed panel with icon, product
 * name, subtitle and version, then a state line and a progress bar. The caller steps it through
 * the State values with SetState, which rewrites the state line and shows the bar only while a
 * menu is read. SetProgress moves the bar during that read, throttled by the elapsed-time timer
 * `painted`, and pumps non-input events so the bar paints while the read blocks the event loop.
 * MenuProgress wraps a guarded pointer into the menu reader's progress callback, so a destroyed
 * splash is simply skipped.
 */
#include "editor/tavolo/TSplashForm.h"
#include "editor/tavolo/MenuTreeIcons.h"
#include "editor/tavolo/VersionInfo.h"
#include "menu/MenuOptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {
// Maps a State to its line; Loading and any value outside the enum both give the loading text.
const char* StateText(int state) {
    switch (state) {
    case TSplashForm::ReadingMenu:
        return "Odczyt menu...";
    case TSplashForm::ReadingUsers:
        return "Odczyt użytkowników...";
    case TSplashForm::Loaded:
        return "Załadowane";
    default:
        return "Ładowanie aplikacji...";
    }
}
} // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashForm");
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet("QFrame#SplashFrame { background: #203a70; border: 2px solid #101d38; }"
                         "QLabel { color: white; }");
    frame->setObjectName("SplashFrame");

    auto* icon = new QLabel(frame);
    // Image 6 of the menu-tree set, scaled to 48×48 pixels.
    icon->setPixmap(MenuTreeImage(6).scaled(48, 48));
    auto* title = new QLabel(ProductName, frame);
    QFont titleFont = title->font();
    // Twice the label's default point size, so the title follows the platform font.
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* subtitle = new QLabel(QString::fromUtf8("Edytor menu powłoki VELDAR"), frame);
    auto* version = new QLabel(VersionLine(), frame);
    version->setObjectName("VersionLabel");
    stateLabel = new QLabel(frame);
    stateLabel->setObjectName("StateLabel");
    progress = new QProgressBar(frame);
    progress->setObjectName("ProgressBar");
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    progress->setFixedHeight(12);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(12);
    layout->addWidget(version);
    layout->addStretch(1);
    layout->addWidget(stateLabel);
    layout->addWidget(progress);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // The size is fixed before centering, because the move below uses rect() to find the window's
    // own centre.
    setFixedSize(380, 240);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Fills the state line with the Loading text before the window is first shown.
    SetState(Loading);
}

void TSplashForm::SetState(int newState) {
    state = newState;
    stateLabel->setText(QString::fromUtf8(StateText(state)));
    // Outside ReadingMenu the bar is hidden, so a stale percentage from an earlier read is never
    // seen.
    progress->setVisible(state == ReadingMenu);
    if (keepOnTop && isVisible())
        raise();
    Repaint();
}

void TSplashForm::SetProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    // A reader reports far more often than the eye needs, and the bar paints itself at once on each new
    // percentage: it moves at most every MinPaintIntervalMs, and to the end.
    if (percent == progress->value())
        return;
    // Example: a call at 37% 25 ms after the last paint is dropped without storing the value, so a
    // later call with 37% is still checked for being due; a first call (timer not started) or 100%
    // always paints.
    const bool due = percent == 100 || !painted.isValid() || painted.elapsed() >= MinPaintIntervalMs;
    if (!due)
        return;
    progress->setValue(percent);
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    painted.start();
}

void TSplashForm::SetStatusText(const QString& text) {
    stateLabel->setText(text);
    Repaint();
}

void TSplashForm::Repaint() {
    if (isVisible())
        repaint();
}

menu::TProgressProc TSplashForm::MenuProgress(QPointer<TSplashForm> splash) {
    // The reader's optional status text is ignored; only the percentage reaches the bar.
    return [splash](int percent, std::optional<std::string_view>) {
        if (TSplashForm* shown = splash.data())
            shown->SetProgress(percent);
    };
}

} // namespace kelmo::editor
