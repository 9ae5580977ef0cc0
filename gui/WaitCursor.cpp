/*
 * WaitCursor pushes an override cursor and pops it on destruction. NormalCursor pushes an arrow
 * only when an override is already active, so nested guards unwind as a stack.
 */
#include "gui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelmo::gui {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

// pushed records whether this guard pushed, so the destructor pops only its own cursor.
NormalCursor::NormalCursor() : pushed(QGuiApplication::overrideCursor() != nullptr) {
    if (pushed)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

NormalCursor::~NormalCursor() {
    if (pushed)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kelmo::gui
