/*
 * Builds new items and menus, copies menus for the clipboard and for pasting, copies whole files,
 * and decides where rights lists are kept. Every menu copy starts in FaithfulCopy, which copies a
 * menu, sets each item's code page again and clears its SubMenu pointer. CopyMenuOnce calls
 * FaithfulCopy and follows the submenu items, using a map from source menu to copy id so that each
 * menu is copied once. DeepCopyMenu and SubmenuForPaste build on it, and AssignPasted ends a paste
 * by pointing the target item at the chosen menu or dropping its submenu flag.
 */
#include "editor/core/MenuEditing.h"

#include "base/Utf8Text.h"
#include "editor/core/EditorState.h"

#include <map>

namespace kelmo::editor {

using namespace kelmo::menu;

namespace {

constexpr const char* NewCommandTitle = "Nowa komenda";

std::string FreshMenuId(const TMenuFile& file) {
    // Keeps at most MaxLabelLength characters of the id that NewMenuId proposes.
    return file.NewMenuId().substr(0, MaxLabelLength);
}

// A copy of a menu whose items, start and exit items keep their code pages; no item refers to a menu yet.
std::unique_ptr<TDosMenu> FaithfulCopy(const TDosMenu& source) {
    // The copy's list matches the source's one to one, so index i names the same item in both.
    auto copy = std::make_unique<TDosMenu>(source);
    for (std::size_t i = 0; i < copy->Count(); ++i) {
        // The plain item copy does not keep the code page (see ClipboardCopy), so it is set from
        // the source item.
        copy->Item(i).Command.CodePage = source.Item(i).Command.CodePage;
        // A copied pointer would still lead into the source's menus; copies stay unresolved until
        // the tree resolves them.
        copy->Item(i).SubMenu = nullptr;
    }
    // Both start and exit items are dereferenced, so the source must have both.
    copy->StartItem->Command.CodePage = source.StartItem->Command.CodePage;
    copy->ExitItem->Command.CodePage = source.ExitItem->Command.CodePage;
    return copy;
}

// Copies `source` (already known to be used) unless it is being copied; answers the copy's id.
std::string CopyMenuOnce(TMenuFile& file, const TDosMenu& source, std::map<const TDosMenu*, std::string>& copies) {
    // A menu already in the map answers its copy's id, even while that copy is still being filled
    // higher up the recursion. Example: MAIN opens A and A opens MAIN. MAIN is mapped to id1
    // before its items are walked, A is mapped to id2, and A's item then finds MAIN in the map and
    // gets id1, so the recursion ends.
    if (auto known = copies.find(&source); known != copies.end())
        return known->second;
    auto copy = FaithfulCopy(source);
    copy->Id = FreshMenuId(file);
    // Recorded before the items are walked, which is what ends a cycle.
    copies[&source] = copy->Id;
    // The id is read before `copy` is moved into the file, because the moved-from pointer is null
    // afterwards.
    const std::string id = copy->Id;
    TDosMenu& added = file.Add(id, std::move(copy));
    for (std::size_t i = 0; i < added.Count(); ++i) {
        TDosMenuItem& item = added.Item(i);
        // Non-submenu items, and items whose menu IsMenuUsed denies, keep their command text and
        // so still name the original menu.
        if (!(item.Command.Flags & cfSubMenu) || !file.IsMenuUsed(item.Command.Text()))
            continue;
        // When no menu has that id, the item keeps its text unchanged.
        if (const TDosMenu* nested = file.FindMenu(item.Command.Text()))
            item.Command.SetText(CopyMenuOnce(file, *nested, copies));
    }
    return id;
}

} // namespace

std::unique_ptr<TDosMenuItem> NewCommandItem(bool inButtonBar) {
    auto item = std::make_unique<TDosMenuItem>();
    if (inButtonBar) {
        item->Title = std::string("@F1@ ") + NewCommandTitle;
        item->Command.Flags = cfButton;
    } else {
        item->Title = NewCommandTitle;
        item->Command.Flags = cfLocal | cfPDir;
    }
    return item;
}

TDosMenu& AddNewMenu(TMenuFile& file) {
    auto created = std::make_unique<TDosMenu>();
    created->Title = "Nowe menu";
    created->Id = FreshMenuId(file);
    created->Add(NewCommandItem(false));
    // The id is taken before `created` is moved into Add.
    const std::string id = created->Id;
    return file.Add(id, std::move(created));
}

std::unique_ptr<TDosMenuItem> NewSubmenuItem(TDosMenu& opened) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = opened.Title;
    item->Command.Flags = cfSubMenu;
    item->Command.SetText(opened.Id);
    // Unlike the copies, this item is resolved at once to the menu it opens.
    item->SubMenu = &opened;
    return item;
}

