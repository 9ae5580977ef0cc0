/*
 * Builds and edits the menu file held in memory: either a default file with a main menu, a logout
 * item and a default button bar, or an empty one for a reader to fill. Menus live in an owned list
 * of named entries. Lookups by id compare without regard to case and walk only that list, since
 * the button bar is held apart. Label collection, submenu checks, item counts and joining another
 * file all walk the same list, and only some of them also visit the button bar. Rights are
 * answered by the user and group lock lists together.
 */
#include "menu/TMenuFile.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"

#include <string_view>
#include <unordered_set>

namespace kelmo::menu {

namespace {

// Only ASCII letters, digits and underscore pass, so a code page byte above 127, such as an
// accented letter, makes an id invalid.
bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The item has only a title and the command text "Logout"; callers add flags or a hot key as
// needed.
std::unique_ptr<TDosMenuItem> MakeLogoutItem(std::string title) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = std::move(title);
    item->Command.SetText("Logout");
    return item;
}

// Hot key value given to the logout button of the default button bar.
constexpr std::uint16_t F10 = 0x4400;

} // namespace

// The empty id and the button bar id pass before the length check. Any other id must have 1 to
// MaxLabelLength characters, each accepted by IsIdCharacter: "MAIN_2" passes, and "M-1" fails on
// '-'.
bool IsValidMenuId(std::string_view id) {
    if (id.empty() || id == ButtonBarId)
        return true;
    if (id.size() > MaxLabelLength)
        return false;
    for (char c : id)
        if (!IsIdCharacter(c))
            return false;
    return true;
}

// Both rights lists exist from construction, so JoinFile and IsLabelGranted can dereference them
// even on an empty file.
TMenuFile::TMenuFile(EmptyTag)
    : UserLocks(std::make_unique<TMenuLocks>()), GroupLocks(std::make_unique<TMenuLocks>()) {}

// Delegating first makes the lock lists exist before the SUPERVISOR right is added. The main menu
// is added before anything else, so it is entry 0.
TMenuFile::TMenuFile() : TMenuFile(EmptyTag{}) {
    UserLocks->AddAccess("*", "SUPERVISOR");
    auto main = std::make_unique<TDosMenu>();
    main->Id = "MAIN";
    // Menu strings are held in code page 1250, so the UTF-8 literal is converted.
    main->Title = base::Utf8ToCp1250("Menu Główne");
    main->Add(MakeLogoutItem("Koniec pracy"));
    Add(std::move(main));
    CreateDefaultButtonBar();
    HasHeader = true;
    Header = TMenuFileHeader::Make(hmPlain);
    Modified = true;
}

// The tag constructor is private, so std::make_unique cannot reach it and plain new is used.
std::unique_ptr<TMenuFile> TMenuFile::CreateEmpty() {
    return std::unique_ptr<TMenuFile>(new TMenuFile(EmptyTag{}));
}

// Any existing button bar is destroyed. The cfButton flag makes the writer store the item's
// HotKey.
void TMenuFile::CreateDefaultButtonBar() {
    auto bar = std::make_unique<TDosMenu>();
    bar->Id = ButtonBarId;
    bar->Title = " PRZYCISKI ";
    auto item = MakeLogoutItem("@F10@ Koniec");
    item->Command.Flags = cfButton;
    item->HotKey = F10;
    bar->Add(std::move(item));
    ButtonBar = std::move(bar);
}

TDosMenu& TMenuFile::Add(std::string name, std::unique_ptr<TDosMenu> menu) {
    return entries.Add(std::move(name), std::move(menu));
}

TDosMenu& TMenuFile::Add(std::unique_ptr<TDosMenu> menu) {
    // The title is copied into a local first, because the order in which call arguments are
    // evaluated is unspecified: the menu could be moved into the parameter before its Title was
    // read.
    std::string name = menu->Title;
    return Add(std::move(name), std::move(menu));
}

TDosMenu& TMenuFile::Insert(std::size_t index, std::string name, std::unique_ptr<TDosMenu> menu) {
    return entries.Insert(index, std::move(name), std::move(menu));
}

void TMenuFile::Delete(std::size_t index) {
    entries.Delete(index);
}

