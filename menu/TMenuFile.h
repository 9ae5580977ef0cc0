#pragma once
// A whole menu file: the menus (entry 0 is the main menu), the button bar, the rights of users and
// groups and the header it was read with. Loads from and saves to the binary menu file.

#include "menu/HotKeys.h"
#include "menu/MenuCodePages.h"
#include "menu/MenuError.h"
#include "menu/MenuOptions.h"
#include "menu/TCommand.h"
#include "menu/TDosMenu.h"
#include "menu/TDosMenuItem.h"
#include "menu/TEncStream.h"
#include "menu/TMenuFileHeader.h"
#include "menu/TMenuLocks.h"
#include "menu/TOwnedList.h"
#include "menu/TSortedStrings.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::menu {

// A menu record holds at most this many items.
inline constexpr std::int16_t MaxMenuItems = 200;

// True for "", "@" and ids of up to 12 ASCII letters, digits and underscores.
bool IsValidMenuId(std::string_view id);

class TMenuFile {
public:
    // A new default file: the main menu "MAIN" with "Koniec pracy", the default button bar, SUPERVISOR
    // holding "*", a plain header; Modified is true.
    TMenuFile();
    // A file with no menus, no button bar, empty rights lists and a plain header, for readers that fill it.
    static std::unique_ptr<TMenuFile> CreateEmpty();
    TMenuFile(const TMenuFile&) = delete;
    TMenuFile& operator=(const TMenuFile&) = delete;
    ~TMenuFile() = default;

    // Reads a binary menu file. Throws EMenuError with the user's text, or std::system_error when the file
    // cannot be read, is not a regular file or is larger than MaxMenuFileBytes; nothing is built then. Restores
    // ScrambleEnabled and reports 100 % on every path.
    static std::unique_ptr<TMenuFile> Load(const std::string& fileName, const LoadOptions& options = {});
    // The same over a stream (the bytes of a file in memory). The stream's limits are set to the menu's.
    static std::unique_ptr<TMenuFile> Load(TEncStream& stream, const LoadOptions& options = {});

    // Writes a binary menu file: the new content is written next to the old file, the old file takes its ".BAK"
    // name (replacing an older backup) and the new one is renamed over it (base::CommitKeepingBackup), so a failed
    // save leaves the old file (a backup that cannot be made stops the save). Throws on failure; Modified stays as
    // it was then. A save clears Modified and the rights lists' Modified.
    void Save(const std::string& fileName, const SaveOptions& options);
    // Writes the content into a stream (its limits are set to the menu's).
    void Save(TEncStream& stream, const SaveOptions& options);

    // Whether a rights list changed since it was read or last saved.
    bool RightsModified() const;
    // The file and its rights lists are as saved: Modified and the lists' Modified are cleared.
    void MarkSaved();

    bool HasHeader = true;
    TMenuFileHeader Header = TMenuFileHeader::Make(hmPlain);
    std::unique_ptr<TDosMenu> ButtonBar; // id "@"; never in the menu list
    std::unique_ptr<TMenuLocks> UserLocks;
    std::unique_ptr<TMenuLocks> GroupLocks;
    bool Modified = true;
    // Whether the binary file it was loaded from held a rights section (read into UserLocks and GroupLocks).
    bool LoadedWithRights = false;

    // The menu list.
    std::size_t Count() const { return entries.Count(); }
    const std::string& Strings(std::size_t index) const { return entries[index].Name; }
    void SetStrings(std::size_t index, std::string name) { entries[index].Name = std::move(name); }
    TDosMenu& Menu(std::size_t index) { return *entries[index].Object; }
    const TDosMenu& Menu(std::size_t index) const { return *entries[index].Object; }
    TDosMenu& Add(std::string name, std::unique_ptr<TDosMenu> menu);
    // Adds under the menu's title.
    TDosMenu& Add(std::unique_ptr<TDosMenu> menu);
    TDosMenu& Insert(std::size_t index, std::string name, std::unique_ptr<TDosMenu> menu);
    void Delete(std::size_t index);
    std::unique_ptr<TDosMenu> Extract(std::size_t index);
    // Index of the entry holding this very menu, or -1.
    int IndexOfMenu(const TDosMenu* menu) const;

    // The menu of the list whose Id equals id without regard to case (not the button bar), or nullptr.
    TDosMenu* FindMenu(std::string_view id);
    const TDosMenu* FindMenu(std::string_view id) const;
    // "M" and the first free number from Count() + 1 on.
    std::string NewMenuId() const;
    // Sorted non-empty labels of the items of all menus and of the button bar (not start or exit items).
    void GetLabels(TSortedStrings& strings) const;
    TSortedStrings GetLabels() const;
    // Whether an item of a listed menu opens the menu id (cfSubMenu, Text equal without regard to case).
    bool IsMenuUsed(std::string_view id) const;
    // Merges another file into this one: rights lists, menus by id, button bar.
    void JoinFile(const TMenuFile& other);
    bool IsLabelGranted(std::string_view label) const;
    // Items of the listed menus (not the button bar, not start or exit items).
    std::size_t ItemCount() const;

    // Replaces the button bar by the default one ("@F10@ Koniec", Logout, F10).
    void CreateDefaultButtonBar();

private:
    using Entry = TOwnedList<TDosMenu>::Entry;
    struct EmptyTag {};
    explicit TMenuFile(EmptyTag);
    void Serialize(TEncStream& stream, const SaveOptions& options);

    TOwnedList<TDosMenu> entries;
    // Bytes of the file as last read or saved.
    std::size_t sizeHint = 0;
};

} // namespace kelmo::menu
