/*
 * Turns nonzero completion codes into English messages and exceptions. NetWareErrorText looks a
 * code up in a fixed table and appends the code in hexadecimal. NetWareFailureText and
 * CheckNetWare add FailureDetail from the client when it reports anything. CheckNetWare stores the
 * code in LastNetWareError before throwing TNWException, while CheckNDS and CheckCall throw
 * without touching it. A zero code always means success: no exception and an empty text.
 */
#include "netware/NetWareErrors.h"

#include "netware/NetWareClient.h"

#include <cstdio>
#include <utility>

namespace kelmo::netware {

// Starts at 0, so a read before any failed CheckNetWare gives 0.
std::atomic<std::int32_t> LastNetWareError = 0;

namespace {

// Searched linearly, so the order of entries does not matter; two codes may share a text, as
// 0x8905 and 0x89A8 do.
constexpr std::pair<std::int32_t, const char*> errorTexts[] = {
    {0x0203, "Unable to mount spcified volume"},
    {0x8801, "Invalid connection"},
    {0x8905, "Access denied"},
    {0x8980, "File locked by another station"},
    {0x8982, "You don't have sufficient rights to open the file"},
    {0x8989, "You don't have sufficient rights for searching"},
    {0x898A, "You don't have sufficient rights to delete entry"},
    {0x898B, "You don't have sufficient rights to rename entry"},
    {0x898C, "You don't have sufficient rights to modify entry"},
    {0x898E, "File is in use"},
    {0x8990, "File is \"read-only\""},
    {0x8992, "File already exists"},
    {0x8996, "Directory does not exist"},
    {0x8998, "Volume does not exist"},
    {0x8999, "Directory full"},
    {0x899B, "Invalid directory handle"},
    {0x899C, "Invalid path"},
    {0x89A0, "Directory is not empty"},
    {0x89A1, "I/O Error"},
    {0x89A8, "Access denied"},
    {0x89BF, "Invalid name space"},
    {0x89C6, "Attempt to use console without operator privileges"},
    {0x89FC, "Selected object does not exist"},
    {0x89FD, "Invalid station number"},
    {0x89FE, "Rights not found"},
    {0x89FF, "Invalid access or hardware error"},
};

// The value is cast to unsigned so that negative NDS results print as their bit pattern, e.g. -1
// with "%08X" gives "FFFFFFFF". The buffer has room for eight digits and the NUL.
std::string hex(std::int32_t value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

} // namespace

std::string NetWareErrorText(std::int32_t code) {
    if (code == 0)
        return {};
    // A code missing from the table keeps this prefix: 0x1234 gives "Error code: (1234)", while
    // 0x8905 gives "Access denied (8905)".
    const char* text = "Error code:";
    for (const auto& [known, knownText] : errorTexts)
        if (known == code)
            text = knownText;
    return std::string(text) + " (" + hex(code, "%04X") + ")";
}

std::string NetWareFailureText(std::int32_t code) {
    // For a zero code the backend is not asked, so success yields an empty text even when a detail
    // from an earlier failure is still held.
    const std::string detail = code == 0 ? std::string() : FailureDetail();
    return NetWareErrorText(code) + (detail.empty() ? "" : " - " + detail);
}

void CheckNetWare(const std::string& context, std::int32_t code) {
    if (code == 0)
        return;
    // Recorded before the throw, so it is set even when the caller catches the exception.
    LastNetWareError = code;
    // What the backend knows beyond the code (a damaged server database: the file and what is wrong) follows.
    const std::string detail = FailureDetail();
    // "\r" separates the context, the code's text and the optional detail, one per line of the
    // message.
    throw TNWException(context + "\r" + NetWareErrorText(code) + (detail.empty() ? "" : "\r" + detail), code);
}

void CheckNDS(const std::string& callName, std::int32_t result) {
    if (result == 0)
        return;
    throw TNDSException("NDS: " + callName + " code " + hex(result, "%08X"), result);
}

void CheckCall(const std::string& callName, std::int32_t result) {
    if (result == 0)
        return;
    throw std::runtime_error("NetWare: " + callName + " code=" + hex(result, "%X"));
}

} // namespace kelmo::netware
