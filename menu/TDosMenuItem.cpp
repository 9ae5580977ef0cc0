/*
 * Copies, reassigns and compares menu items field by field. Command's code page is left out of
 * copying and assignment but is included in comparison.
 */
#include "menu/TDosMenuItem.h"

namespace kelmo::menu {

TDosMenuItem::TDosMenuItem(const TDosMenuItem& other)
    : Label(other.Label), Title(other.Title), HotKey(other.HotKey), SubMenu(other.SubMenu) {
    Command.Flags = other.Command.Flags;
    // An absent text or work directory stays absent in the copy; it does not become present and
    // empty.
    if (other.Command.HasText())
        Command.SetText(other.Command.Text());
    if (other.Command.HasWorkDir())
        Command.SetWorkDir(other.Command.WorkDir());
}

void TDosMenuItem::AssignFrom(const TDosMenuItem& other) {
    if (this == &other)
        return;
    Label = other.Label;
    Title = other.Title;
    HotKey = other.HotKey;
    Command.Flags = other.Command.Flags;
    // Passing std::nullopt makes the field absent again, so its presence follows other.
    Command.SetText(other.Command.HasText() ? std::optional<std::string>(other.Command.Text()) : std::nullopt);
    Command.SetWorkDir(other.Command.HasWorkDir() ? std::optional<std::string>(other.Command.WorkDir()) : std::nullopt);
}

bool TDosMenuItem::SameContent(const TDosMenuItem& other) const {
    // Text and WorkDir are compared by value, so an absent string equals a present empty one. A
    // copy whose source had a non-default code page does not compare equal to that source.
    return Label == other.Label && Title == other.Title && HotKey == other.HotKey &&
           Command.Flags == other.Command.Flags && Command.CodePage == other.Command.CodePage &&
           Command.Text() == other.Command.Text() && Command.WorkDir() == other.Command.WorkDir();
}

} // namespace kelmo::menu
