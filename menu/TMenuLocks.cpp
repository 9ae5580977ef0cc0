/*
 * Keeps a rights list as a vector of name and label-list entries, sorted by CompareText, so
 * lookups binary-search through LowerBound and Insert keeps the order. The stream constructor
 * reads one record: three counts, then for each entry a tag, a count record, the labels, an end
 * byte and the name. It checks the counts and a cut-off stream, then brings the entries into list
 * order with InListOrder. Store writes the same layout, last entry first. AddAccess, DelAccess,
 * SetRights and SetObjectLocks set Modified. Each entry owns its label list through a unique_ptr,
 * so a copy duplicates every list.
 */
#include "menu/TMenuLocks.h"

#include "base/Cp1250Text.h"
#include "menu/MenuError.h"
#include "menu/MenuOptions.h"
#include "menu/TEncStream.h"

#include <algorithm>

namespace kelmo::menu {

namespace {

// Limits of one entry's count record; a record beyond them is not a rights list.
constexpr std::int16_t MaxCountTail = 100;
// Written as the third value of every count record; on reading, a third value above MaxCountTail
// rejects the record.
constexpr std::int16_t CollectionDelta = 10;
// Written before each entry; the reader skips the tag without checking it.
constexpr std::uint16_t EntryTag = 1;
// An entry's fewest bytes: tag, count record, end byte and the length byte of an empty name.
constexpr std::size_t MinEntryBytes = 2 + 6 + 1 + 1;

// Clamped at zero, so a position past the end gives 0 rather than a wrapped huge size.
std::size_t RemainingBytes(const TEncStream& stream) {
    const std::int64_t remaining = stream.Size() - stream.Position();
    return remaining > 0 ? static_cast<std::size_t>(remaining) : 0;
}

[[noreturn]] void BadRights() {
    throw EMenuError(BadRightsFileText);
}

} // namespace

// Each list is copied, never shared. Every entry added in this file gets a non-null list, and the
// copy dereferences it.
TMenuLocks::TMenuLocks(const TMenuLocks& other) {
    entries.reserve(other.entries.size());
    for (const Entry& entry : other.entries)
        entries.push_back({entry.Name, std::make_unique<TSortedStrings>(*entry.Labels)});
}

TMenuLocks& TMenuLocks::operator=(const TMenuLocks& other) {
    if (this != &other) {
        // The copy is made before *this is touched, so a copy that throws leaves this list as it
        // was.
        TMenuLocks copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TMenuLocks::TMenuLocks(TEncStream& stream, const TProgressProc& progress) {
    std::int16_t objectCount = 0;
    std::int16_t ignored = 0;
    // Only the first of the three counts is used, as the number of entries. A negative count
    // reserves nothing and reads no entries.
    stream.ReadCounts(objectCount, ignored, ignored);
    std::vector<Entry> read;
    // The count is the file's word: no more room than the rest of the file can hold entries.
    read.reserve(std::min(static_cast<std::size_t>(std::max<std::int16_t>(objectCount, 0)),
                          RemainingBytes(stream) / MinEntryBytes));
    // Each entry becomes an entry of this list; progress is reported after each one.
    for (std::int16_t i = 0; i < objectCount; ++i) {
        stream.ReadU16(); // entry tag
        std::int16_t labelCount = 0;
        std::int16_t second = 0;
        std::int16_t third = 0;
        stream.ReadCounts(labelCount, second, third);
        // Any of the three counts beyond its limit rejects the whole list. A negative label count
        // passes and reads no labels.
        if (labelCount > MaxObjectLabels || second > MaxObjectLabels || third > MaxCountTail)
            BadRights();
        auto labels = std::make_unique<TSortedStrings>();
        if (labelCount > 0)
            labels->Reserve(std::min(static_cast<std::size_t>(labelCount), RemainingBytes(stream)));
        for (std::int16_t l = 0; l < labelCount; ++l)
            labels->Add(stream.ReadStrConv());
        stream.ReadU8(); // end byte
        std::string name = stream.ReadStrConv();
        // A cut-off record would otherwise read as many empty entries as its count claims.
        if (stream.Truncated())
            BadRights();
        read.push_back({std::move(name), std::move(labels)});
        ReportProgress(progress, Percent(stream.Position(), stream.Size()));
    }
    // The record ends with one more end byte after the last entry.
    stream.ReadU8(); // end byte
    // The entries go through InListOrder before they are stored, which drops names equal without
    // regard to case.
    entries = InListOrder(std::move(read));
}

// The entries of a record in the list's order. Of names equal without regard to case the first read is kept,
// as adding them one by one would keep it. The writer stores the list from its last object to its first, so
// a record is usually reversed in one pass; any other order is sorted once.
std::vector<TMenuLocks::Entry> TMenuLocks::InListOrder(std::vector<Entry> read) {
    // Whether every adjacent pair satisfies before. An empty or one-entry list passes, and the
    // reverse below leaves it unchanged.
    auto strictly = [&read](auto before) {
        for (std::size_t i = 1; i < read.size(); ++i)
            if (!before(base::CompareText(read[i - 1].Name, read[i].Name)))
                return false;
        return true;
    };
    if (strictly([](int order) { return order > 0; })) {
        std::reverse(read.begin(), read.end());
        return read;
    }
    if (strictly([](int order) { return order < 0; }))
        return read;
    // Example: "b", "A", "B" is in neither order. The stable sort gives "A", "b", "B", with "b"
    // before "B" because it was read first. unique then drops "B".
    std::stable_sort(read.begin(), read.end(),
                     [](const Entry& a, const Entry& b) { return base::CompareText(a.Name, b.Name) < 0; });
    read.erase(std::unique(read.begin(), read.end(),
                           [](const Entry& a, const Entry& b) { return base::CompareText(a.Name, b.Name) == 0; }),
               read.end());
    return read;
}

void TMenuLocks::Store(TEncStream& stream) const {
    // The entry count is written twice, followed by CollectionDelta, in the same three-value
    // layout the reader takes apart.
    const auto count = static_cast<std::int16_t>(entries.size());
    stream.WriteCounts(count, count, CollectionDelta);
    // Last entry first, the reverse of list order, which is the order InListOrder turns back with
    // one reverse.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        stream.WriteU16(EntryTag);
        const auto labelCount = static_cast<std::int16_t>(entry->Labels->Count());
        stream.WriteCounts(labelCount, labelCount, CollectionDelta);
        for (const std::string& label : *entry->Labels)
            stream.WriteStrConv(label);
        stream.WriteU8(0);
        stream.WriteStrConv(entry->Name);
    }
    stream.WriteU8(0);
}

// First index whose name is not less than name under CompareText; equals Count() when every name
// is less.
std::size_t TMenuLocks::LowerBound(std::string_view name) const {
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), name, [](const Entry& entry, std::string_view key) {
            return base::CompareText(entry.Name, key) < 0;
        });
    return static_cast<std::size_t>(it - entries.begin());
}

