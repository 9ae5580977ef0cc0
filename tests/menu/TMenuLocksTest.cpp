/*
 * Tests TMenuLocks, a list of object names kept in name order without regard to case, where each
 * object holds a sorted list of labels. The tests cover editing with AddAccess, DelAccess,
 * SetRights and SetObjectLocks, and the effect of each change on the Modified flag. They also
 * cover Optimize and Join, the binary record written by Store and read by the stream constructor,
 * and the text form that WriteRightsText and ReadRightsText use for a menu file's user and group
 * lists. The binary cases include count limits and cut-off, duplicate or unordered records.
 * Hand-built records switch ScrambleEnabled off so that counts and strings can be laid down field
 * by field.
 */
#include "menu/TMenuLocks.h"
#include "menu/MenuError.h"
#include "menu/MenuOptions.h"
#include "menu/TEncStream.h"
#include "menu/TMenuFile.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <system_error>
#include <vector>

using namespace kelmo::menu;
using namespace kelmo::menu::test;

namespace {

std::vector<std::string> Labels(const TMenuLocks& locks, std::string_view name) {
    // GetObjectLocks gives null for an unknown object. The helper turns that into an empty vector,
    // so a missing entry and an empty one look alike in the expectations.
    const TSortedStrings* labels = locks.GetObjectLocks(name);
    return labels ? labels->Items() : std::vector<std::string>{};
}

std::vector<std::string> Names(const TMenuLocks& locks) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < locks.Count(); ++i)
        names.push_back(locks.Names(i));
    return names;
}

class TMenuLocksTest : public ::testing::Test {
protected:
    MenuGlobalsGuard globals;
    TMenuLocks locks;
};

} // namespace

TEST_F(TMenuLocksTest, AddAccessFindsAnExistingObjectWhateverItsCase) {
    // AddAccess takes the label first and the object second. The object is matched without regard
    // to case and keeps its first spelling, and an existing label is not added twice.
    locks.AddAccess("*", "SUPERVISOR");
    locks.AddAccess("ADMIN", "supervisor");
    locks.AddAccess("ADMIN", "Supervisor");
    ASSERT_EQ(locks.Count(), 1u);
    EXPECT_EQ(locks.Names(0), "SUPERVISOR");
    EXPECT_EQ(Labels(locks, "SUPERVISOR"), (std::vector<std::string>{"*", "ADMIN"}));
}

TEST_F(TMenuLocksTest, ObjectsAndLabelsStaySortedWithoutRegardToCase) {
    for (const std::string& name : std::vector<std::string>{"zenon", "Adam", W("Łucja"), "lech", "BOB"})
        locks.AddAccess("L", name);
    // The expected order places W("Łucja") after "lech" and before "zenon".
    EXPECT_EQ(Names(locks), (std::vector<std::string>{"Adam", "BOB", "lech", W("Łucja"), "zenon"}));
    locks.AddAccess("b", "Adam");
    locks.AddAccess("A", "Adam");
    locks.AddAccess("a", "Adam");
    // "a" equals the existing "A" without regard to case and is not added, which leaves A, b, L.
    EXPECT_EQ(Labels(locks, "adam"), (std::vector<std::string>{"A", "b", "L"}));
}

TEST_F(TMenuLocksTest, DelAccessOfTheOnlyLabelDependsOnWhereRightsAreKept) {
    for (bool inMenuFile : {true, false}) {
        TMenuLocks list;
        list.AddAccess("ADMIN", "JAN");
        // The label and the object are both matched without regard to case. With true the emptied
        // entry is removed; with false it stays with no labels.
        list.DelAccess("admin", "jan", inMenuFile);
        EXPECT_EQ(list.Count(), inMenuFile ? 0u : 1u) << inMenuFile;
        if (!inMenuFile) {
            EXPECT_TRUE(list.Locks(0).Empty());
        }
    }
}