std::unique_ptr<TDosMenu> TMenuFile::Extract(std::size_t index) {
    return entries.Extract(index);
}

int TMenuFile::IndexOfMenu(const TDosMenu* menu) const {
    return entries.IndexOf(menu);
}

// Linear search in list order. Add does not check ids, so when two menus share an id, the earlier
// one is returned.
TDosMenu* TMenuFile::FindMenu(std::string_view id) {
    for (Entry& entry : entries)
        if (base::SameText(entry.Object->Id, id))
            return entry.Object.get();
    return nullptr;
}

const TDosMenu* TMenuFile::FindMenu(std::string_view id) const {
    for (const Entry& entry : entries)
        if (base::SameText(entry.Object->Id, id))
            return entry.Object.get();
    return nullptr;
}

// Counting starts at Count() + 1. With 3 menus and "M4" taken, the result is "M5". FindMenu
// ignores case, so an id "m4" also blocks "M4". The loop ends because only finitely many ids are
// taken.
std::string TMenuFile::NewMenuId() const {
    for (std::size_t number = entries.Count() + 1;; ++number) {
        std::string id = "M" + std::to_string(number);
        if (FindMenu(id) == nullptr)
            return id;
    }
}

void TMenuFile::GetLabels(TSortedStrings& strings) const {
    strings.Clear();
    // Thousands of items share a few dozen labels: a label seen before, byte for byte, is passed over by a
    // hash lookup instead of a search of the sorted list without regard to case. The first spelling of a label
    // still comes first to the list, so the list is the same.
    std::unordered_set<std::string_view> seen;
    auto collect = [&strings, &seen](const TDosMenu& menu) {
        for (std::size_t i = 0; i < menu.Count(); ++i) {
            const std::string& label = menu.Item(i).Label;
            if (!label.empty() && seen.insert(label).second)
                strings.Add(std::string_view(label));
        }
    };
    for (const Entry& entry : entries)
        collect(*entry.Object);
    if (ButtonBar)
        collect(*ButtonBar);
}

TSortedStrings TMenuFile::GetLabels() const {
    TSortedStrings strings;
    GetLabels(strings);
    return strings;
}

// Only listed menus are scanned. A button bar item that opens a submenu does not make that menu
// count as used.
bool TMenuFile::IsMenuUsed(std::string_view id) const {
    for (const Entry& entry : entries) {
        const TDosMenu& menu = *entry.Object;
        for (std::size_t i = 0; i < menu.Count(); ++i) {
            const TCommand& command = menu.Item(i).Command;
            if ((command.Flags & cfSubMenu) != 0 && base::SameText(command.Text(), id))
                return true;
        }
    }
    return false;
}

// Rights lists are merged before the menus. A menu whose id matches one here (case ignored) has
// its items merged; any other menu is copied under the other file's entry name.
void TMenuFile::JoinFile(const TMenuFile& other) {
    UserLocks->Join(*other.UserLocks);
    GroupLocks->Join(*other.GroupLocks);
    // By index over the count taken first, so that joining a file to itself is safe.
    const std::size_t count = other.entries.Count();
    // Menus appended by Add land past count, so the loop does not visit them again.
    for (std::size_t i = 0; i < count; ++i) {
        const TDosMenu& menu = *other.entries[i].Object;
        if (TDosMenu* existing = FindMenu(menu.Id))
            existing->MergeItems(menu);
        else
            Add(other.entries[i].Name, std::make_unique<TDosMenu>(menu));
    }
    // If this file has no button bar, the other file's bar is not copied.
    if (ButtonBar && other.ButtonBar)
        ButtonBar->MergeItems(*other.ButtonBar);
}

// A label is granted when either the user list or the group list allows it.
bool TMenuFile::IsLabelGranted(std::string_view label) const {
    return UserLocks->IsAccessible(label) || GroupLocks->IsAccessible(label);
}

// Start and exit items are members apart from the counted items, so they are not included.
std::size_t TMenuFile::ItemCount() const {
    std::size_t count = 0;
    for (const Entry& entry : entries)
        count += entry.Object->Count();
    return count;
}

} // namespace kelmo::menu