int TMenuLocks::IndexOf(std::string_view name) const {
    const std::size_t index = LowerBound(name);
    if (index < entries.size() && base::CompareText(entries[index].Name, name) == 0)
        return static_cast<int>(index);
    return -1;
}

int TMenuLocks::FindObject(std::string_view name) const {
    const int index = IndexOf(name);
    // When the name is not found as given, its upper-case form is tried once more.
    return index >= 0 ? index : IndexOf(base::UpperCase(name));
}

std::size_t TMenuLocks::Insert(std::string_view name, std::unique_ptr<TSortedStrings> labels, bool* inserted) {
    const std::size_t index = LowerBound(name);
    // An existing entry is kept as it is; the labels passed in are then dropped with the
    // unique_ptr.
    const bool present = index < entries.size() && base::CompareText(entries[index].Name, name) == 0;
    if (inserted != nullptr)
        *inserted = !present;
    if (!present) {
        if (!labels)
            labels = std::make_unique<TSortedStrings>();
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index),
                       Entry{std::string(name), std::move(labels)});
    }
    return index;
}

void TMenuLocks::Delete(std::size_t index) {
    // The index is not checked here.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void TMenuLocks::AddAccess(std::string_view label, std::string_view name) {
    // Modified is set before the lookup, so even a call that adds an already present label sets
    // it.
    Modified = true;
    int index = FindObject(name);
    // A missing object is created with an empty list, so the label always lands on some entry.
    if (index < 0)
        index = static_cast<int>(Insert(name, std::make_unique<TSortedStrings>()));
    entries[static_cast<std::size_t>(index)].Labels->Add(label);
}

