#include "mailnotify/MailFolderScan.h"

#include "base/Utf8Text.h"
#include "mailnotify/MailHeader.h"
#include "mailnotify/MailSummary.h"

#include <algorithm>

namespace kelmo::mailnotify {

namespace fs = std::filesystem;

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

void SortBySent(TMailList& list) {
    std::sort(list.begin(), list.end(), [](const TMailEntry& a, const TMailEntry& b) {
        if (a.Info->Sent != b.Info->Sent)
            return a.Info->Sent > b.Info->Sent;
        return a.Key < b.Key;
    });
}

TMailList ScanMailDirectory(const fs::path& directory, const std::string& userName, bool unreadOnly,
                            bool receivedFolder, std::error_code* listingError) {
    TMailList list;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        // Only the folder's own files: a link could point anywhere outside the mailbox.
        std::error_code kindError;
        if (!it->is_regular_file(kindError) || it->is_symlink(kindError))
            continue;
        const std::string name = base::Utf8ToCp1250(it->path().filename().string());
        if (name.empty() || name.front() == '.')
            continue;
        if (unreadOnly && name.find('.') != std::string::npos)
            continue;
        auto info = ReadMailFile(it->path(), name);
        if (unreadOnly && info->IsRead)
            continue;
        if (!receivedFolder)
            info->IsRead = true;
        std::string summary = SummaryLine(*info, userName);
        list.push_back({std::move(summary), UpperAscii(name), std::move(info)});
    }
    if (listingError)
        *listingError = error;
    SortBySent(list);
    return list;
}

} // namespace kelmo::mailnotify
