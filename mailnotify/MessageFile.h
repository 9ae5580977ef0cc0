#pragma once
// Writing a message file as the mail program leaves it in a user's RECEIVED folder: the header lines
// "FROM:", "TO:", "SENDED:", "RECEIVED:", "SUBJECT:", "FLAGS:" and "ATTACHMENT:" in the Mazovia code page,
// each ended by CR LF, an empty line, then the body. nwemu delivers test and demo mail with it.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::mailnotify {

struct TOutgoingMail {
    std::string From; // Windows-1250, as every text below
    std::string To;
    std::string Sent;     // MailDate
    std::string Received; // MailDate
    std::string Subject;
    bool Notify = false;
    std::vector<std::string> Attachments;
    std::string Body;
};

// "2026-12-24 18:05:00": sorts as text in time order and fits the 20 characters the notifier keeps.
std::string MailDate(std::time_t when);

// The file's bytes. Line breaks inside a value become blanks, so that no value can add a header line.
std::string MessageFileText(const TOutgoingMail& mail);

// Puts the bytes into the folder as a new unread message, complete or not at all, under the next free
// name of eight hexadecimal digits (one above the highest message name there, read or not); an existing
// file is never replaced. Answers the name; throws std::system_error when the file cannot be written.
std::string DeliverMessage(const std::filesystem::path& folder, std::string_view bytes);

} // namespace kelmo::mailnotify
