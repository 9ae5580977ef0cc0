#pragma once
// Scope guards of the NetWare controls: undone on every exit, exceptions included. The wait cursor is
// gui::WaitCursor (gui/WaitCursor.h), which the prompt lifts while it asks.

#include <QWidget>

namespace kelmo::netware {

// One repaint for many node changes; nests, and leaves updates as it found them.
class UpdateBracket {
public:
    explicit UpdateBracket(QWidget* widget, bool active = true)
        : target(widget), wasEnabled(widget->updatesEnabled()), engaged(active && wasEnabled) {
        if (engaged)
            target->setUpdatesEnabled(false);
    }
    ~UpdateBracket() {
        if (engaged)
            target->setUpdatesEnabled(true);
    }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    QWidget* target;
    bool wasEnabled;
    bool engaged;
};

} // namespace kelmo::netware
