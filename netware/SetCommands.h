#pragma once
// SET parameters of a server: read into TSetCmd objects, edited as text, sent to the running server.
// Tick counts (18.2 a second) are shown and typed as "4 Min 56.6 Sec ".

#include "netware/NetWareTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelmo::netware {

class TSetCmd {
public:
    enum : std::uint8_t { Number = 0, OnOff = 1, Ticks = 2, BlockShift = 3, TimeOffset = 4, String = 5, Trigger = 6 };

    TSetCmd() = default;
    // From the server's description: the raw value bytes that follow the name's NUL, and the type.
    TSetCmd(std::string name, const std::vector<std::uint8_t>& valueBytes, std::uint8_t type);

    std::string Name;
    std::string ValueText;
    std::int32_t Value = 0;
    std::uint8_t CmdType = 0;
};

// SET parameters sorted by name without regard to case; a name that is already there is not added again.
class TSetCmdList {
public:
    std::size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    TSetCmd& operator[](std::size_t index) { return *items.at(index); }
    const TSetCmd& operator[](std::size_t index) const { return *items.at(index); }
    // Position of the name (without regard to case), or -1.
    int IndexOf(const std::string& name) const;
    TSetCmd* Find(const std::string& name);
    // False when the name is in the list already.
    bool Add(std::unique_ptr<TSetCmd> command);
    void Clear() { items.clear(); }

private:
    std::vector<std::unique_ptr<TSetCmd>> items;
};

// Refills the list with the parameters of the server that the list shows (neither start-up only nor
// hidden), of one category or, with an empty category name, of all. No connection: the list stays empty.
void ReadSetCommands(NWConnRef ref, const std::string& category, TSetCmdList& list);
// Takes an edited value. Numbers and block shifts: Value the number (a block shift typed in bytes, as it is
// shown, is stored in blocks of 512); ON/OFF and triggers: 1 for "ON" else 0; tick counts and strings keep
// the text, a time offset is read back from its "d Days h Hours m Min s Sec" form.
void SetValueFromText(TSetCmd& command, const std::string& text);
// Sends the value to the running server; true on success. A tick count is converted from its text first
// and its text rewritten from the ticks on success.
bool ApplySetCommand(TSetCmd& command, NWConnRef ref);
// The same, answering the server's completion code (INVALID_CONNECTION when the connection cannot be opened,
// INVALID_PARAMETER for a value that does not read as the parameter's type).
NWCCode SendSetCommand(TSetCmd& command, NWConnRef ref);

// "1 Sec " for 18 ticks, "4 Min 56.6 Sec " for 5400; "0" when nothing is left to show.
std::string TicksToText(std::int32_t ticks);
// The ticks of a text of "DAYS", "HOURS", "MIN" and "SEC" parts (any case), or of a plain number of ticks.
// Raises std::invalid_argument for text that is neither.
std::int32_t TextToTicks(const std::string& text);
// "d Days h Hours m Min s Sec " of a count of seconds; "?" when no time can be formed (negative).
std::string TimeOffsetText(std::int32_t seconds);

} // namespace kelmo::netware
