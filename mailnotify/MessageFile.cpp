#include "mailnotify/MessageFile.h"

#include "base/AtomicFile.h"
#include "base/CodePages.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace kelmo::mailnotify {

namespace fs = std::filesystem;

namespace {

// Message files are written in the DOS side's code page.
const base::CodePageConversion& DosCodePages() {
    static const base::CodePageConversion conversion;
    return conversion;
}

std::string OneLine(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

void AddLine(std::string& text, std::string_view key, const std::string& value) {
    text += key;
    text += ' ';
    text += DosCodePages().ToSource(OneLine(value));
    text += "\r\n";
}

// The number of a message name of eight hexadecimal digits, with or without an extension; -1 for others.
long long MessageNumber(const std::string& name) {
    const std::string stem = name.substr(0, name.find('.'));
    if (stem.size() != 8)
        return -1;
    long long number = 0;
    for (char c : stem) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return -1;
        number = number * 16 + digit;
    }
    return number;
}

std::string MessageName(long long number) {
    char name[16];
    std::snprintf(name, sizeof name, "%08llX", number & 0xFFFFFFFFLL);
    return name;
}

long long HighestMessageNumber(const fs::path& folder) {
    long long highest = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        highest = std::max(highest, MessageNumber(it->path().filename().string()));
    return highest;
}

} // namespace

std::string MailDate(std::time_t when) {
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &when);
#else
    localtime_r(&when, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::string MessageFileText(const TOutgoingMail& mail) {
    std::string text;
    AddLine(text, "FROM:", mail.From);
    AddLine(text, "TO:", mail.To);
    AddLine(text, "SENDED:", mail.Sent);
    AddLine(text, "RECEIVED:", mail.Received);
    AddLine(text, "SUBJECT:", mail.Subject);
    if (mail.Notify)
        AddLine(text, "FLAGS:", "NOTIFY");
    for (const auto& attachment : mail.Attachments)
        AddLine(text, "ATTACHMENT:", attachment);
    text += "\r\n";
    text += DosCodePages().ToSource(mail.Body);
    return text;
}

std::string DeliverMessage(const fs::path& folder, std::string_view bytes) {
    // The temporary file is hidden (".delivery.<random>.tmp"), so a scan never lists a half-written message.
    base::AtomicFile message(folder / "delivery");
    message.Write(bytes);
    // Other senders may take names meanwhile; the next numbers are tried, within reason.
    const long long first = HighestMessageNumber(folder) + 1;
    for (long long number = first; number < first + 10000; ++number) {
        const std::string name = MessageName(number);
        if (message.CommitAsNew(folder / name))
            return name;
    }
    throw std::system_error(EEXIST, std::generic_category(), "no free message name in " + folder.string());
}

} // namespace kelmo::mailnotify