TEST_F(TMenuLocksTest, ChangesSetModifiedButReadingOptimizingAndJoiningDoNot) {
    auto expectModified = [](const char* what, auto change, bool expected) {
        TMenuLocks list;
        list.AddAccess("A", "X");
        // Modified is cleared after setup, so only the change under test can set it.
        list.Modified = false;
        change(list);
        EXPECT_EQ(list.Modified, expected) << what;
    };
    expectModified(
        "AddAccess", [](TMenuLocks& l) { l.AddAccess("B", "X"); }, true);
    // Deleting a label the list never held still sets Modified.
    expectModified(
        "DelAccess of nothing", [](TMenuLocks& l) { l.DelAccess("B", "NOBODY", true); }, true);
    expectModified(
        "SetRights", [](TMenuLocks& l) { l.SetRights("A", {}); }, true);
    expectModified(
        "SetObjectLocks", [](TMenuLocks& l) { l.SetObjectLocks("Y", std::make_unique<TSortedStrings>()); }, true);
    // Optimize with an empty keep-set strips the only label and still leaves Modified false; Join
    // adds a new object and also leaves it false.
    expectModified(
        "Optimize", [](TMenuLocks& l) { l.Optimize(TSortedStrings{}); }, false);
    expectModified(
        "Join",
        [](TMenuLocks& l) {
            TMenuLocks other;
            other.SetObjectLocks("Z", std::make_unique<TSortedStrings>(TSortedStrings{"Q"}));
            l.Join(other);
        },
        false);
}

TEST_F(TMenuLocksTest, GetRightsAndIsAccessible) {
    locks.AddAccess("L", "B");
    locks.AddAccess("L", "a");
    locks.AddAccess("M", "C");
    // GetRights matches the label without regard to case and returns the objects that hold it, in
    // list order ("a" before "B"). An unknown label gives an empty list rather than null.
    EXPECT_EQ(locks.GetRights("l")->Items(), (std::vector<std::string>{"a", "B"}));
    EXPECT_TRUE(locks.GetRights("NOBODY")->Empty());
    // IsAccessible is true as soon as any object holds the label.
    EXPECT_TRUE(locks.IsAccessible("M"));
    EXPECT_FALSE(locks.IsAccessible("NOBODY"));
}

TEST_F(TMenuLocksTest, SetRightsGivesTheLabelToExactlyTheListedObjects) {
    locks.AddAccess("L", "C");
    // SetRights adds the label to each listed object and removes it from every other one. C keeps
    // its now-empty entry.
    locks.SetRights("L", {"A", "B"});
    EXPECT_EQ(locks.GetRights("L")->Items(), (std::vector<std::string>{"A", "B"}));
    ASSERT_NE(locks.GetObjectLocks("C"), nullptr); // an entry that became empty stays
    EXPECT_TRUE(locks.GetObjectLocks("C")->Empty());
}

TEST_F(TMenuLocksTest, ObjectLocksAreTheListItselfAndCanBeReplaced) {
    locks.AddAccess("A", "X");
    // The returned pointer is the stored list itself, so adding through it changes the entry.
    // SetObjectLocks replaces an existing entry and inserts a new one.
    locks.GetObjectLocks("x")->Add("B");
    EXPECT_EQ(Labels(locks, "X"), (std::vector<std::string>{"A", "B"}));
    locks.SetObjectLocks("X", std::make_unique<TSortedStrings>(TSortedStrings{"C"}));
    locks.SetObjectLocks("Y", std::make_unique<TSortedStrings>(TSortedStrings{"D"}));
    EXPECT_EQ(Labels(locks, "X"), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Labels(locks, "Y"), (std::vector<std::string>{"D"}));
    EXPECT_EQ(locks.GetObjectLocks("Z"), nullptr);
}

TEST_F(TMenuLocksTest, OptimizeKeepsOnlyLabelsInUseAndReportsProgress) {
    std::vector<std::pair<int, std::string>> reports;
    const TProgressProc progress = [&reports](int percent, std::optional<std::string_view> text) {
        reports.emplace_back(percent, text ? std::string(*text) : "-");
    };
    locks.AddAccess("USED", "A");
    locks.AddAccess("GONE", "A");
    locks.AddAccess("GONE", "B");
    // Labels are kept only when they appear in the given set, compared without regard to case
    // ("used" keeps "USED"). B keeps an empty entry, and the first progress report is 0 with its
    // text.
    locks.Optimize(TSortedStrings{"used"}, progress);
    EXPECT_EQ(Labels(locks, "A"), (std::vector<std::string>{"USED"}));
    ASSERT_NE(locks.GetObjectLocks("B"), nullptr);
    EXPECT_TRUE(locks.GetObjectLocks("B")->Empty());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (std::pair<int, std::string>{0, "Optymalizacja etykiet"}));
}

