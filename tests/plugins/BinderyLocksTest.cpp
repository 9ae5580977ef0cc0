/*
 * Tests the byte encoding of rights kept in the bindery, where each entry holds a flag, an object
 * name and its labels. A round trip must give back equal entries, and the encoded size is a whole
 * number of segments. Oversized or empty fields are refused on encoding, and damaged bytes are
 * refused on decoding, in both cases by throwing BinderyLocksError.
 */
#include "plugins/netware/BinderyLocks.h"

#include <gtest/gtest.h>

namespace kelmo::plugins {
namespace {

std::vector<StoredLocks> Sample() {
    // The sample covers several labels, an empty label list, a flagged entry with "*" and a name
    // holding a byte above 127.
    return {{false, "JKowalski.Sales.Acme", {"ADMIN", "KSIEGI"}},
            {false, "ANowak.Sales.Acme", {}},
            {true, "Handlowcy.Sales.Acme", {"*"}},
            {false, std::string("Pi\xB9tek"), {"A_1"}}}; // Windows-1250 bytes pass unchanged
}

TEST(BinderyLocks, RoundTripKeepsBothListsInWholeSegments) {
    // Even an empty list encodes to a non-empty value, padded to SegmentSize like any other.
    for (const std::vector<StoredLocks>& entries : {std::vector<StoredLocks>{}, Sample()}) {
        const std::vector<std::uint8_t> value = EncodeBinderyLocks(entries);
        ASSERT_FALSE(value.empty());
        EXPECT_EQ(value.size() % SegmentSize, 0u);
        EXPECT_EQ(DecodeBinderyLocks(value), entries);
    }
}

TEST(BinderyLocks, RightsTooLargeForOnePropertyAreRefusedWhenWritten) {
    std::vector<StoredLocks> entries;
    // 200 names of more than 200 bytes each are more than one property holds, so encoding throws
    // instead of truncating.
    for (int i = 0; i < 200; ++i)
        entries.push_back({false, std::string(200, 'A') + std::to_string(i), {"LABEL"}});
    EXPECT_THROW(EncodeBinderyLocks(entries), BinderyLocksError);
    // An empty object name and a 256-byte label are refused as well.
    EXPECT_THROW(EncodeBinderyLocks({{false, "", {"A"}}}), BinderyLocksError);
    EXPECT_THROW(EncodeBinderyLocks({{false, "X", {std::string(256, 'L')}}}), BinderyLocksError);
}

TEST(BinderyLocks, DamagedValuesAreRejected) {
    const std::vector<std::uint8_t> good = EncodeBinderyLocks(Sample());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> value;
    };
    // Each hand-built value spoils one part of the layout. The cases cover the header, a missing
    // end, an unknown kind byte, a length or count running past the data, an empty name, and a
    // real encoding cut short.
    std::vector<Case> cases = {
        {"empty", {}},
        {"other magic", {'K', 'M', 'L', 2, 0}},
        {"no end mark", {'K', 'M', 'L', 1}},
        {"unknown kind", {'K', 'M', 'L', 1, 'X', 1, 'A', 0, 0, 0}},
        {"name past the end", {'K', 'M', 'L', 1, 'U', 200, 'A'}},
        {"empty name", {'K', 'M', 'L', 1, 'U', 0, 0, 0, 0}},
        {"label count past the end", {'K', 'M', 'L', 1, 'U', 1, 'A', 0xFF, 0xFF, 1, 'B'}},
        {"cut after the first entry", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(DecodeBinderyLocks(c.value), BinderyLocksError) << c.what;
}

} // namespace
} // namespace kelmo::plugins
