#include "terminal/telark/TSplash.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kelmo::terminal {

TSplash::TSplash(QWidget& window)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainWindow(window) {
    setObjectName(QStringLiteral("TSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* name = new QLabel(QStringLiteral("Kelmo Remote Terminal v1.10"), this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 8);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(name);
    setStyleSheet(QStringLiteral("QWidget#TSplash { background: #008080; } QLabel { color: white; }"));
}

TSplash::~TSplash() {
    if (cursorSet)
        QApplication::restoreOverrideCursor();
}

void TSplash::Start() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet = true;
    mainWindow.setEnabled(false);
    show();
    raise();
    QTimer::singleShot(MinimumShownMs, this, &TSplash::Finish);
}

void TSplash::Finish() {
    if (cursorSet) {
        QApplication::restoreOverrideCursor();
        cursorSet = false;
    }
    mainWindow.setEnabled(true);
    mainWindow.activateWindow();
    close();
}

} // namespace kelmo::terminal