TEST_F(TMenuLocksTest, JoinAddsOnlyObjectsThatAreNotHereYet) {
    locks.AddAccess("L2", "X");
    TMenuLocks other;
    other.AddAccess("L1", "x");
    other.AddAccess("L3", "Y");
    other.AddAccess("L4", "Y");
    locks.Join(other);
    // X is already present (as "x" in the other list), so its labels are not merged. Y is new and
    // arrives with both of its labels.
    EXPECT_EQ(Labels(locks, "X"), (std::vector<std::string>{"L2"}));
    EXPECT_EQ(Labels(locks, "Y"), (std::vector<std::string>{"L3", "L4"}));
    other.AddAccess("L5", "Y"); // the joined list is a copy
    EXPECT_EQ(Labels(locks, "Y").size(), 2u);
}

namespace {

class RightsRecordTest : public TMenuLocksTest, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(RightsRecordTest, StoredRecordReadsBack) {
    // Runs once with scrambling on and once with it off. The record read back must equal the
    // original, including the empty entry, and must use up the whole stream.
    ScrambleEnabled = GetParam();
    locks.AddAccess("*", "SUPERVISOR");
    locks.AddAccess("ADMIN", W("Paweł"));
    locks.AddAccess("KSIEGOWA", W("Paweł"));
    locks.SetObjectLocks("EMPTY", std::make_unique<TSortedStrings>());
    TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    locks.Store(out);
    TEncStream in = TEncStream::FromBytes(out.Bytes(), MenuRandomLimit, MenuPlainLimit);
    const TMenuLocks back(in);
    EXPECT_EQ(back, locks);
    EXPECT_EQ(in.Position(), in.Size());
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambled, RightsRecordTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& scrambled) {
                             // Gives each instance a readable suffix in place of the bare
                             // parameter index.
                             return std::string(scrambled.param ? "Scrambled" : "Plain");
                         });

namespace {

// One entry whose count record says `count`, with that many one-letter labels.
std::string RecordWithLabelCount(std::int16_t count, std::int16_t second, std::int16_t third) {
    // Layout, from the writes: a counts record (1, 1, 10), a 16-bit 1, the label counts record,
    // the labels, a zero byte, the object name and a final zero byte. Scrambling is switched off
    // here, so every field is plain.
    ScrambleEnabled = false;
    TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    out.WriteCounts(1, 1, 10);
    out.WriteU16(1);
    out.WriteCounts(count, second, third);
    for (int i = 0; i < count; ++i)
        out.WriteStr("L" + std::to_string(i));
    out.WriteU8(0);
    out.WriteStr("USER");
    out.WriteU8(0);
    return out.Bytes();
}

} // namespace

TEST_F(TMenuLocksTest, LabelCountLimits) {
    struct Case {
        std::int16_t count, second, third;
        bool loads;
    };
    // 1000 labels load and 1001 are rejected. A second count over 1000 is rejected even with five
    // labels, and a third value of 100 loads while 101 is rejected.
    for (const Case& c : {Case{1000, 1000, 10, true}, Case{1001, 1001, 10, false}, Case{5, 1001, 10, false},
                          Case{5, 5, 100, true}, Case{5, 5, 101, false}}) {
        const std::string bytes = RecordWithLabelCount(c.count, c.second, c.third);
        TEncStream in = TEncStream::FromBytes(bytes, MenuRandomLimit, MenuPlainLimit);
        if (c.loads) {
            const TMenuLocks back(in);
            EXPECT_EQ(back.GetObjectLocks("USER")->Count(), static_cast<std::size_t>(c.count));
        } else {
            // A rejected record must throw EMenuError with this message. Building successfully
            // counts as a failure.
            try {
                const TMenuLocks back(in);
                ADD_FAILURE() << c.count << " " << c.second << " " << c.third;
            } catch (const EMenuError& e) {
                EXPECT_STREQ(e.what(), "Błędny plik praw");
            }
        }
    }
}

