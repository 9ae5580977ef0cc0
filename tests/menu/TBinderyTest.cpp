/*
 * Tests the bindery container and the process-wide local bindery emulator built on it. A fixed
 * sample database is built with Add and then checked for four things: name ordering and lookup
 * without regard to case, a field-by-field round trip through Save and Load, the size of the
 * scrambled layout, and rejection of foreign or cut-off data. The LocalBinderyTest fixture saves
 * the sample to a temporary file and points the global bindery file name at it. TearDown closes
 * the bindery, turns supervisor mode off and restores the default name, so no global state carries
 * into the next test. Scans chain by passing each returned object id back as the next start point.
 */
#include "menu/TBindery.h"
#include "menu/LocalBindery.h"
#include "menu/TEncStream.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelmo::menu;
using kelmo::menu::test::ReadBytes;
using kelmo::menu::test::TempDir;

namespace {

// Flags are always zeroed. Security defaults to 0; in the sample only NOWAK gets a nonzero value
// (0x33), and the read-security test shows that this hides it from a scan outside supervisor mode.
std::unique_ptr<TBinderyObject> Object(std::uint32_t id, std::uint8_t type, std::string name,
                                       std::uint8_t security = 0) {
    auto object = std::make_unique<TBinderyObject>();
    object->ObjectId = id;
    object->ObjectType = type;
    object->ObjectName = std::move(name);
    object->ObjectSecurity = security;
    object->ObjectFlags = 0;
    return object;
}

// Users KOWALSKI, jan and NOWAK (read security 3), groups JAN and EVERYONE (members: the three users).
TBindery SampleBindery() {
    // Objects are added in id order, users 0x10 to 0x12 and then groups 0x20 and 0x21. That order
    // differs from the expected name order, so the first test shows that Add itself sorts.
    TBindery bindery;
    bindery.HeaderNumber = 0x01020304;
    bindery.Add(Object(0x10, otUser, "KOWALSKI"));
    bindery.Add(Object(0x11, otUser, "jan"));
    bindery.Add(Object(0x12, otUser, "NOWAK", 0x33));
    bindery.Add(Object(0x20, otGroup, "JAN"));
    auto everyone = Object(0x21, otGroup, "EVERYONE");
    auto members = std::make_unique<TProperty>();
    members->PropertyName = "GROUP_MEMBERS";
    // These flag and security values only have to come back unchanged after the round trip.
    members->PropertyFlags = 2;
    members->PropertySecurity = 0x31;
    // The three user ids are given to the property here; after Load, ObjectIds() on the read copy
    // must return the same three values.
    members->SetObjectIds({0x10, 0x11, 0x12});
    everyone->Properties.push_back(std::move(members));
    bindery.Add(std::move(everyone));
    return bindery;
}

// Collects names by index, so the result shows the order that Add keeps in the container.
std::vector<std::string> Names(const TBindery& bindery) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < bindery.Count(); ++i) {
        names.push_back(bindery.Object(i).ObjectName);
    }
    return names;
}

} // namespace

TEST(TBindery, KeepsObjectsSortedByNameWithoutRegardToCase) {
    const TBindery bindery = SampleBindery();
    // "jan" and "JAN" are equal without regard to case. The expectation fixes the user, which was
    // added earlier, ahead of the group.
    EXPECT_EQ(Names(bindery), (std::vector<std::string>{"EVERYONE", "jan", "JAN", "KOWALSKI", "NOWAK"}));
    // Find matches the name without regard to case and narrows the match by type when one is
    // given. With no type, an unknown name gives null.
    ASSERT_NE(bindery.Find("jan", otGroup), nullptr);
    EXPECT_EQ(bindery.Find("jan", otGroup)->ObjectId, 0x20u);
    EXPECT_EQ(bindery.Find("JAN", otUser)->ObjectId, 0x11u);
    EXPECT_EQ(bindery.Find("nobody"), nullptr);
}

