#pragma once
// Listing the messages of a mail folder that lies on this machine (a server folder reached through the
// client's local path): one entry per message file with its summary line, newest "SENDED:" first.

#include "mailnotify/TMailInfo.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelmo::mailnotify {

struct TMailEntry {
    std::string Summary;
    // The file name upper-cased: what tells two messages apart, even when their summary lines are equal.
    std::string Key;
    std::unique_ptr<TMailInfo> Info;
};
using TMailList = std::vector<TMailEntry>;

// Every ordinary file of the folder (hidden ones, whose names start with '.', are writers' temporary
// files and are left out; links are neither listed nor opened); with unreadOnly only names without an extension, and
// never one whose extension is ".MSG". Messages of a folder other than RECEIVED count as read. A folder that cannot be
// listed gives what was listed until then, and the error in *listingError when asked. Sorted by SortBySent.
TMailList ScanMailDirectory(const std::filesystem::path& directory, const std::string& userName, bool unreadOnly,
                            bool receivedFolder, std::error_code* listingError = nullptr);

// Descending byte order of Sent; equal dates by file name, so that a listing does not change between runs.
void SortBySent(TMailList& list);

} // namespace kelmo::mailnotify