TEST_F(TMenuLocksTest, ACutOffRecordFailsInsteadOfReadingEmptyEntries) {
    const std::string bytes = RecordWithLabelCount(3, 3, 10);
    // Cuts at 7 bytes, at half and two bytes short must all throw rather than yield entries with
    // missing labels or names.
    for (std::size_t cut : {std::size_t{7}, bytes.size() / 2, bytes.size() - 2}) {
        TEncStream in = TEncStream::FromBytes(bytes.substr(0, cut), MenuRandomLimit, MenuPlainLimit);
        EXPECT_THROW(TMenuLocks{in}, EMenuError) << cut;
    }
    std::string manyObjects = bytes;
    // The first two bytes are the little-endian object count, plain since scrambling is off; FF 7F
    // sets it to 0x7FFF.
    manyObjects[0] = '\xFF'; // 32767 objects announced
    manyObjects[1] = '\x7F';
    TEncStream in = TEncStream::FromBytes(manyObjects, MenuRandomLimit, MenuPlainLimit);
    EXPECT_THROW(TMenuLocks{in}, EMenuError);
}

TEST_F(TMenuLocksTest, DuplicateNamesInARecordKeepTheFirst) {
    ScrambleEnabled = false;
    TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    // Two entries both name SAME, and the first, holding the label FIRST, is the one kept.
    out.WriteCounts(2, 2, 10);
    for (const char* label : {"FIRST", "SECOND"}) {
        out.WriteU16(1);
        out.WriteCounts(1, 1, 10);
        out.WriteStr(label);
        out.WriteU8(0);
        out.WriteStr("SAME");
    }
    out.WriteU8(0);
    TEncStream in = TEncStream::FromBytes(out.Bytes(), MenuRandomLimit, MenuPlainLimit);
    const TMenuLocks back(in);
    EXPECT_EQ(Labels(back, "SAME"), (std::vector<std::string>{"FIRST"}));
}

TEST_F(TMenuLocksTest, ARecordInAnyOrderReadsIntoTheSortedList) {
    // Each object holds one label naming the object and its place in the record, so the test sees which of
    // two names equal without regard to case was kept.
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        std::vector<std::string> expected; // "name:label" in list order
    };
    // Labels are object name plus index, so duplicates show which one was kept. Worked case: in b,
    // A, c, B, a, "b0" beats "B3" and "A1" beats "a4", so the first occurrence wins whatever the
    // record order.
    const Case cases[] = {
        {"descending, as written", {"C", "B", "A"}, {"A:A2", "B:B1", "C:C0"}},
        {"ascending", {"A", "B", "C"}, {"A:A0", "B:B1", "C:C2"}},
        {"shuffled with duplicates", {"b", "A", "c", "B", "a"}, {"A:A1", "b:b0", "c:c2"}},
        {"descending with a duplicate", {"C", "c", "B"}, {"B:B2", "C:C0"}},
    };
    for (const Case& c : cases) {
        ScrambleEnabled = false;
        TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
        const auto count = static_cast<std::int16_t>(c.objects.size());
        out.WriteCounts(count, count, 10);
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            out.WriteU16(1);
            out.WriteCounts(1, 1, 10);
            // The label is the object name followed by its place in the record.
            out.WriteStr(c.objects[i] + std::to_string(i));
            out.WriteU8(0);
            out.WriteStr(c.objects[i]);
        }
        out.WriteU8(0);
        TEncStream in = TEncStream::FromBytes(out.Bytes(), MenuRandomLimit, MenuPlainLimit);
        const TMenuLocks back(in);
        std::vector<std::string> got;
        for (std::size_t i = 0; i < back.Count(); ++i)
            got.push_back(back.Names(i) + ":" + back.Locks(i)[0]);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(TMenuLocksTest, LabelsOfARecordInAnyOrderAreSortedOnce) {
    ScrambleEnabled = false;
    TEncStream out = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    out.WriteCounts(1, 1, 10);
    out.WriteU16(1);
    out.WriteCounts(5, 5, 10);
    for (const char* label : {"B", "A", "C", "a", "D"})
        out.WriteStr(label);
    out.WriteU8(0);
    out.WriteStr("USER");
    out.WriteU8(0);
    TEncStream in = TEncStream::FromBytes(out.Bytes(), MenuRandomLimit, MenuPlainLimit);
    const TMenuLocks back(in);
    // Labels in any order come back sorted. "a" at position 3 repeats "A" at position 1, so only
    // the first spelling stays.
    EXPECT_EQ(Labels(back, "USER"), (std::vector<std::string>{"A", "B", "C", "D"}));
}

