#pragma once
// The wait cursor for the length of a scope, restored on every exit path (an exception included). Scopes
// nest. While a message box or file dialog of the prompt is open, the prompt shows the normal cursor.

namespace kelmo::gui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The normal cursor for the length of a scope, over any wait cursor (what the prompt uses while it asks).
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool pushed;
};

} // namespace kelmo::gui
