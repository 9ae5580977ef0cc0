/*
 * Reports the focusable controls of a window that a screen reader could not name or classify, by
 * querying each widget's Qt accessible interface. The window and each of its descendants are
 * checked in turn. Hidden widgets, widgets that refuse focus, scroll-area viewports and separate
 * child windows are skipped.
 */
#include "tests/support/AccessibilityCheck.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QWidget>

namespace kelmo::testing {

namespace {

bool takesFocus(const QWidget* widget) {
    return widget->isVisible() && widget->focusPolicy() != Qt::NoFocus;
}

// A scroll area's viewport hands its focus to the area, which the reader announces instead.
bool isViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

QString describe(const QWidget* widget, const QString& missing) {
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("<no object name>") : widget->objectName();
    return QStringLiteral("%1 (%2): %3").arg(name, QString::fromLatin1(widget->metaObject()->className()), missing);
}

} // namespace

QStringList UnnamedFocusableControls(QWidget* window) {
    QStringList offenders;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // The window itself is checked only if it is a window, and any other widget only if it is
        // not, so child dialogs are left to their own check.
        if (!takesFocus(widget) || isViewport(widget) || widget->isWindow() != (widget == window))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            offenders << describe(widget, QStringLiteral("no accessible interface"));
            continue;
        }
        // Client is counted as missing too; one widget can add both a role entry and a name entry.
        if (face->role() == QAccessible::NoRole || face->role() == QAccessible::Client)
            offenders << describe(widget, QStringLiteral("no role"));
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            offenders << describe(widget, QStringLiteral("no name"));
    }
    return offenders;
}

} // namespace kelmo::testing