namespace {

class RightsTextTest : public TMenuLocksTest {
protected:
    TempDir dir;
    // CreateEmpty gives a file whose UserLocks and GroupLocks lists the tests fill.
    std::unique_ptr<TMenuFile> file = TMenuFile::CreateEmpty();
};

} // namespace

TEST_F(RightsTextTest, WritesSectionsFromTheLastObjectWithNumberedLabels) {
    file->UserLocks->AddAccess("A1", "ADAM");
    file->UserLocks->AddAccess("B1", "BEATA");
    file->UserLocks->AddAccess("B2", "BEATA");
    file->GroupLocks->AddAccess("ADMIN", "STAFF");
    const std::string name = dir.File("menu.ini");
    // Sections run from the last object in name order, so BEATA comes before ADAM. Each section
    // starts with a blank CRLF line and a #U# or #G# tag, and its labels are numbered from 0.
    WriteRightsText(*file, name);
    EXPECT_EQ(ReadBytes(name), "\r\n[#U#BEATA]\r\n0=B1\r\n1=B2\r\n"
                               "\r\n[#U#ADAM]\r\n0=A1\r\n"
                               "\r\n[#G#STAFF]\r\n0=ADMIN\r\n");
}

TEST_F(RightsTextTest, WrittenFileReadsBackIntoBothLists) {
    file->UserLocks->AddAccess("*", "SUPERVISOR");
    file->UserLocks->AddAccess("KADRY", W("Żaneta"));
    file->GroupLocks->AddAccess("ADMIN", "STAFF");
    file->GroupLocks->AddAccess("KADRY", "STAFF");
    const std::string name = dir.File("menu.ini");
    WriteRightsText(*file, name);
    auto back = TMenuFile::CreateEmpty();
    ReadRightsText(*back, name);
    EXPECT_EQ(*back->UserLocks, *file->UserLocks);
    EXPECT_EQ(*back->GroupLocks, *file->GroupLocks);
}

TEST_F(RightsTextTest, ReadsHandWrittenLines) {
    const std::string name = dir.File("hand.ini");
    // Lines before any section are ignored, and surrounding spaces are trimmed. LF endings are
    // accepted, a line without "=" is taken whole as a label, and only the first "=" splits the
    // line. The numbers before "=" need not run in order.
    WriteBytes(name, "0=IGNORED\r\n"
                     "[#G#STAFF]\r\n"
                     "  0=ADMIN  \r\n"
                     "\r\n"
                     "[#U#JAN]\n"
                     "KADRY\n"
                     "7=a=b\n"
                     "[#X#OTHER]\r\n"
                     "1=GROUPISH");
    std::vector<int> percents;
    const TProgressProc progress = [&percents](int percent, std::optional<std::string_view>) {
        percents.push_back(percent);
    };
    ReadRightsText(*file, name, progress);
    EXPECT_EQ(Labels(*file->GroupLocks, "STAFF"), (std::vector<std::string>{"ADMIN"}));
    EXPECT_EQ(Labels(*file->UserLocks, "JAN"), (std::vector<std::string>{"a=b", "KADRY"}));
    // The unknown #X# tag files OTHER under the group list, and the user list keeps only JAN.
    EXPECT_EQ(Labels(*file->GroupLocks, "OTHER"), (std::vector<std::string>{"GROUPISH"}));
    EXPECT_EQ(file->UserLocks->Count(), 1u);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
}

TEST_F(RightsTextTest, MissingFileRaisesTheFileSystemError) {
    std::vector<int> percents;
    const TProgressProc progress = [&percents](int percent, std::optional<std::string_view>) {
        percents.push_back(percent);
    };
    // A missing file throws std::system_error, yet progress still reaches 100 before the throw.
    // Writing into a missing folder throws the same way.
    EXPECT_THROW(ReadRightsText(*file, dir.File("missing.ini"), progress), std::system_error);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_THROW(WriteRightsText(*file, dir.File("no/such/folder/x.ini")), std::system_error);
}
