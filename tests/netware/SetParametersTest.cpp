/*
 * Tests reading and changing the settings of an emulated server, through a client logged in on FS1
 * as Admin.Acme. The fixture's readAll walks the whole parameter list into a map keyed by name,
 * and each test checks reads, writes, range refusals and console rights against what that walk
 * returns. Values come back as raw bytes: numbers as four bytes with the low byte first, and text
 * with a closing zero byte. A read or category number one past the last answers FAILURE.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"

#include <map>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

class SetParametersTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        fs1 = open(loginTo("FS1", "Admin.Acme"));
    }

    // Starts at sequence 0 and follows each entry's nextSequence. It stops when an entry names 0
    // as next or when a read fails, and leaves that read's code in last so a caller can tell a
    // clean end (0) from an error. A repeated name overwrites the earlier entry.
    std::map<std::string, SetParameterInfo> readAll(NWCCode& last) {
        std::map<std::string, SetParameterInfo> all;
        int sequence = 0;
        SetParameterInfo info;
        // info is reused; each read overwrites it before it is copied into the map.
        while ((last = client->readSetParameter(fs1, sequence, info)) == 0) {
            all[info.name] = info;
            if (info.nextSequence == 0)
                break;
            sequence = info.nextSequence;
        }
        return all;
    }

    // Opened in SetUp; every test acts through it.
    NWConnHandle fs1 = 0;
};

TEST_F(SetParametersTest, ReadsParametersWithCategoriesTypesAndValues) {
    NWCCode last = 0;
    const auto all = readAll(last);
    EXPECT_EQ(last, 0) << "the walk ends at next sequence 0";
    ASSERT_TRUE(all.count("Bindery Context"));
    const SetParameterInfo& context = all.at("Bindery Context");
    EXPECT_EQ(context.type, SetParameterType::String);
    const std::string value(context.value.begin(), context.value.end());
    // Text values keep their terminating zero byte, so the expected string appends '\0'.
    EXPECT_EQ(value, std::string("Sales.Acme;Acme") + '\0');
    // totalCount must equal the number of entries the walk gathered, so it is also the first
    // sequence past the end, which the last check uses.
    EXPECT_EQ(context.totalCount, static_cast<int>(all.size()));

    SetCategoryInfo category;
    ASSERT_EQ(client->readSetCategory(fs1, context.category, category), 0);
    EXPECT_EQ(category.name, "Directory Services");
    // Categories are numbered below totalCount, so totalCount itself is refused.
    EXPECT_EQ(client->readSetCategory(fs1, category.totalCount, category), FAILURE);

    const SetParameterInfo& buffers = all.at("Maximum Packet Receive Buffers");
    // 100 as four bytes with the low byte first.
    EXPECT_EQ(buffers.value, (std::vector<std::uint8_t>{100, 0, 0, 0}));
    EXPECT_NE(all.at("Minimum Packet Receive Buffers").flags & SET_FLAG_STARTUP_ONLY, 0u);
    EXPECT_EQ(client->readSetParameter(fs1, context.totalCount, const_cast<SetParameterInfo&>(buffers)), FAILURE);
}

TEST_F(SetParametersTest, SettersChangeTheRunningServer) {
    // The lower-case name still matches Bindery Context, so lookup ignores case.
    EXPECT_EQ(client->setParameterText(fs1, "bindery context", "Acme;"), 0);
    EXPECT_EQ(client->setParameterNumber(fs1, "Maximum Packet Receive Buffers", 400), 0);
    EXPECT_EQ(client->setParameterText(fs1, "Immediate Purge Of Deleted Files", "\x01"), 0);
    // Empty text is accepted and reads back as a zero first byte.
    EXPECT_EQ(client->setParameterText(fs1, "Volume Low Warn All Users", ""), 0);
    // A number for a text parameter and non-numeric text for a number parameter are refused; an
    // unknown name gives FAILURE instead.
    EXPECT_EQ(client->setParameterNumber(fs1, "Bindery Context", 5), INVALID_PARAMETER);
    EXPECT_EQ(client->setParameterText(fs1, "Maximum Record Locks", "many"), INVALID_PARAMETER);
    EXPECT_EQ(client->setParameterNumber(fs1, "No Such Parameter", 1), FAILURE);
    NWCCode last = 0;
    const auto all = readAll(last);
    EXPECT_EQ(std::string(all.at("Bindery Context").value.begin(), all.at("Bindery Context").value.end()),
              std::string("Acme;") + '\0');
    // 400 is 0x190, stored low byte first as {0x90, 1, 0, 0}.
    EXPECT_EQ(all.at("Maximum Packet Receive Buffers").value, (std::vector<std::uint8_t>{0x90, 1, 0, 0}));
    EXPECT_EQ(all.at("Immediate Purge Of Deleted Files").value[0], 1);
    EXPECT_EQ(all.at("Volume Low Warn All Users").value[0], 0);
}

// The server's setters take only what the parameter's type holds; a refused value leaves the parameter as it was.
TEST_F(SetParametersTest, SettersRefuseValuesOutsideTheTypesRange) {
    // asText picks setParameterText with text, otherwise setParameterNumber with number. value is
    // what the parameter must hold afterwards; for a refused case that is the value it held
    // before.
    struct Case {
        const char* name;
        bool asText;
        std::uint32_t number;
        std::string text;
        NWCCode expected;
        std::vector<std::uint8_t> value; // read back afterwards
    };
    // Order matters: the second case expects the value stored by the accepted first case, and
    // -3600 is stored in two's complement, low byte first, before the refused text that follows
    // it.
    const Case cases[] = {
        {"Maximum Packet Receive Buffers", false, 0x7FFFFFFF, "", NW_OK, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"Maximum Packet Receive Buffers", false, 0x80000000, "", INVALID_PARAMETER, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"Maximum Record Locks", true, 0, "4294967295", INVALID_PARAMETER, {0xF4, 1, 0, 0}},
        {"Maximum Record Locks", true, 0, "-1", INVALID_PARAMETER, {0xF4, 1, 0, 0}},
        {"Dirty Disk Cache Delay Time", false, 0xFFFFFFFF, "", INVALID_PARAMETER, {66, 0, 0, 0}},
        {"Volume Low Warning Threshold", true, 0, "2147483648", INVALID_PARAMETER, {0, 1, 0, 0}},
        {"Enable Disk Read After Write Verify", false, 2, "", INVALID_PARAMETER, {1, 0, 0, 0}},
        {"Enable Disk Read After Write Verify", true, 0, "2", INVALID_PARAMETER, {1, 0, 0, 0}},
        // A time offset is signed: every 32-bit pattern is one, but the text must be a signed 32-bit number.
        {"Daylight Savings Time Offset", false, 0xFFFFFFFF, "", NW_OK, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Daylight Savings Time Offset", true, 0, "-3600", NW_OK, {0xF0, 0xF1, 0xFF, 0xFF}},
        {"Daylight Savings Time Offset", true, 0, "4294967295", INVALID_PARAMETER, {0xF0, 0xF1, 0xFF, 0xFF}},
        {"Time Zone", true, 0, "MET\x7F", INVALID_PARAMETER, {'M', 'E', 'T', '-', '1', 'M', 'E', 'S', 'T', 0}},
        {"Time Zone", true, 0, "\x1B[2J", INVALID_PARAMETER, {'M', 'E', 'T', '-', '1', 'M', 'E', 'S', 'T', 0}},
        {"Time Zone",
         true,
         0,
         std::string(256, 'Z'),
         INVALID_PARAMETER,
         {'M', 'E', 'T', '-', '1', 'M', 'E', 'S', 'T', 0}},
    };
    for (const Case& c : cases) {
        // Names the parameter and the value tried, so a failure shows which case it was.
        SCOPED_TRACE(std::string(c.name) + " " + (c.asText ? c.text : std::to_string(c.number)));
        EXPECT_EQ(c.asText ? client->setParameterText(fs1, c.name, c.text)
                           : client->setParameterNumber(fs1, c.name, c.number),
                  c.expected);
        NWCCode last = 0;
        // The whole list is read again after every case, which shows that a refused write left the
        // value untouched.
        EXPECT_EQ(readAll(last).at(c.name).value, c.value);
    }
}

TEST_F(SetParametersTest, ConsoleRightsNeeded) {
    const NWConnHandle user = open(loginTo("FS1", "JKowalski.Sales.Acme"));
    // A user without console rights gets the same code from the text setter and the number setter.
    EXPECT_EQ(client->setParameterText(user, "Bindery Context", "Acme"), NO_CONSOLE_RIGHTS);
    EXPECT_EQ(client->setParameterNumber(user, "Maximum Packet Receive Buffers", 1), NO_CONSOLE_RIGHTS);
}
