#pragma once
// What the notifier knows of one message file: its name, whether it was read, and the values of its
// header lines. Text is Windows-1250.

#include <cstddef>
#include <string>
#include <vector>

namespace kelmo::mailnotify {

inline constexpr std::size_t MailFileNameLimit = 13; // FileName
inline constexpr std::size_t MailFieldLimit = 20;    // From, Sent and Received

struct TMailInfo {
    std::string FileName; // at most 13 characters
    bool IsRead = false;  // the extension, upper-cased, is ".MSG"
    std::string From;     // at most 20 characters
    // The "FROM:" value as the file holds it; telling the user's own messages apart needs the whole name.
    std::string FromUncut;
    std::string To;
    std::string Sent;     // at most 20 characters; the sort key
    std::string Received; // at most 20 characters
    std::string Subject;
    bool Notify = false;
    std::vector<std::string> Attachments; // in file order
};

} // namespace kelmo::mailnotify