void TMenuLocks::DelAccess(std::string_view label, std::string_view name, bool dropEmptyObject) {
    // Modified is set even when the name is not found and nothing changes.
    Modified = true;
    const int index = FindObject(name);
    if (index < 0)
        return;
    TSortedStrings& labels = *entries[static_cast<std::size_t>(index)].Labels;
    // Removal is tried with the label as given, then with its upper-case form.
    if (!labels.Remove(label))
        labels.Remove(base::UpperCase(label));
    if (labels.Empty() && dropEmptyObject)
        Delete(static_cast<std::size_t>(index));
}

std::unique_ptr<TSortedStrings> TMenuLocks::GetRights(std::string_view label) const {
    auto names = std::make_unique<TSortedStrings>();
    // Entries are visited in list order, so every name goes to the end of names and each Add costs
    // one comparison.
    for (const Entry& entry : entries)
        if (entry.Labels->Contains(label))
            names->Add(entry.Name);
    return names;
}

void TMenuLocks::SetRights(std::string_view label, const std::vector<std::string>& names) {
    Modified = true;
    const std::string kept(label); // label may point into a list that changes below
    for (Entry& entry : entries)
        entry.Labels->Remove(kept);
    for (const std::string& name : names)
        AddAccess(kept, name);
}

bool TMenuLocks::IsAccessible(std::string_view label) const {
    // An empty list gives false.
    return std::any_of(entries.begin(), entries.end(),
                       [label](const Entry& entry) { return entry.Labels->Contains(label); });
}

TSortedStrings* TMenuLocks::GetObjectLocks(std::string_view name) {
    // IndexOf alone is used here, with no upper-case retry as FindObject makes. The pointer stays
    // valid until the entry is replaced or deleted.
    const int index = IndexOf(name);
    return index < 0 ? nullptr : entries[static_cast<std::size_t>(index)].Labels.get();
}

const TSortedStrings* TMenuLocks::GetObjectLocks(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : entries[static_cast<std::size_t>(index)].Labels.get();
}

void TMenuLocks::SetObjectLocks(std::string_view name, std::unique_ptr<TSortedStrings> labels) {
    Modified = true;
    if (!labels)
        labels = std::make_unique<TSortedStrings>();
    const int index = IndexOf(name);
    if (index >= 0)
        entries[static_cast<std::size_t>(index)].Labels = std::move(labels);
    else
        Insert(name, std::move(labels));
}

void TMenuLocks::Optimize(const TSortedStrings& used, const TProgressProc& progress) {
    ReportProgress(progress, 0, "Optymalizacja etykiet");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TSortedStrings& labels = *entries[i].Labels;
        // Labels are walked from the last one to the first, so Delete never shifts an index still
        // to be visited.
        for (std::size_t l = labels.Count(); l-- > 0;)
            if (!used.Contains(labels[l]))
                labels.Delete(l);
        ReportProgress(progress, Percent(static_cast<std::int64_t>(i), static_cast<std::int64_t>(entries.size())));
    }
}

void TMenuLocks::Join(const TMenuLocks& other) {
    // A list joined with itself is left unchanged; otherwise Insert would grow the same vector the
    // loop walks.
    if (&other == this)
        return;
    for (const Entry& entry : other.entries)
        if (entry.Labels)
            Insert(entry.Name, std::make_unique<TSortedStrings>(*entry.Labels));
}

bool TMenuLocks::operator==(const TMenuLocks& other) const {
    return std::equal(entries.begin(), entries.end(), other.entries.begin(), other.entries.end(),
                      [](const Entry& a, const Entry& b) { return a.Name == b.Name && *a.Labels == *b.Labels; });
}

} // namespace kelmo::menu
