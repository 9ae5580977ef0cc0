/*
 * Checks the SET parameter layer: tick counts turned to console text and back, how TSetCmd shows
 * and takes values of each type, the sorted TSetCmdList, and reading, applying and sending
 * parameters on FS1 through a logged-in connection. A TSetCmd is built from a name, raw bytes and
 * a type; SetValueFromText changes its text and, where the text is good, its Value, and keeps its
 * answer in Refusal. ApplySetCommand and SendSetCommand then send it to the server, the first
 * answering true or false and the second a completion code.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/SetCommands.h"
#include "netware/emulation/NetworkAdmin.h"

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

namespace {

// Four bytes, low byte first, the way the raw parameter values are built in these tests.
std::vector<std::uint8_t> number(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Raw bytes of a text; zeros inside are kept when the string was built with a length.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

// The table shows about 1092 ticks a minute, 65538 an hour and 24 times that a day; a count under
// one second shows tenths, while 1 tick and any negative count show "0", and each unit word is
// followed by a space.
TEST(TicksTest, TicksToTextAsTheServerConsoleShowsThem) {
    const struct {
        std::int32_t ticks;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "0"},
        {9, "0.4 Sec "},
        {18, "1 Sec "},
        {19, "1 Sec "},
        {5400, "4 Min 56.6 Sec "},
        {1080, "59.3 Sec "},
        {1092, "1 Min "},
        {1093, "1 Min "},
        {65538, "1 Hours "},
        {1572912, "1 Days "},
        {1572912 + 65538 + 1093 + 18, "1 Days 1 Hours 1 Min 1 Sec "},
        {-5, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TicksToText(c.ticks), c.text) << c.ticks;
}

// Unit words match whatever their case, surrounding spaces are skipped, fractions are allowed, and
// a bare number is read as ticks: "0.5 Sec" gives 9 and "  66 " gives 66.
TEST(TicksTest, TextToTicksReadsTheUnitWords) {
    const struct {
        const char* text;
        std::int32_t ticks;
    } cases[] = {
        {"4 Min 56.6 Sec", 5400},
        {"4 min 56.6 sec ", 5400},
        {"1 Sec", 18},
        {"1 Days", 1572912},
        {"2 Hours 30 Min", 163845},
        {"0", 0},
        {"  66 ", 66},
        {"0.5 Sec", 9},
        {"1 Days 1 Hours 1 Min 1 Sec", 1639561},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToTicks(c.text), c.ticks) << c.text;
    // Times beyond the 32-bit tick count either way are refused, not converted (UBSan found the lower bound); a
    // tick count is never negative.
    for (const char* wrong :
         {"soon", "Min", "4 Min later", "1.2.3 Sec", "", "99999999 Days", "-100000000000", "-2147483649", "-1"})
        EXPECT_THROW(TextToTicks(wrong), std::invalid_argument) << wrong;
}

TEST(TicksTest, ShownTicksReadBackAsTheSameTime) {
    // The text shows tenths at most, so reading it back can miss by part of a second, hence the
    // tolerance of 18 ticks.
    for (const std::int32_t ticks : {18, 182, 1093, 5400, 65538, 100000, 1572912 * 3})
        EXPECT_NEAR(TextToTicks(TicksToText(ticks)), ticks, 18) << ticks;
}

// Number reads the raw bytes as signed; OnOff reads only the first byte, so 0x100 is OFF;
// BlockShift counts 512-byte blocks, so 8 shows 4096; TimeOffset is seconds, 90061 being 86400 +
// 3600 + 60 + 1, and -1 shows "?". A String stops at its first zero and its Value holds the first
// four raw bytes little-endian; shorter raw data is read as far as it goes.
TEST(TSetCmdTest, ValueTextPerType) {
    const struct {
        std::uint8_t type;
        std::vector<std::uint8_t> raw;
        const char* text;
        std::int32_t value;
    } cases[] = {
        {TSetCmd::Number, number(100), "100", 100},
        {TSetCmd::Number, number(0xFFFFFFFF), "-1", -1},
        {TSetCmd::OnOff, number(1), "ON", 1},
        {TSetCmd::OnOff, number(0x100), "OFF", 0},
        {TSetCmd::Trigger, {7}, "ON", 7},
        {TSetCmd::Ticks, number(5400), "4 Min 56.6 Sec ", 5400},
        {TSetCmd::BlockShift, number(8), "4096", 8},
        {TSetCmd::TimeOffset, number(90061), "1 Days 1 Hours 1 Min 1 Sec ", 90061},
        {TSetCmd::TimeOffset, number(0xFFFFFFFF), "?", -1},
        {TSetCmd::String, bytes(std::string("Sales.Acme\0junk", 15)), "Sales.Acme", 0x656C6153},
        {TSetCmd::String, bytes("no-nul"), "no-nul", 0x6E2D6F6E},
        {TSetCmd::String, {}, "", 0},
        {TSetCmd::Number, {5}, "5", 5},
    };
    for (const auto& c : cases) {
        const TSetCmd command("P", c.raw, c.type);
        EXPECT_EQ(command.ValueText, c.text) << int(c.type) << " " << c.text;
        EXPECT_EQ(command.Value, c.value) << int(c.type) << " " << c.text;
        EXPECT_EQ(command.CmdType, c.type);
    }
}

// A text is always what the command shows; Value takes it only when it is a value of the type within its range,
// and a refused text is answered with the range it missed.
TEST(TSetCmdTest, SetValueFromTextPerType) {
    const std::string longText(256, 'c');
    // A BlockShift text is a byte count that must be a multiple of 512: 8192 becomes 16 blocks,
    // 1000 is refused, and the top 1099511627264 is 2147483647 blocks. A time offset text in units
    // becomes seconds, so 1 hour and 5 seconds gives 3605.
    const struct {
        std::uint8_t type;
        const char* typed;
        const char* text;
        std::int32_t value;
        const char* refusal; // part of the answer; nullptr: taken
    } cases[] = {
        {TSetCmd::Number, " 250 ", " 250 ", 250, nullptr},
        {TSetCmd::Number, "2147483647", "2147483647", 2147483647, nullptr},
        {TSetCmd::Number, "2147483648", "2147483648", 77, "a number takes 0 to 2147483647, not 2147483648"},
        {TSetCmd::Number, "4294967295", "4294967295", 77, "a number takes 0 to 2147483647, not 4294967295"},
        {TSetCmd::Number, "-1", "-1", 77, "a number takes 0 to 2147483647, not -1"},
        {TSetCmd::Number, "99999999999999999999", "99999999999999999999", 77, "not 99999999999999999999"},
        {TSetCmd::Number, "many", "many", 77, "'many' is not a whole number"},
        {TSetCmd::BlockShift, "8192", "8192", 16, nullptr},
        {TSetCmd::BlockShift, "0", "0", 0, nullptr},
        {TSetCmd::BlockShift, "1000", "1000", 77, "a multiple of 512 from 0 to 1099511627264, not 1000"},
        {TSetCmd::BlockShift, "1099511627776", "1099511627776", 77, "not 1099511627776"},
        {TSetCmd::BlockShift, "-512", "-512", 77, "not -512"},
        {TSetCmd::OnOff, "on", "ON", 1, nullptr},
        {TSetCmd::OnOff, "Off", "OFF", 0, nullptr},
        {TSetCmd::OnOff, "yes", "YES", 77, "'yes' is neither ON nor OFF"},
        {TSetCmd::Trigger, "On", "ON", 1, nullptr},
        {TSetCmd::Ticks, "1 Sec", "1 Sec", 77, nullptr},
        {TSetCmd::Ticks, "2147483647", "2147483647", 77, nullptr},
        {TSetCmd::Ticks, "-5", "-5", 77, "a tick count takes 0 to 2147483647 ticks"},
        {TSetCmd::Ticks, "99999 Days", "99999 Days", 77, "a tick count takes 0 to 2147483647 ticks"},
        {TSetCmd::Ticks, "whenever", "whenever", 77, "'whenever' is not a time"},
        {TSetCmd::String, "Acme", "Acme", 77, nullptr},
        {TSetCmd::String, "A\x7F", "A\x7F", 77, "no control characters (0x00 to 0x1F, 0x7F): 0x7F at position 2"},
        {TSetCmd::String, "\x1B[2J", "\x1B[2J", 77, "0x1B at position 1"},
        {TSetCmd::String, longText.c_str(), nullptr, 77, "at most 255 characters, not 256"},
        {TSetCmd::TimeOffset, "0 Days 1 Hours 0 Min 5 Sec", "0 Days 1 Hours 0 Min 5 Sec", 3605, nullptr},
        {TSetCmd::TimeOffset, "-3600", "-3600", -3600, nullptr},
        {TSetCmd::TimeOffset, "-2147483648", "-2147483648", INT32_MIN, nullptr},
        {TSetCmd::TimeOffset, "4294967295", "4294967295", 77, "a time offset takes -2147483648 to 2147483647 seconds"},
        {TSetCmd::TimeOffset, "2147483648", "2147483648", 77, "-2147483648 to 2147483647 seconds"},
        {TSetCmd::TimeOffset, "later", "later", 77, "'later' is not a time offset"},
        // Beyond the 32-bit range: the value stays as it was (a float-to-int overflow before).
        {TSetCmd::TimeOffset, "99999999999 DAYS", "99999999999 DAYS", 77, "is not a time offset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every command starts from raw 77 so that a Value left alone shows as 77.
        TSetCmd command("P", number(77), c.type);
        // For these two types Value is set to 77 by hand, so a kept value is seen as 77 here too.
        if (c.type == TSetCmd::OnOff || c.type == TSetCmd::Trigger)
            command.Value = 77;
        const std::string refusal = SetValueFromText(command, c.typed);
        // ValueText takes the typed text even when refused, upper-cased for OnOff and Trigger; a
        // null expected text stands for the typed text itself.
        EXPECT_EQ(command.ValueText, c.text ? std::string(c.text) : c.typed);
        // For Ticks and String a good text leaves Value at 77; ticks come from the text only when
        // the command is applied, as the 18 in ApplyChangesTheRunningServer shows.
        EXPECT_EQ(command.Value, c.value);
        EXPECT_EQ(command.Refusal, refusal);
        if (c.refusal) {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
        }
    }
}

TEST(TSetCmdListTest, SortedByNameWithoutDuplicates) {
    TSetCmdList list;
    // Add keeps the list sorted by name ignoring case and drops a name equal to an earlier one
    // apart from case, so four adds leave three.
    for (const char* name : {"Time Zone", "bindery context", "Auto TTS Backout Flag", "Bindery Context"})
        list.Add(std::make_unique<TSetCmd>(name, number(0), TSetCmd::Number));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].Name, "Auto TTS Backout Flag");
    EXPECT_EQ(list[1].Name, "bindery context") << "the first of a name stays";
    // IndexOf matches whole names ignoring case, never a prefix; Find answers nullptr for a name
    // not listed.
    EXPECT_EQ(list.IndexOf("BINDERY CONTEXT"), 1);
    EXPECT_EQ(list.IndexOf("Bindery"), -1);
    EXPECT_EQ(list.Find("Nothing"), nullptr);
}

class SetCommandsTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // The Admin.Acme connection on FS1 is the one the tests read and change parameters
        // through.
        fs1 = loginTo("FS1", "Admin.Acme");
    }
    NWConnRef fs1 = 0;
};

TEST_F(SetCommandsTest, ReadsTheShownParametersOfAllOrOneCategory) {
    TSetCmdList all;
    // An empty category reads the parameters of every category.
    ReadSetCommands(fs1, "", all);
    ASSERT_GE(all.IndexOf("Bindery Context"), 0);
    EXPECT_EQ(all.Find("Bindery Context")->ValueText, "Sales.Acme;Acme");
    EXPECT_EQ(all.Find("Bindery Context")->CmdType, TSetCmd::String);
    EXPECT_EQ(all.Find("Turbo FAT Re-Use Wait Time")->ValueText, "4 Min 56.6 Sec ");
    EXPECT_EQ(all.Find("Minimum Packet Receive Buffers"), nullptr) << "start-up only";
    EXPECT_EQ(all.Find("Developer Option"), nullptr) << "hidden";

    TSetCmdList services;
    // A category name reads only that category's parameters, so Time Zone is missing from this
    // list.
    ReadSetCommands(fs1, "Directory Services", services);
    EXPECT_LT(services.Count(), all.Count());
    EXPECT_GE(services.IndexOf("Bindery Context"), 0);
    EXPECT_EQ(services.Find("Time Zone"), nullptr);

    // The list is emptied before reading, so an unknown category or a reference with no connection
    // leaves it empty.
    ReadSetCommands(fs1, "No Such Category", services);
    EXPECT_TRUE(services.Empty()) << "the old entries are gone";
    ReadSetCommands(999, "", all);
    EXPECT_TRUE(all.Empty()) << "no connection";
}

TEST_F(SetCommandsTest, ApplyChangesTheRunningServer) {
    TSetCmdList list;
    ReadSetCommands(fs1, "", list);
    const struct {
        const char* name;
        const char* typed;
        const char* readBack;
    } cases[] = {
        {"Bindery Context", "Acme", "Acme"},
        {"Maximum Packet Receive Buffers", "400", "400"},
        {"Immediate Purge Of Deleted Files", "on", "ON"},
        {"Volume Low Warn All Users", "OFF", "OFF"},
        {"Dirty Disk Cache Delay Time", "1 Sec", "1 Sec "},
    };
    for (const auto& c : cases) {
        TSetCmd* command = list.Find(c.name);
        ASSERT_NE(command, nullptr) << c.name;
        // SetValueFromText prepares the text, then ApplySetCommand sends it; the read-back shows
        // "on" as ON and the ticks in console form with their trailing space.
        SetValueFromText(*command, c.typed);
        EXPECT_TRUE(ApplySetCommand(*command, fs1)) << c.name;
    }
    EXPECT_EQ(list.Find("Dirty Disk Cache Delay Time")->Value, 18) << "ticks taken from the text";
    TSetCmdList again;
    ReadSetCommands(fs1, "", again);
    for (const auto& c : cases)
        EXPECT_EQ(again.Find(c.name)->ValueText, c.readBack) << c.name;

    // A tick text that does not read makes apply answer false; so do a reference with no
    // connection and a user without console rights.
    TSetCmd* ticks = again.Find("Dirty Disk Cache Delay Time");
    SetValueFromText(*ticks, "whenever");
    EXPECT_FALSE(ApplySetCommand(*ticks, fs1)) << "ticks that do not read";
    EXPECT_FALSE(ApplySetCommand(*again.Find("Bindery Context"), 999)) << "no connection";
    const NWConnRef user = loginTo("FS1", "JKowalski.Sales.Acme");
    EXPECT_FALSE(ApplySetCommand(*again.Find("Bindery Context"), user)) << "no console rights";
}

// A text the type cannot hold is never sent, not even as the value the command held before: the server keeps its
// value until a good text is given. A value read from a server beyond the range is not sent back either.
TEST_F(SetCommandsTest, ARefusedTextIsNeverSent) {
    // Each row holds a refused text, a good one, and what the server shows after the good one.
    const struct {
        const char* name;
        const char* refused;
        const char* good;
        const char* readBack;
    } cases[] = {
        {"Maximum Packet Receive Buffers", "4294967295", "300", "300"},
        {"Volume Low Warning Threshold", "1000", "1024", "1024"},
        {"Daylight Savings Time Offset", "2147483648", "7200", "0 Days 2 Hours 0 Min 0 Sec "},
        {"Dirty Disk Cache Delay Time", "-18", "18", "1 Sec "},
        {"Immediate Purge Of Deleted Files", "maybe", "ON", "ON"},
        {"Bindery Context", "Sales\x7F", "Sales.Acme", "Sales.Acme"},
    };
    TSetCmdList list;
    ReadSetCommands(fs1, "", list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSetCmd* command = list.Find(c.name);
        ASSERT_NE(command, nullptr);
        const std::string before = command->ValueText;
        EXPECT_NE(SetValueFromText(*command, c.refused), "");
        // A refused text is answered INVALID_PARAMETER, and reading the server back proves it kept
        // its value.
        EXPECT_EQ(SendSetCommand(*command, fs1), INVALID_PARAMETER);
        TSetCmdList now;
        ReadSetCommands(fs1, "", now);
        EXPECT_EQ(now.Find(c.name)->ValueText, before) << "the server keeps its value";
        EXPECT_EQ(SetValueFromText(*command, c.good), "");
        // After a good text the send answers NW_OK; 7200 seconds comes back as 0 Days 2 Hours 0
        // Min 0 Sec.
        EXPECT_EQ(SendSetCommand(*command, fs1), NW_OK);
        ReadSetCommands(fs1, "", now);
        EXPECT_EQ(now.Find(c.name)->ValueText, c.readBack);
    }

    // Raw bytes with every bit set read as -1 for a Number, outside 0 to 2147483647, so sending is
    // refused even though no text was typed.
    TSetCmd farOut("Maximum Packet Receive Buffers", number(0xFFFFFFFF), TSetCmd::Number);
    EXPECT_EQ(farOut.ValueText, "-1");
    EXPECT_EQ(SendSetCommand(farOut, fs1), INVALID_PARAMETER);
}
