#include "mailnotify/MailHeader.h"

#include "base/Trim.h"
#include "base/Utf8Text.h"

#include <array>
#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelmo::mailnotify {

namespace {

enum class HeaderKey { From, To, Sent, Received, Subject, Flags, Attachment };

struct KeyEntry {
    std::string_view text;
    HeaderKey key;
};

// Tested in this order; a line belongs to the first key it starts with.
constexpr std::array<KeyEntry, 7> HeaderKeys{{{"FROM:", HeaderKey::From},
                                              {"TO:", HeaderKey::To},
                                              {"SENDED:", HeaderKey::Sent},
                                              {"RECEIVED:", HeaderKey::Received},
                                              {"SUBJECT:", HeaderKey::Subject},
                                              {"FLAGS:", HeaderKey::Flags},
                                              {"ATTACHMENT:", HeaderKey::Attachment}}};

// Blanks and control characters go from both ends, as the DOS side pads its lines.
std::string Cut(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}

void TakeLine(std::string_view line, TMailInfo& info) {
    for (const KeyEntry& entry : HeaderKeys) {
        if (!line.starts_with(entry.text))
            continue;
        const std::string_view value = base::TrimControls(line.substr(entry.text.size()));
        switch (entry.key) {
        case HeaderKey::From:
            info.FromUncut = std::string(value);
            info.From = Cut(value, MailFieldLimit);
            break;
        case HeaderKey::To:
            info.To = std::string(value);
            break;
        case HeaderKey::Sent:
            info.Sent = Cut(value, MailFieldLimit);
            break;
        case HeaderKey::Received:
            info.Received = Cut(value, MailFieldLimit);
            break;
        case HeaderKey::Subject:
            info.Subject = std::string(value);
            break;
        case HeaderKey::Flags:
            info.Notify = value.find("NOTIFY") != std::string_view::npos;
            break;
        case HeaderKey::Attachment:
            info.Attachments.emplace_back(value);
            break;
        }
        return;
    }
}

// Splits the bytes handed out by next() (-1 at the end) into lines ended by CR LF, LF or CR, and hands
// each converted, trimmed line to the header until the first empty one. At most MaxMailHeaderBytes are
// taken; a line they cut off is dropped.
template <class NextByte>
void ReadHeaderLines(NextByte next, TMailInfo& info, const base::CodePageConversion& codePages) {
    std::string line;
    std::size_t taken = 0;
    bool pendingCr = false;
    for (;;) {
        if (taken == MaxMailHeaderBytes)
            return; // a line cut by the bound is not taken
        const int c = next();
        if (c >= 0)
            ++taken;
        if (pendingCr) {
            pendingCr = false;
            if (c == '\n')
                continue;
        }
        if (c < 0 || c == '\n' || c == '\r') {
            if (c < 0 && line.empty())
                return;
            codePages.ToTargetInPlace(line);
            const std::string_view text = base::TrimControls(line);
            if (text.empty())
                return;
            TakeLine(text, info);
            line.clear();
            if (c < 0)
                return;
            pendingCr = c == '\r';
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
}

#ifndef _WIN32
// The descriptor of a regular file opened for reading; -1 for anything else. A link is not followed and a
// FIFO or device is not waited on: a message is a file of the mail folder itself.
int OpenMessageFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Hands out the bytes of a descriptor one at a time, read in blocks; -1 at the end or on an error.
class DescriptorBytes {
public:
    explicit DescriptorBytes(int descriptor) : fd(descriptor) {}
    ~DescriptorBytes() { ::close(fd); }
    DescriptorBytes(const DescriptorBytes&) = delete;
    DescriptorBytes& operator=(const DescriptorBytes&) = delete;

    int next() {
        if (at == filled) {
            ssize_t got = 0;
            do
                got = ::read(fd, buffer, sizeof buffer);
            while (got < 0 && errno == EINTR);
            if (got <= 0)
                return -1;
            filled = static_cast<std::size_t>(got);
            at = 0;
        }
        return static_cast<unsigned char>(buffer[at++]);
    }

private:
    int fd;
    char buffer[4096];
    std::size_t at = 0;
    std::size_t filled = 0;
};
#else
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
#endif

} // namespace

bool IsReadMessageName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot);
    if (extension.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = extension[i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != ".MSG"[i])
            return false;
    }
    return true;
}

void ParseMailHeader(std::string_view bytes, TMailInfo& info, const base::CodePageConversion& codePages) {
    std::size_t position = 0;
    ReadHeaderLines(
        [&]() -> int {
            if (position >= bytes.size())
                return -1;
            return static_cast<unsigned char>(bytes[position++]);
        },
        info, codePages);
}

std::unique_ptr<TMailInfo> ReadMailInfo(const std::filesystem::path& directory, const std::string& fileName,
                                        const base::CodePageConversion& codePages) {
    return ReadMailFile(directory / base::Cp1250ToUtf8(fileName), fileName, codePages);
}

std::unique_ptr<TMailInfo> ReadMailFile(const std::filesystem::path& file, const std::string& fileName,
                                        const base::CodePageConversion& codePages) {
    auto info = std::make_unique<TMailInfo>();
    info->FileName = Cut(fileName, MailFileNameLimit);
    info->IsRead = IsReadMessageName(fileName);
#ifndef _WIN32
    const int fd = OpenMessageFile(file);
    if (fd < 0)
        return info;
    DescriptorBytes bytes(fd);
    ReadHeaderLines([&bytes]() -> int { return bytes.next(); }, *info, codePages);
#else
    std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(file.string().c_str(), "rb"));
    if (!stream)
        return info;
    std::FILE* raw = stream.get();
    ReadHeaderLines([raw]() -> int { return std::getc(raw); }, *info, codePages);
#endif
    return info;
}

} // namespace kelmo::mailnotify