TEST(TBindery, RoundTripsThroughWriterAndReader) {
    TempDir dir;
    const TBindery written = SampleBindery();
    written.Save(dir.File("BIND.DAT"));

    TBindery read;
    // Load reports the outcome as a result value rather than throwing; only Loaded lets the field
    // comparisons below mean anything.
    ASSERT_EQ(read.Load(dir.File("BIND.DAT")), BinderyReadResult::Loaded);
    EXPECT_EQ(read.HeaderNumber, 0x01020304u);
    ASSERT_EQ(read.Count(), written.Count());
    for (std::size_t i = 0; i < read.Count(); ++i) {
        const auto& a = written.Object(i);
        const auto& b = read.Object(i);
        EXPECT_EQ(a.ObjectId, b.ObjectId);
        EXPECT_EQ(a.ObjectType, b.ObjectType);
        EXPECT_EQ(a.ObjectName, b.ObjectName);
        EXPECT_EQ(a.ObjectSecurity, b.ObjectSecurity);
        EXPECT_EQ(a.ObjectFlags, b.ObjectFlags);
        ASSERT_EQ(a.Properties.size(), b.Properties.size());
        for (std::size_t p = 0; p < a.Properties.size(); ++p) {
            EXPECT_EQ(a.Properties[p]->PropertyName, b.Properties[p]->PropertyName);
            EXPECT_EQ(a.Properties[p]->PropertyFlags, b.Properties[p]->PropertyFlags);
            EXPECT_EQ(a.Properties[p]->PropertySecurity, b.Properties[p]->PropertySecurity);
            EXPECT_EQ(a.Properties[p]->Segments, b.Properties[p]->Segments);
        }
    }
    // Property lookup also ignores case: "group_members" finds GROUP_MEMBERS.
    const TProperty* members = read.Find("EVERYONE")->FindProperty("group_members");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->ObjectIds(), (std::vector<std::uint32_t>{0x10, 0x11, 0x12}));
}

TEST(TBindery, EveryFieldIsScrambledAndLongOnesCarryAStartByte) {
    // Signature: length byte (1) and 11 characters; header number 4; counts 6; no objects.
    TBindery empty;
    // Bindery limits scramble every field, so the signature text must not appear in clear anywhere
    // in the bytes.
    auto stream = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    empty.Write(stream);
    // No start bytes are counted because no field here is longer than 20 bytes.
    EXPECT_EQ(stream.Bytes().size(), 1u + 11u + 4u + 6u);
    EXPECT_EQ(stream.Bytes().find("BINDEM"), std::string::npos);

    // A property with 3 segments adds 3 x (130 + 1) bytes.
    TBindery one;
    auto object = Object(1, otUser, "A");
    object->Properties.push_back(std::make_unique<TProperty>());
    object->Properties[0]->PropertyName = "P";
    auto before = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    one.Add(std::move(object));
    one.Write(before);
    // Only the segments change between the two writes, so the size difference isolates them. Each
    // 130-byte segment is over the 20-byte limit and gains one start byte.
    one.Object(0).Properties[0]->Segments.resize(3);
    auto after = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    one.Write(after);
    EXPECT_EQ(after.Bytes().size() - before.Bytes().size(), 3u * 131u);
}

TEST(TBindery, ForeignOrDamagedFilesLoadEmpty) {
    TempDir dir;
    SampleBindery().Save(dir.File("BIND.DAT"));
    const std::string bytes = ReadBytes(dir.File("BIND.DAT"));

    // Another version number in the signature: write a valid file whose signature differs in one character.
    auto foreign = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    // The replacement signature is 11 characters plus a length byte, 12 bytes like the real one.
    // bytes.substr(12) therefore splices the rest of the valid file on unchanged.
    foreign.WriteStr("BINDEM_1.1\x1A");
    auto foreignRead = TEncStream::FromBytes(foreign.Bytes() + bytes.substr(12), BinderyRandomLimit, BinderyPlainLimit);
    TBindery bindery;
    // A foreign signature is reported as its own result, and nothing is loaded.
    EXPECT_EQ(bindery.Read(foreignRead), BinderyReadResult::ForeignSignature);
    EXPECT_EQ(bindery.Count(), 0u);

    // Cut points fall inside the signature (5), just past the 22-byte header into the first object
    // (30), in the middle, and one byte short of the end. Each cut must fail without leaving
    // partly loaded objects.
    for (std::size_t cut : {std::size_t{5}, std::size_t{30}, bytes.size() / 2, bytes.size() - 1}) {
        auto stream = TEncStream::FromBytes(bytes.substr(0, cut), BinderyRandomLimit, BinderyPlainLimit);
        TBindery damaged;
        const auto result = damaged.Read(stream);
        EXPECT_NE(result, BinderyReadResult::Loaded) << cut;
        EXPECT_EQ(damaged.Count(), 0u) << cut;
    }
}

class LocalBinderyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SampleBindery().Save(dir.File("BIND.DAT"));
        SetLocalBinderyFileName(dir.File("BIND.DAT"));
    }
    void TearDown() override {
        CloseLocalBindery();
        SetBinderySupervisor(false);
        SetLocalBinderyFileName("BIND.DAT");
    }

    // Starts at ScanFromStart and feeds each returned id back as `last`. The first result other
    // than beSuccess ends the loop and is handed out through endCode.
    std::vector<std::string> Scan(std::uint8_t type, int& endCode) {
        std::vector<std::string> names;
        TBinderyScanResult result;
        std::uint32_t last = ScanFromStart;
        while ((endCode = ScanObject("*", type, last, result)) == beSuccess) {
            names.push_back(result.ObjectName);
            last = result.ObjectId;
        }
        return names;
    }

    TempDir dir;
};

