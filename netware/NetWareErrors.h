#pragma once
// Turning NetWare completion codes and NDS results into exceptions with readable English messages.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kelmo::netware {

class TNWException : public std::runtime_error {
public:
    TNWException(const std::string& message, std::int32_t code) : std::runtime_error(message), ErrorCode(code) {}
    std::int32_t ErrorCode;
};

class TNDSException : public std::runtime_error {
public:
    TNDSException(const std::string& message, std::int32_t code) : std::runtime_error(message), ErrorCode(code) {}
    std::int32_t ErrorCode;
};

// The code last passed with a nonzero value to CheckNetWare; nothing resets it. Atomic because the
// background refresh threads check their calls too.
extern std::atomic<std::int32_t> LastNetWareError;

// NetWareErrorText, then " - " and what the backend knows of this thread's last failure beyond its code
// (FailureDetail: a damaged server database, a file that cannot be read or written, named with the reason),
// when it knows anything. For messages whose callers show a code themselves.
std::string NetWareFailureText(std::int32_t code);

// "" for 0; else the table text, " (", the code in upper-case hexadecimal (at least four digits) and ")".
std::string NetWareErrorText(std::int32_t code);
// Raises TNWException "context\r<NetWareErrorText>" for a nonzero code.
void CheckNetWare(const std::string& context, std::int32_t code);
// Raises TNDSException "NDS: <call> code <eight hex digits>" for a nonzero result.
void CheckNDS(const std::string& callName, std::int32_t result);
// Raises a plain std::runtime_error "NetWare: <call> code=<hex>" for a nonzero result.
void CheckCall(const std::string& callName, std::int32_t result);

} // namespace kelmo::netware
