#pragma once
// What the source chooser holds apart from the active source: which sources it offers and which one the
// user chose. The choice becomes active when a menu is read.

#include "editor/core/EditorState.h"

#include <array>

namespace kelmo::editor {

class UserSourceChooser {
public:
    // Only the menu file source is offered until the probe ran.
    UserSourceChooser();

    // Finds out which sources are available and leaves the best one active: the NetWare plug-in, else
    // the NT plug-in, else the local database.
    void Probe(bool bindDatExists);

    // Selects source s, stepping down to the next lower source that is offered (in the chooser's scan
    // order) when s is not. Returns whether a source was selected.
    bool Select(int s);

    bool IsEnabled(int source) const { return enabled.at(static_cast<std::size_t>(source)); }
    void SetEnabled(int source, bool on) { enabled.at(static_cast<std::size_t>(source)) = on; }
    int Choice() const { return choice; }
    // The user picked a radio button.
    void SetChoice(int source) { choice = source; }

private:
    std::array<bool, UserSourceCount> enabled{};
    int choice = SourceMenuFile;
};

// The command-line keyword of a source ("MNU", "BE", "NT", "NDS", "NW"), compared exactly; -1 for any other.
int UserSourceFromKeyword(std::string_view keyword);
// The source's name on the information page ("Plik menu", ..., "NetWare Bindery"), UTF-8.
const char* UserSourceInfoName(int source);

} // namespace kelmo::editor
