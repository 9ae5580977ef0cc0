// The text rights file that goes with a text menu: one section per object, one line per label.

#include "base/AtomicFile.h"
#include "base/FileBytes.h"
#include "base/Trim.h"
#include "menu/MenuFileLimits.h"
#include "menu/MenuOptions.h"
#include "menu/TMenuFile.h"
#include "menu/TMenuLocks.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace kelmo::menu {

namespace {

constexpr std::string_view UserSectionStart = "[#U#";
constexpr std::string_view GroupSectionStart = "[#G#";

// Walks the locks from the last index down to the first. Each entry gets one header line and its
// labels as "0=label", "1=label" and so on. The reader ignores those numbers and keeps only the
// text after "=".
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

// Reports 100 % when reading ends, also on failure.
struct ProgressCompletion {
    const TProgressProc& progress;
    ~ProgressCompletion() { ReportProgress(progress, 100); }
};

} // namespace

void WriteRightsText(const TMenuFile& file, const std::string& fileName) {
    std::string text;
    // User sections are written before group sections.
    AppendSections(text, *file.UserLocks, UserSectionStart);
    AppendSections(text, *file.GroupLocks, GroupSectionStart);
    base::WriteFileAtomically(fileName, text);
}

void ReadRightsText(TMenuFile& file, const std::string& fileName, const TProgressProc& progress) {
    // Declared first, so its destructor reports 100 % after everything else, even when reading
    // throws.
    ProgressCompletion completion{progress};
    ReportProgress(progress, 0, "Uprawnienia...");
    ReadRightsTextContent(file, base::ReadFileBytes(fileName, MaxRightsTextBytes), progress);
}

void ReadRightsTextContent(TMenuFile& file, std::string_view content, const TProgressProc& progress) {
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
        // Only line characters are counted, not line ends, so the percentage runs behind the bytes
        // actually passed until the completion report.
        charactersRead += static_cast<std::int64_t>(raw.size());
        ReportProgress(progress, Percent(charactersRead, size));
        const std::string_view line = base::TrimControls(raw);
        if (line.empty())
            continue;
        // Any line starting with "[" opens a section. Only "[#U#" marks a user section; every
        // other header feeds the group locks. The name is the text from the fifth character to the
        // one before the last, e.g. "[#G#STAFF]" gives "STAFF". A header of five or fewer
        // characters gives an empty name.
        if (line.front() == '[') {
            inSection = true;
            userSection = line.starts_with(UserSectionStart);
            objectName = line.size() > 5 ? std::string(line.substr(4, line.size() - 5)) : std::string();
            continue;
        }
        // Lines before the first header are skipped.
        if (!inSection)
            continue;
        // The label is the text after the first "=", or the whole line when there is none. So both
        // "0=ADMIN" and "ADMIN" give the label ADMIN.
        const std::size_t equals = line.find('=');
        const std::string_view label = equals == std::string_view::npos ? line : line.substr(equals + 1);
        TMenuLocks& locks = userSection ? *file.UserLocks : *file.GroupLocks;
        locks.AddAccess(label, objectName);
    }
}

} // namespace kelmo::menu
