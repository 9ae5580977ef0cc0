/*
 * Shows a frameless, always-on-top splash with the product name and the build version. Start
 * disables the main window and shows a wait cursor, then a single-shot timer calls Finish. Finish
 * undoes both and closes the splash, which deletes itself.
 */
#include "terminal/telark/TSplash.h"

#include "gui/WaitCursor.h"
#include "terminal/telark/TAboutBox.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kelmo::terminal {

TSplash::TSplash(QWidget& window)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainWindow(window) {
    setObjectName(QStringLiteral("TSplash"));
    // The close in Finish deletes the object, so a splash must be heap-allocated and not used
    // after Finish.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* name = new QLabel(QStringLiteral("Kelmo Remote Terminal v1.10"), this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 8);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    // The product's name as it always read, and beside it the version this build really is.
    auto* version = new QLabel(QStringLiteral("Wersja ") + BuildVersion(), this);
    version->setObjectName(QStringLiteral("SplashVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(name);
    layout->addWidget(version);
    // The object-name selector gives the teal background to the splash itself only, while every
    // label is drawn white.
    setStyleSheet(QStringLiteral("QWidget#TSplash { background: #008080; } QLabel { color: white; }"));
}

TSplash::~TSplash() = default;

void TSplash::Start() {
    waitCursor = std::make_unique<gui::WaitCursor>();
    mainWindow.setEnabled(false);
    show();
    raise();
    // The timer's context is this splash, so the call is dropped if the splash is destroyed first.
    QTimer::singleShot(MinimumShownMs, this, &TSplash::Finish);
}

void TSplash::Finish() {
    waitCursor.reset();
    mainWindow.setEnabled(true);
    mainWindow.activateWindow();
    close();
}

} // namespace kelmo::terminal
