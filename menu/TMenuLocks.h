#pragma once
// A rights list: object names (users or groups), each with the sorted right labels it holds.

#include "menu/MenuOptions.h"
#include "menu/TSortedStrings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::menu {

class TEncStream;
class TMenuFile;

// An object of a stored rights list holds at most this many labels; the count record is 16 bits wide.
inline constexpr std::int16_t MaxObjectLabels = 1000;
inline constexpr std::int16_t MaxRightsObjects = 32767;

class TMenuLocks {
public:
    // An empty list.
    TMenuLocks() = default;
    // Reads one rights list record; reports progress. A bad record throws EMenuError("Błędny plik praw").
    explicit TMenuLocks(TEncStream& stream, const TProgressProc& progress = {});

    TMenuLocks(const TMenuLocks& other);
    TMenuLocks& operator=(const TMenuLocks& other);
    TMenuLocks(TMenuLocks&&) noexcept = default;
    TMenuLocks& operator=(TMenuLocks&&) noexcept = default;
    ~TMenuLocks() = default;

    // Writes one rights list record.
    void Store(TEncStream& stream) const;

    // Set by every change through AddAccess, DelAccess, SetRights and SetObjectLocks; the owner clears it.
    bool Modified = false;

    void AddAccess(std::string_view label, std::string_view name);
    // An object left without labels is dropped when the rights live in the menu file (dropEmptyObject);
    // rights kept elsewhere keep it, so that its store learns it holds nothing now.
    void DelAccess(std::string_view label, std::string_view name, bool dropEmptyObject);
    // Names of all objects holding the label; the caller owns the list.
    std::unique_ptr<TSortedStrings> GetRights(std::string_view label) const;
    // Afterwards exactly the listed objects hold the label.
    void SetRights(std::string_view label, const std::vector<std::string>& names);
    bool IsAccessible(std::string_view label) const;
    // The object's label list itself, or nullptr.
    TSortedStrings* GetObjectLocks(std::string_view name);
    const TSortedStrings* GetObjectLocks(std::string_view name) const;
    // The object's labels become the given list, which this rights list takes over.
    void SetObjectLocks(std::string_view name, std::unique_ptr<TSortedStrings> labels);
    // Removes from every object the labels that are not in use.
    void Optimize(const TSortedStrings& used, const TProgressProc& progress = {});
    // Adds the other's objects that are not here yet.
    void Join(const TMenuLocks& other);

    // The list itself: objects sorted by name without regard to case.
    std::size_t Count() const { return entries.size(); }
    const std::string& Names(std::size_t index) const { return entries[index].Name; }
    const TSortedStrings& Locks(std::size_t index) const { return *entries[index].Labels; }
    TSortedStrings& Locks(std::size_t index) { return *entries[index].Labels; }
    // Index of the object without regard to case, or -1.
    int IndexOf(std::string_view name) const;
    void Delete(std::size_t index);
    void Clear() { entries.clear(); }

    bool operator==(const TMenuLocks& other) const;

private:
    struct Entry {
        std::string Name;
        std::unique_ptr<TSortedStrings> Labels;
    };
    // Index of name, else of its upper-case form, else -1.
    int FindObject(std::string_view name) const;
    // Inserts in order; returns the index of the entry (the existing one when the name is there).
    std::size_t Insert(std::string_view name, std::unique_ptr<TSortedStrings> labels, bool* inserted = nullptr);
    std::size_t LowerBound(std::string_view name) const;
    static std::vector<Entry> InListOrder(std::vector<Entry> read);

    std::vector<Entry> entries;
};

// The text rights file that goes with a text menu (lines ending in CR LF, no conversion).
// Writes both lists of the file (complete or not at all); file system errors throw.
void WriteRightsText(const TMenuFile& file, const std::string& fileName);
// Adds the contents of a text rights file to both lists; file system errors throw, as do anything but a regular
// file and a file larger than MaxRightsTextBytes.
void ReadRightsText(TMenuFile& file, const std::string& fileName, const TProgressProc& progress = {});
// The same over the file's content.
void ReadRightsTextContent(TMenuFile& file, std::string_view content, const TProgressProc& progress = {});

} // namespace kelmo::menu
