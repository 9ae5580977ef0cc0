// The text rights file that goes with a text menu: one section per object, one line per label.

#include "menu/AtomicFile.h"
#include "menu/MenuGlobals.h"
#include "menu/TMenuFile.h"
#include "menu/TMenuLocks.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace kelmo::menu {

namespace {

constexpr std::string_view UserSectionStart = "[#U#";
constexpr std::string_view GroupSectionStart = "[#G#";

void AppendSections(std::string& text, const TMenuLocks& locks, std::string_view sectionStart) {
    for (std::size_t i = locks.Count(); i-- > 0;) {
        text += "\r\n";
        text += sectionStart;
        text += locks.Names(i);
        text += "]\r\n";
        const TSortedStrings& labels = locks.Locks(i);
        for (std::size_t l = 0; l < labels.Count(); ++l) {
            text += std::to_string(l);
            text += '=';
            text += labels[l];
            text += "\r\n";
        }
    }
}

std::string ReadWholeFile(const std::string& fileName) {
    errno = 0;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr)
        throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), fileName);
    std::string content;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        content.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw std::system_error(EIO, std::generic_category(), fileName);
    return content;
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= 0x20)
        line.remove_prefix(1);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20)
        line.remove_suffix(1);
    return line;
}

// Reports 100 % when reading ends, also on failure.
struct ProgressCompletion {
    ~ProgressCompletion() { ReportProgress(100); }
};

} // namespace

void WriteRightsText(const TMenuFile& file, const std::string& fileName) {
    std::string text;
    AppendSections(text, *file.UserLocks, UserSectionStart);
    AppendSections(text, *file.GroupLocks, GroupSectionStart);
    WriteFileAtomically(fileName, text);
}

void ReadRightsText(TMenuFile& file, const std::string& fileName) {
    ProgressCompletion completion;
    ReportProgress(0, "Uprawnienia...");
    ReadRightsTextContent(file, ReadWholeFile(fileName));
}

void ReadRightsTextContent(TMenuFile& file, std::string_view content) {
    const auto size = static_cast<std::int64_t>(content.size());
    std::int64_t charactersRead = 0;
    bool inSection = false;
    bool userSection = false;
    std::string objectName;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view raw = content.substr(start, end - start);
        start = end;
        if (start < content.size() && content[start] == '\r')
            ++start;
        if (start < content.size() && content[start] == '\n')
            ++start;
        charactersRead += static_cast<std::int64_t>(raw.size());
        ReportProgress(Percent(charactersRead, size));
        const std::string_view line = Trimmed(raw);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            inSection = true;
            userSection = line.starts_with(UserSectionStart);
            objectName = line.size() > 5 ? std::string(line.substr(4, line.size() - 5)) : std::string();
            continue;
        }
        if (!inSection)
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view label = equals == std::string_view::npos ? line : line.substr(equals + 1);
        TMenuLocks& locks = userSection ? *file.UserLocks : *file.GroupLocks;
        locks.AddAccess(label, objectName);
    }
}

} // namespace kelmo::menu
