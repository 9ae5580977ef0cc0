// The history's record of a change and the search of menus, without widgets.
#include "editor/core/MenuChange.h"
#include "editor/core/MenuEditing.h"
#include "editor/core/MenuSearch.h"

#include "base/Utf8Text.h"
#include "menu/TMenuFile.h"

#include <functional>
#include <gtest/gtest.h>

namespace kelmo::editor {
namespace {

using namespace kelmo::menu;

// Converts a UTF-8 literal to CP1250 bytes, so the Polish titles written in the source reach the
// menu model and the search queries in the same encoding.
std::string Cp(const char* utf8) {
    return base::Utf8ToCp1250(utf8);
}

// Builds an owned item with a title and command text; the caller hands the pointer on to Add,
// Insert or the clipboard slot.
std::unique_ptr<TDosMenuItem> Item(const char* title, const char* text) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = Cp(title);
    item->Command.SetText(Cp(text));
    return item;
}

// Each call builds a new, independent file: the main menu at index 0 with two items, and one user
// right, ADMIN for JAN. Two calls give equal content in separate objects, so one can be edited
// while the other stays the reference.
std::unique_ptr<TMenuFile> Sample() {
    auto file = std::make_unique<TMenuFile>();
    file->Menu(0).Add(Item("Edytor", "EDIT.COM"));
    file->Menu(0).Add(Item("Księgowość", "FK.EXE"));
    file->UserLocks->AddAccess("ADMIN", "JAN");
    return file;
}

// Everything a change may touch, to compare a file before and after.
bool SameFile(const TMenuFile& a, const TMenuFile& b) {
    // Checks the menu count and both lock tables first, then each menu's string and content by
    // index, and finally the button bar; it returns false at the first difference.
    if (a.Count() != b.Count() || !(*a.UserLocks == *b.UserLocks) || !(*a.GroupLocks == *b.GroupLocks))
        return false;
    for (std::size_t i = 0; i < a.Count(); ++i)
        if (a.Strings(i) != b.Strings(i) || !a.Menu(i).SameContent(b.Menu(i)))
            return false;
    return a.ButtonBar->SameContent(*b.ButtonBar);
}

// Each case edits a fresh sample and records the edit in a MenuChange. Undo must then give back a
// file equal to an untouched sample, and Redo a file equal to a copy taken right after the edit,
// with the clipboard slot following both ways.
TEST(MenuChange, EachKindOfStepIsUndoneAndRedoneOnTheSameObjects) {
    struct Case {
        const char* what;
        std::function<void(TMenuFile&, MenuChange&)> edit;
    };
    // Only the clipboard case writes this slot; it is reset before each case so no earlier item is
    // left in it.
    std::unique_ptr<TDosMenuItem> slot;
    const std::vector<Case> cases = {
        {"fields",
         [](TMenuFile& f, MenuChange& c) {
             // The item and its menu are captured before they are modified; FieldsEdited then
             // compares them with what they hold afterwards.
             FieldSnapshot before;
             before.Add(&f.Menu(0).Item(0));
             before.Add(&f.Menu(0));
             f.Menu(0).Item(0).Command.SetText("VI.EXE");
             f.Menu(0).Item(0).Label = "ADMIN";
             f.Menu(0).Title = "Inny";
             c.FieldsEdited(before);
         }},
        {"insert",
         [](TMenuFile& f, MenuChange& c) {
             // Inserts between the two sample items; the returned reference is the object the
             // change must take out on Undo and put back on Redo.
             TDosMenuItem& added = f.Menu(0).Insert(1, "Nowa", Item("Nowa", "NOWA.EXE"));
             c.ItemInserted(f.Menu(0), added);
         }},
        {"remove", [](TMenuFile& f, MenuChange& c) { c.ItemRemoved(f.Menu(0), 0, f.Menu(0).Extract(0)); }},
        {"menus appended",
         [](TMenuFile& f, MenuChange& c) {
             // The count is taken before adding, so MenusAppended can tell that the last two menus
             // are the new ones.
             const std::size_t count = f.Count();
             AddNewMenu(f);
             AddNewMenu(f);
             c.MenusAppended(f, count);
         }},
        {"rights",
         [](TMenuFile& f, MenuChange& c) {
             // Copies of both lock tables taken before the edit; RightsEdited gets these old
             // values and reads the new ones from the file.
             const TMenuLocks users = *f.UserLocks;
             const TMenuLocks groups = *f.GroupLocks;
             f.UserLocks->DelAccess("ADMIN", "JAN", true);
             f.GroupLocks->AddAccess("ADMIN", "STAFF");
             c.RightsEdited(f, users, groups);
         }},
        {"clipboard",
         [&slot](TMenuFile&, MenuChange& c) {
             // The slot goes from empty to holding an item; Undo must leave it empty again.
             slot = Item("Schowek", "X");
             c.SlotChanged(slot, nullptr);
         }},
    };
    for (const Case& c : cases) {
        slot.reset();
        auto file = Sample();
        auto before = Sample();
        MenuChange change;
        c.edit(*file, change);
        // A change with no steps would let Undo and Redo pass without doing anything, so each case
        // must record something first.
        ASSERT_FALSE(change.Empty()) << c.what;
        // The address of the first item after the edit, or null if the menu is empty; after Redo
        // the same address proves the object itself came back.
        const TDosMenuItem* first = file->Menu(0).Count() > 0 ? &file->Menu(0).Item(0) : nullptr;
        // A deep copy of the edited state, used as the reference for Redo.
        auto after = CopyMenuFile(*file);
        const TDosMenuItem* clipboard = slot.get();
        change.Undo(*file);
        EXPECT_TRUE(SameFile(*file, *before)) << c.what;
        EXPECT_EQ(slot, nullptr) << c.what;
        change.Redo(*file);
        EXPECT_TRUE(SameFile(*file, *after)) << c.what;
        EXPECT_EQ(slot.get(), clipboard) << c.what;
        // The same objects, not copies: steps recorded later still name them.
        EXPECT_EQ(file->Menu(0).Count() > 0 ? &file->Menu(0).Item(0) : nullptr, first) << c.what;
    }
}

// Recording edits that changed nothing, a snapshot left as it was and rights passed at their
// current values, must keep the change empty.
TEST(MenuChange, AChangeThatChangedNothingIsEmpty) {
    auto file = Sample();
    FieldSnapshot before;
    before.Add(&file->Menu(0).Item(0));
    MenuChange change;
    change.FieldsEdited(before);
    change.RightsEdited(*file, *file->UserLocks, *file->GroupLocks);
    EXPECT_TRUE(change.Empty());
}

// Three typed changes appended to one; Undo goes back past all of them to the empty label, and
// Redo returns to "ADM".
TEST(MenuChange, StepsOfLaterChangesAppendAndUndoTogether) {
    auto file = Sample();
    TDosMenuItem& item = file->Menu(0).Item(0);
    MenuChange first;
    for (const char* label : {"A", "AD", "ADM"}) {
        FieldSnapshot before;
        before.Add(&item);
        item.Label = label;
        MenuChange typed;
        typed.FieldsEdited(before);
        first.Append(typed);
    }
    first.Undo(*file);
    EXPECT_EQ(item.Label, "");
    first.Redo(*file);
    EXPECT_EQ(item.Label, "ADM");
}

// The copy must also carry what SameFile does not compare: the code pages of an item and of the
// start item, HasHeader and the header itself.
TEST(MenuFileCopy, EqualsTheOriginalInEveryStoredField) {
    auto file = Sample();
    file->Menu(0).Item(1).Command.CodePage = cpLatin2;
    file->Menu(0).StartItem->Command.CodePage = cpMazovia;
    file->HasHeader = false;
    file->Header.Mode = hmScrambled;
    auto copy = CopyMenuFile(*file);
    EXPECT_TRUE(SameFile(*file, *copy));
    EXPECT_EQ(copy->Menu(0).Item(1).Command.CodePage, cpLatin2);
    EXPECT_EQ(copy->Menu(0).StartItem->Command.CodePage, cpMazovia);
    EXPECT_FALSE(copy->HasHeader);
    EXPECT_EQ(copy->Header, file->Header);
    // Different addresses for the menus prove the copy is deep.
    EXPECT_NE(&copy->Menu(0), &file->Menu(0));
}

// One item is searched with each option combination. "zarzadzanie" matches only with diacritics
// ignored; "DYSKAMI" fails with case kept, since the title spells it in lower case; an empty query
// finds nothing.
TEST(MenuSearch, FindsTitlesCommandsLabelsAndFoldersWithTheChosenFolding) {
    TDosMenuItem item;
    item.Title = Cp("Zarządzanie dyskami");
    item.Command.SetText("DYSKI.BAT /Q");
    item.Label = "ADMIN";
    item.Command.SetWorkDir("F:\\NARZ");
    struct Case {
        const char* text;
        bool ignoreCase;
        bool ignoreDiacritics;
        bool found;
    };
    for (const Case& c :
         {Case{"dysk", true, false, true}, Case{"dysk", false, false, true}, Case{"DYSKAMI", false, false, false},
          Case{"zarzadzanie", true, true, true}, Case{"zarzadzanie", true, false, false},
          Case{"ZARZĄDZANIE", true, false, true}, Case{"admin", true, false, true}, Case{"f:\\narz", true, false, true},
          Case{"/q", true, false, true}, Case{"Zarządzanie", false, true, true}, Case{"brak", true, true, false},
          Case{"", true, true, false}}) {
        const MenuMatcher matcher(SearchQuery{Cp(c.text), c.ignoreCase, c.ignoreDiacritics});
        EXPECT_EQ(matcher.Matches(item), c.found)
            << c.text << " case " << c.ignoreCase << " marks " << c.ignoreDiacritics;
    }
    TDosMenu menu;
    menu.Title = Cp("Narzędzia systemowe");
    EXPECT_TRUE(MenuMatcher(SearchQuery{"narzedzia", true, true}).Matches(menu));
    // With both options on, folding raises case and drops the diacritics, giving "LODZ ZOLC".
    EXPECT_EQ(FoldForSearch(Cp("Łódź żółć"), SearchQuery{"", true, true}), "LODZ ZOLC");
}

} // namespace
} // namespace kelmo::editor
