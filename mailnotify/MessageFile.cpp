#include "mailnotify/MessageFile.h"

#include "menu/CodePages.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelmo::mailnotify {

namespace fs = std::filesystem;

namespace {

std::string OneLine(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

void AddLine(std::string& text, std::string_view key, const std::string& value) {
    text += key;
    text += ' ';
    text += menu::ToSource(OneLine(value));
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

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// A hidden temporary file in the folder holding the bytes, flushed to the disk.
fs::path WriteTemporary(const fs::path& folder, std::string_view bytes) {
#ifndef _WIN32
    std::string pattern = (folder / ".delivery-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        Fail("cannot create a file in", folder);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            errno = saved;
            Fail("cannot write", pattern);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int saved = errno;
        ::unlink(pattern.c_str());
        errno = saved;
        Fail("cannot write", pattern);
    }
    return pattern;
#else
    const fs::path temp = folder / ".delivery.tmp";
    std::FILE* file = std::fopen(temp.string().c_str(), "wb");
    if (!file)
        Fail("cannot create", temp);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok)
        Fail("cannot write", temp);
    return temp;
#endif
}

// Gives the temporary file the name unless a file has it already.
bool PlaceUnder(const fs::path& temp, const fs::path& target) {
#ifndef _WIN32
    if (::link(temp.c_str(), target.c_str()) == 0)
        return true;
    if (errno != EEXIST)
        Fail("cannot create", target);
    return false;
#else
    // rename does not replace an existing file on Windows.
    if (std::rename(temp.string().c_str(), target.string().c_str()) == 0)
        return true;
    if (fs::exists(target))
        return false;
    Fail("cannot create", target);
#endif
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
    text += menu::ToSource(mail.Body);
    return text;
}

std::string DeliverMessage(const fs::path& folder, std::string_view bytes) {
    const fs::path temp = WriteTemporary(folder, bytes);
    struct Remover {
        fs::path path;
        ~Remover() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } remover{temp};
    // Other senders may take names meanwhile; the next numbers are tried, within reason.
    const long long first = HighestMessageNumber(folder) + 1;
    for (long long number = first; number < first + 10000; ++number) {
        const std::string name = MessageName(number);
        if (PlaceUnder(temp, folder / name))
            return name;
    }
    errno = EEXIST;
    Fail("no free message name in", folder);
}

} // namespace kelmo::mailnotify