std::size_t InsertPosition(const TDosMenu& target, const TDosMenuItem* anchor) {
    // IndexOfItem answers a negative index for an item outside the list. Such items, like a start
    // or exit item or an item of another menu, go to position 0, the same as a null anchor.
    const int index = anchor ? target.IndexOfItem(anchor) : -1;
    return index < 0 ? 0 : static_cast<std::size_t>(index);
}

TDosMenu* MenuHolding(TMenuFile& file, const TDosMenuItem* item) {
    if (!item)
        return nullptr;
    // The button bar is searched before the listed menus. Items are matched by address, not by
    // value.
    if (file.ButtonBar && file.ButtonBar->IndexOfItem(item) >= 0)
        return file.ButtonBar.get();
    for (std::size_t i = 0; i < file.Count(); ++i)
        if (file.Menu(i).IndexOfItem(item) >= 0)
            return &file.Menu(i);
    return nullptr;
}

std::unique_ptr<TDosMenuItem> ClipboardCopy(const TDosMenuItem& item) {
    auto copy = std::make_unique<TDosMenuItem>(item);
    // Set again because the item's copy constructor does not carry the code page.
    copy->Command.CodePage = item.Command.CodePage;
    return copy;
}

TDosMenu& DeepCopyMenu(TMenuFile& file, const TDosMenu& source) {
    std::map<const TDosMenu*, std::string> copies;
    // Each call uses a fresh map, so two calls make two separate copies. FindMenu looks up the
    // copy that was just added under its new id.
    return *file.FindMenu(CopyMenuOnce(file, source, copies));
}

TDosMenu* SubmenuForPaste(TMenuFile& file, const TDosMenuItem& clipboard) {
    if (!(clipboard.Command.Flags & cfSubMenu))
        return nullptr;
    TDosMenu* found = file.FindMenu(clipboard.Command.Text());
    if (!found)
        return nullptr;
    return file.IsMenuUsed(clipboard.Command.Text()) ? &DeepCopyMenu(file, *found) : found;
}

void AssignPasted(TDosMenuItem& target, const TDosMenuItem& clipboard, TDosMenu* submenu) {
    // AssignFrom may set SubMenu and the code page differently, so both are overwritten
    // afterwards.
    target.AssignFrom(clipboard);
    target.Command.CodePage = clipboard.Command.CodePage;
    target.SubMenu = submenu;
    if (submenu)
        target.Command.SetText(submenu->Id);
    else
        target.Command.Flags &= static_cast<std::uint16_t>(~cfSubMenu);
}

std::unique_ptr<TMenuFile> CopyMenuFile(const TMenuFile& source) {
    std::unique_ptr<TMenuFile> copy = TMenuFile::CreateEmpty();
    copy->HasHeader = source.HasHeader;
    copy->Header = source.Header;
    copy->Modified = source.Modified;
    if (source.ButtonBar)
        copy->ButtonBar = FaithfulCopy(*source.ButtonBar);
    *copy->UserLocks = *source.UserLocks;
    *copy->GroupLocks = *source.GroupLocks;
    // Menus are added in the source's order under the source's list strings, so menu 0 stays the
    // main menu.
    for (std::size_t i = 0; i < source.Count(); ++i)
        copy->Add(source.Strings(i), FaithfulCopy(source.Menu(i)));
    return copy;
}

void RenameMainMenu(TMenuFile& file) {
    // An empty file has no main menu and is left as it is.
    if (file.Count() == 0)
        return;
    // Both the list entry and the menu's own Id are set, so lookups by either one agree.
    file.SetStrings(0, "MAIN");
    file.Menu(0).Id = "MAIN";
}

bool RightsInMenuFileOnRead(int userSource, bool alwaysInFile) {
    // Only the bindery source can keep the rights out of the file. Every other source keeps them
    // in it.
    return userSource == SourceBindery ? alwaysInFile : true;
}

bool RightsInMenuFileOnSave(int userSource, bool alwaysInFile, const TMenuFileHeader& header) {
    // Example: with the bindery source and alwaysInFile false, a version-2 file whose Mode is
    // below hmScrambled answers true, while a scrambled version-2 file answers false.
    const bool plainV2 = header.Version == 2 && header.Mode < hmScrambled;
    return userSource == SourceBindery && !plainV2 ? alwaysInFile : true;
}

} // namespace kelmo::editor