TEST_F(LocalBinderyTest, ScansFollowNameOrderAndEndWithFCh) {
    // Supervisor mode keeps read security from hiding NOWAK.
    OpenLocalBindery();
    SetBinderySupervisor(true);
    int code = 0;
    EXPECT_EQ(Scan(otUser, code), (std::vector<std::string>{"jan", "KOWALSKI", "NOWAK"}));
    // The end of a scan is reported as beNoSuchObject, and BinderyLastError keeps that code.
    EXPECT_EQ(code, beNoSuchObject);
    EXPECT_EQ(BinderyLastError(), beNoSuchObject);
    EXPECT_EQ(Scan(otGroup, code), (std::vector<std::string>{"EVERYONE", "JAN"}));
    EXPECT_EQ(Scan(AnyObjectType, code).size(), 5u);

    TBinderyScanResult result;
    // An id that names no object and the id of the last user both end the scan with the same code.
    EXPECT_EQ(ScanObject("", otUser, 0x999, result), beNoSuchObject); // an id that names no object
    EXPECT_EQ(ScanObject("", otUser, 0x12, result), beNoSuchObject);  // the last user
    // An empty name pattern still matches, and EVERYONE comes first in name order.
    EXPECT_EQ(ScanObject("", AnyObjectType, ScanFromStart, result), beSuccess);
    EXPECT_EQ(result.ObjectName, "EVERYONE");
    // HasProperties is set because EVERYONE carries the GROUP_MEMBERS property.
    EXPECT_TRUE(result.HasProperties);
    EXPECT_EQ(BinderyLastError(), beSuccess);
}

TEST_F(LocalBinderyTest, ReadSecurityHidesObjectsUnlessSupervisor) {
    OpenLocalBindery();
    int code = 0;
    // Outside supervisor mode NOWAK is skipped, since it is the only user with nonzero security.
    EXPECT_EQ(Scan(otUser, code), (std::vector<std::string>{"jan", "KOWALSKI"}));
    SetBinderySupervisor(true);
    EXPECT_EQ(Scan(otUser, code).size(), 3u);
}

TEST_F(LocalBinderyTest, EmptyOrMissingDatabaseAnswersFFh) {
    TBinderyScanResult result;
    // The fixture saved the file but did not open it. With nothing open, the scan answers
    // beNoObjects rather than beNoSuchObject.
    EXPECT_FALSE(HasObjects()); // nothing open
    EXPECT_EQ(ScanObject("", otUser, ScanFromStart, result), beNoObjects);
    SetLocalBinderyFileName(dir.File("MISSING.DAT"));
    // A missing file still gives an open but empty bindery, not null.
    OpenLocalBindery();
    ASSERT_NE(LocalBindery(), nullptr);
    EXPECT_FALSE(HasObjects());
    EXPECT_EQ(ScanObject("", otUser, ScanFromStart, result), beNoObjects);
    EXPECT_EQ(BinderyLastError(), beNoObjects);
}

TEST_F(LocalBinderyTest, EditorListingOfUsersAndGroups) {
    // No open call comes first. The listing still includes NOWAK, and afterwards supervisor mode
    // is off and no local bindery is open.
    const TBinderyNames names = ListLocalBinderyUsersAndGroups();
    EXPECT_EQ(names.Users, (std::vector<std::string>{"jan", "KOWALSKI", "NOWAK"}));
    EXPECT_EQ(names.Groups, (std::vector<std::string>{"EVERYONE", "JAN"}));
    EXPECT_FALSE(BinderySupervisor());
    EXPECT_EQ(LocalBindery(), nullptr);
}

TEST_F(LocalBinderyTest, ListingEndsOnADatabaseWithRepeatedIds) {
    // A repeated id (7) and an object whose id equals ScanFromStart can break a scan that chains
    // by id. The test only requires the listing to finish, with at most three users and A first.
    TBindery bindery;
    bindery.Add(Object(7, otUser, "A"));
    bindery.Add(Object(7, otUser, "B"));
    bindery.Add(Object(ScanFromStart, otUser, "C"));
    bindery.Save(dir.File("BIND.DAT"));
    const TBinderyNames names = ListLocalBinderyUsersAndGroups();
    EXPECT_LE(names.Users.size(), 3u);
    EXPECT_EQ(names.Users.front(), "A");
}

TEST(EBinderyException, TextCarriesTheCodeInHex) {
    // The code appears in lowercase hex with no prefix: 0xFC gives "fc".
    EXPECT_STREQ(EBinderyException(0xFC).what(), "Błąd w emulatorze bindery fc");
    EXPECT_EQ(EBinderyException(0xFF).Code, 0xFF);
}
