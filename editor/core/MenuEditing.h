#pragma once
// The structural edits of a menu file, without widgets: new items and menus, where an insertion goes,
// copies for the window's clipboard, pasting (with deep copies of submenus), the main menu's name and
// where the rights lists are kept.

#include "menu/TMenuFile.h"

#include <cstddef>
#include <memory>

namespace kelmo::editor {

// "Nowa komenda" with cfLocal and cfPDir; in the button bar "@F1@ Nowa komenda" with cfButton only.
std::unique_ptr<menu::TDosMenuItem> NewCommandItem(bool inButtonBar);
// Appends "Nowe menu" under a fresh id (NewMenuId, at most 12 characters) with one new command.
menu::TDosMenu& AddNewMenu(menu::TMenuFile& file);
// The item that opens a menu: its title, cfSubMenu, the menu's id as its command.
std::unique_ptr<menu::TDosMenuItem> NewSubmenuItem(menu::TDosMenu& opened);

// Where an item inserted before `anchor` goes in the target's list: the anchor's index, else 0 (no
// anchor, or a start or exit item, which is not in the list).
std::size_t InsertPosition(const menu::TDosMenu& target, const menu::TDosMenuItem* anchor);
// The listed menu or the button bar whose list holds this very item; nullptr for start and exit items
// and unknown items.
menu::TDosMenu* MenuHolding(menu::TMenuFile& file, const menu::TDosMenuItem* item);

// A copy of an item for the clipboard; unlike the plain copy it keeps the item's code page.
std::unique_ptr<menu::TDosMenuItem> ClipboardCopy(const menu::TDosMenuItem& item);
// Copies a menu and, in turn, every submenu that its items open and that the file still uses; each copy
// is appended under a fresh id and the copied items open the copies. Menus that open each other are
// copied once each, so the copy ends. Items keep their code pages.
menu::TDosMenu& DeepCopyMenu(menu::TMenuFile& file, const menu::TDosMenu& source);
// The menu a pasted submenu item opens: a deep copy while another item still opens the clipboard item's
// menu (it was copied), the menu itself when none does (it was cut); nullptr when the menu is gone.
menu::TDosMenu* SubmenuForPaste(menu::TMenuFile& file, const menu::TDosMenuItem& clipboard);
// Gives a newly inserted item the clipboard item's values and code page. With a submenu it opens that
// menu; a submenu item whose menu is gone becomes a plain item.
void AssignPasted(menu::TDosMenuItem& target, const menu::TDosMenuItem& clipboard, menu::TDosMenu* submenu);

// A copy of the whole file that equals it in every stored field (item code pages included); its items
// refer to no menu until the tree resolves them.
std::unique_ptr<menu::TMenuFile> CopyMenuFile(const menu::TMenuFile& source);

// The first menu of a file is always called "MAIN", in the list and as its id.
void RenameMainMenu(menu::TMenuFile& file);

// Whether the rights lists travel with the menu file (true) or live in the bindery: on reading and on
// the save question, the bindery source keeps them in the bindery unless the setting "always in the
// menu file" says otherwise; on saving, a plain version-2 file always carries them.
bool RightsInMenuFileOnRead(int userSource, bool alwaysInFile);
bool RightsInMenuFileOnSave(int userSource, bool alwaysInFile, const menu::TMenuFileHeader& header);

} // namespace kelmo::editor
