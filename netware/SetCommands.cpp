/*
 * Converts SET parameters between the server's raw form, the text a user edits and the numbers
 * sent back. ReadSetCommands walks the server's category and parameter lists by sequence number
 * and builds a TSetCmd for each shown parameter. The TSetCmd constructor turns the raw value bytes
 * into Value and a display text according to the type. SetValueFromText folds edited text back
 * into Value, and SendSetCommand opens a connection and hands the command to sendValue, which
 * parses a tick count's text only at send time. TicksToText and TextToTicks use the same rates, so
 * a shown time reads back to the same count.
 */
#include "netware/SetCommands.h"

#include "base/Cp1250Text.h"
#include "base/Trim.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/ScopedHandles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace kelmo::netware {

namespace {

// TicksToText divides by these rates and TextToTicks multiplies by them, so they must change
// together; 4 Min, for example, is 4 * 1092.3 = 4369.2 ticks.
constexpr double TicksPerDay = 1572912;
constexpr double TicksPerHour = 65538;
constexpr double TicksPerMinute = 1092.3;
constexpr double TicksPerSecond = 18.205;
constexpr double TicksPerSecondShown = 18.2; // the tenths of a second are counted with the rounder rate
constexpr std::int32_t BlockSize = 512;

// Little-endian, low byte first. A shorter value fills only the low bytes, so {0x10, 0x27} gives
// 10000 and no bytes give 0; bytes past the fourth are ignored.
std::int32_t firstFourBytes(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        value |= std::uint32_t{bytes[i]} << (8 * i);
    return static_cast<std::int32_t>(value);
}

// The text of a string parameter: the value bytes up to the first NUL, all of them when there is none.
std::string textOf(const std::vector<std::uint8_t>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

// Only a text that is a whole number after trimming blanks counts: " 42 " gives 42, while "42x"
// and "" give nullopt.
std::optional<std::int64_t> integerOf(const std::string& text) {
    const std::string t(base::TrimBlanks(text));
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

// The number written just before position `at` of the text (blanks between them skipped), with the
// position where it begins. withFraction: a "." and digits after the whole number are part of it.
// A whole number of the 32-bit range, or nullopt: converting a double outside it is undefined.
std::optional<std::int32_t> int32Of(double value) {
    // The negated range test also turns NaN into nullopt, since NaN fails every comparison.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

struct NumberBefore {
    double whole = 0;
    double fraction = 0;
    std::size_t begin = 0;
};

// Steps back over blanks, then over digits (and dots when withFraction). In "4 MIN 56.6 SEC", with
// at on "SEC" and withFraction set, begin lands on the "5", whole is 56 and fraction is 0.6.
NumberBefore numberBefore(const std::string& text, std::size_t at, bool withFraction) {
    std::size_t end = at;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    std::size_t begin = end;
    while (begin > 0 &&
           (std::isdigit(static_cast<unsigned char>(text[begin - 1])) || (withFraction && text[begin - 1] == '.')))
        --begin;
    const std::string digits = text.substr(begin, end - begin);
    const auto point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    // The check throws when no digit stands before the word, or when a second dot follows the
    // first.
    if (whole.empty() || digits.find('.', point == std::string::npos ? point : point + 1) != std::string::npos)
        throw std::invalid_argument("'" + text + "' is not a valid time");
    NumberBefore number;
    // Digit by digit, so that the locale's decimal separator plays no part.
    for (const char c : whole)
        number.whole = number.whole * 10 + (c - '0');
    if (point != std::string::npos) {
        // Each fraction digit weighs a tenth of the one before, so ".25" adds 0.2 + 0.05.
        double scale = 0.1;
        for (const char c : digits.substr(point + 1)) {
            number.fraction += (c - '0') * scale;
            scale /= 10;
        }
    }
    number.begin = begin;
    return number;
}

// Takes "<number> WORD" out of the upper-cased text; 0 when the word is not there.
NumberBefore takeUnit(std::string& text, const std::string& word, bool withFraction) {
    // Only the first occurrence of the word is taken. The erase removes the number, the blanks and
    // the word together, so the text left behind can be checked for stray words.
    const auto at = text.find(word);
    if (at == std::string::npos)
        return {};
    const NumberBefore number = numberBefore(text, at, withFraction);
    text.erase(number.begin, at + word.size() - number.begin);
    return number;
}

// Chooses the setter by type. Number, BlockShift and TimeOffset send Value as it stands: a block
// shift is already in blocks, and a negative offset goes as its unsigned bit pattern. Any type
// outside the list answers INVALID_PARAMETER without contacting the server.
NWCCode sendValue(NWConnHandle handle, TSetCmd& command) {
    NetWareClient& client = Client();
    switch (command.CmdType) {
    case TSetCmd::Number:
    case TSetCmd::BlockShift:
    case TSetCmd::TimeOffset:
        return client.setParameterNumber(handle, command.Name, static_cast<std::uint32_t>(command.Value));
    case TSetCmd::Ticks: {
        // TextToTicks may throw invalid_argument here, which SendSetCommand catches. When the
        // setter answers a nonzero code, it is passed back and the typed text stays. On success
        // the text is rewritten from the ticks: "300 sec" becomes 5462 ticks and reads "5 Min ".
        const std::int32_t ticks = TextToTicks(command.ValueText);
        if (const NWCCode code = client.setParameterNumber(handle, command.Name, static_cast<std::uint32_t>(ticks)))
            return code;
        command.Value = ticks;
        command.ValueText = TicksToText(ticks);
        return NW_OK;
    }
    case TSetCmd::String:
        return client.setParameterText(handle, command.Name, command.ValueText);
    case TSetCmd::OnOff:
    case TSetCmd::Trigger:
        // ON and OFF go as the numbers 1 and 0, which no server can take for anything else.
        return client.setParameterNumber(handle, command.Name, command.Value != 0 ? 1 : 0);
    default:
        return INVALID_PARAMETER;
    }
}

} // namespace

// Every type first takes Value from the first four bytes. ON/OFF and triggers then keep only the
// first byte, so a first byte of 1 reads as ON whatever follows. A block shift is shown in bytes,
// computed in 64 bits: Value 8 shows "4096".
TSetCmd::TSetCmd(std::string name, const std::vector<std::uint8_t>& valueBytes, std::uint8_t type)
    : Name(std::move(name)), Value(firstFourBytes(valueBytes)), CmdType(type) {
    switch (type) {
    case OnOff:
    case Trigger:
        Value = valueBytes.empty() ? 0 : valueBytes[0];
        ValueText = Value != 0 ? "ON" : "OFF";
        break;
    case Ticks:
        ValueText = TicksToText(Value);
        break;
    case BlockShift:
        ValueText = std::to_string(std::int64_t{Value} * BlockSize);
        break;
    case TimeOffset:
        ValueText = TimeOffsetText(Value);
        break;
    case String:
        ValueText = textOf(valueBytes);
        break;
    default:
        ValueText = std::to_string(Value);
        break;
    }
}

// The binary search works only because Add, the only way into items, inserts each command at its
// CompareText-sorted place.
int TSetCmdList::IndexOf(const std::string& name) const {
    const auto it = std::lower_bound(items.begin(), items.end(), name, [](const auto& item, const std::string& key) {
        return base::CompareText(item->Name, key) < 0;
    });
    if (it == items.end() || base::CompareText((*it)->Name, name) != 0)
        return -1;
    return static_cast<int>(it - items.begin());
}

TSetCmd* TSetCmdList::Find(const std::string& name) {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : items[static_cast<std::size_t>(index)].get();
}

// The duplicate check runs first, so a name that differs only in case from one already in the list
// is refused. Otherwise the second lower_bound finds the insertion point that keeps the order.
bool TSetCmdList::Add(std::unique_ptr<TSetCmd> command) {
    if (IndexOf(command->Name) >= 0)
        return false;
    const auto it =
        std::lower_bound(items.begin(), items.end(), command->Name, [](const auto& item, const std::string& key) {
            return base::CompareText(item->Name, key) < 0;
        });
    items.insert(it, std::move(command));
    return true;
}

void ReadSetCommands(NWConnRef ref, const std::string& category, TSetCmdList& list) {
    // The list is cleared first, so every early return leaves it empty rather than stale.
    list.Clear();
    const ScopedConnection connection(ref);
    if (!connection.IsOpen())
        return;
    NetWareClient& client = Client();
    // wanted is the category's position in the server's walk, counted from 0; -1 takes every
    // category. Names are matched with exact case. A category not found before the walk ends
    // leaves the list empty.
    int wanted = -1;
    if (!category.empty()) {
        SetCategoryInfo info;
        for (int sequence = 0, number = 0;; ++number) {
            if (client.readSetCategory(connection.Handle(), sequence, info) != NW_OK)
                return; // the category is not on this server
            if (info.name == category) {
                wanted = number;
                break;
            }
            if (info.nextSequence <= sequence || info.nextSequence >= info.totalCount)
                return;
            sequence = info.nextSequence;
        }
    }
    SetParameterInfo info;
    for (int sequence = 0;;) {
        if (client.readSetParameter(connection.Handle(), sequence, info) != NW_OK)
            return;
        // Start-up-only and hidden parameters are skipped even in the wanted category, and Add
        // drops a second parameter of a name already listed.
        const bool shown = (info.flags & (SET_FLAG_STARTUP_ONLY | SET_FLAG_HIDDEN)) == 0;
        if (shown && (wanted < 0 || info.category == wanted))
            list.Add(std::make_unique<TSetCmd>(info.name, info.value, static_cast<std::uint8_t>(info.type)));
        // The walk ends at 0, past the count, or where the sequence number stops advancing.
        if (info.nextSequence <= sequence || info.nextSequence > info.totalCount)
            return;
        sequence = info.nextSequence;
    }
}

void SetValueFromText(TSetCmd& command, const std::string& text) {
    switch (command.CmdType) {
    // A text that is not a whole number still becomes ValueText, while Value keeps its old number.
    case TSetCmd::Number:
        if (const auto number = integerOf(text))
            command.Value = static_cast<std::int32_t>(*number);
        command.ValueText = text;
        break;
    case TSetCmd::BlockShift:
        // Integer division rounds toward zero, so "1000" bytes stores 1 block, which a later read
        // shows as 512.
        if (const auto number = integerOf(text))
            command.Value = static_cast<std::int32_t>(*number / BlockSize);
        command.ValueText = text;
        break;
    case TSetCmd::OnOff:
    case TSetCmd::Trigger:
        command.ValueText = base::UpperCase(text);
        // Anything other than "ON" in some case gives 0, including " ON" with a blank.
        command.Value = command.ValueText == "ON" ? 1 : 0;
        break;
    case TSetCmd::TimeOffset:
        // "1 Days 2 Hours 3 Min 4 Sec" gives 93784 seconds. A fraction or a stray word leaves text
        // outside the units, and a unit word without a number throws; in both cases Value stays.
        command.ValueText = text;
        try {
            // The same words as a tick count, counted in whole seconds.
            std::string upper = base::UpperCase(text);
            const double days = takeUnit(upper, "DAYS", false).whole;
            const double hours = takeUnit(upper, "HOURS", false).whole;
            const double minutes = takeUnit(upper, "MIN", false).whole;
            const double seconds = takeUnit(upper, "SEC", false).whole;
            const auto total = int32Of(((days * 24 + hours) * 60 + minutes) * 60 + seconds);
            if (base::TrimBlanks(upper).empty() && total)
                command.Value = *total;
        } catch (const std::exception&) {
            // Left as it was; the text shows what was typed.
        }
        break;
    default:
        command.ValueText = text;
        break;
    }
}

bool ApplySetCommand(TSetCmd& command, NWConnRef ref) {
    return SendSetCommand(command, ref) == NW_OK;
}

// The connection is held only for this send. Only invalid_argument, which TextToTicks raises,
// becomes a code; any other exception reaches the caller.
NWCCode SendSetCommand(TSetCmd& command, NWConnRef ref) {
    const ScopedConnection connection(ref);
    if (!connection.IsOpen())
        return INVALID_CONNECTION;
    try {
        return sendValue(connection.Handle(), command);
    } catch (const std::invalid_argument&) {
        return INVALID_PARAMETER; // a tick count that does not read as one
    }
}

// Days, hours and minutes come from truncating division, whole seconds at 18.205 a second, and the
// leftover ticks as tenths at 18.2. For 5400: 4 Min take 4369.2, the remaining 1030.8 holds 56
// seconds (1019 whole ticks), and 11.8 ticks give 6 tenths. A negative count clamps every part to
// 0 and shows "0".
std::string TicksToText(std::int32_t ticks) {
    const double t = ticks;
    double d = std::max(0.0, std::trunc(t / TicksPerDay));
    double h = std::max(0.0, std::trunc((t - d * TicksPerDay) / TicksPerHour));
    double m = std::max(0.0, std::trunc((t - d * TicksPerDay - h * TicksPerHour) / TicksPerMinute));
    double r = std::max(0.0, t - d * TicksPerDay - h * TicksPerHour - m * TicksPerMinute);
    double s = std::trunc(r / TicksPerSecond);
    r = std::max(0.0, r - std::trunc(s * TicksPerSecond));
    // A remainder of 18 ticks or more counts as one more second instead of tenths, and the carries
    // below may ripple up to days; so 18 ticks shows "1 Sec ".
    if (r >= 18)
        s += 1;
    if (s > 59) {
        m += 1;
        s = 0;
    }
    if (m > 59) {
        m = 0;
        h += 1;
    }
    if (h > 23) {
        h = 0;
        d += 1;
    }
    const auto whole = [](double value) { return std::to_string(static_cast<long long>(value)); };
    std::string text;
    if (d > 0)
        text += whole(d) + " Days ";
    if (h > 0)
        text += whole(h) + " Hours ";
    if (m > 0)
        text += whole(m) + " Min ";
    const int tenths = r < 18 ? static_cast<int>(std::trunc(r * 10 / TicksPerSecondShown)) : 0;
    if (s > 0 || tenths > 0)
        text += whole(s) + (tenths > 0 ? "." + std::to_string(tenths) : std::string()) + " Sec ";
    return text.empty() ? "0" : text;
}

std::int32_t TextToTicks(const std::string& text) {
    std::string upper = base::UpperCase(text);
    const NumberBefore days = takeUnit(upper, "DAYS", false);
    const NumberBefore hours = takeUnit(upper, "HOURS", false);
    const NumberBefore minutes = takeUnit(upper, "MIN", false);
    const NumberBefore seconds = takeUnit(upper, "SEC", true);
    const std::string rest(base::TrimBlanks(upper));
    const bool anyUnit = upper.size() != base::UpperCase(text).size();
    if (rest.empty() && !anyUnit)
        throw std::invalid_argument("no time given");
    double ticks = 0;
    if (!rest.empty()) {
        // Nothing but a number of ticks may stand outside the unit words.
        const auto plain = integerOf(rest);
        if (!plain)
            throw std::invalid_argument("'" + text + "' is not a valid time");
        ticks = static_cast<double>(*plain);
    }
    const double tenths = std::round(seconds.fraction * 10 * TicksPerSecondShown / 10);
    ticks += tenths + seconds.whole * TicksPerSecond + minutes.whole * TicksPerMinute + hours.whole * TicksPerHour +
             days.whole * TicksPerDay;
    // A sum outside the 32-bit range throws, naming it too short when negative and too long
    // otherwise.
    const auto rounded = int32Of(std::round(ticks));
    if (!rounded)
        throw std::invalid_argument("'" + text + "' is " + (ticks < 0 ? "too short" : "too long") + " a time");
    return *rounded;
}

// Unlike TicksToText, every unit is written, zeros included: 93784 gives "1 Days 2 Hours 3 Min 4
// Sec ".
std::string TimeOffsetText(std::int32_t seconds) {
    if (seconds < 0)
        return "?";
    const std::int32_t days = seconds / 86400;
    const std::int32_t hours = seconds % 86400 / 3600;
    const std::int32_t minutes = seconds % 3600 / 60;
    return std::to_string(days) + " Days " + std::to_string(hours) + " Hours " + std::to_string(minutes) + " Min " +
           std::to_string(seconds % 60) + " Sec ";
}

} // namespace kelmo::netware
