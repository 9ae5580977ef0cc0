#pragma once
// The header of a message file: text lines in a DOS code page before the first empty line. Every line is
// converted to Windows-1250 (by the conversion given, Mazovia to Windows-1250 unless told) and trimmed; a
// line is taken by the key it starts with. The body after the header is never read, and a header is read
// up to MaxMailHeaderBytes only, so a huge or endless file cannot hold the notifier up.

#include "base/CodePages.h"
#include "mailnotify/TMailInfo.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelmo::mailnotify {

inline constexpr std::size_t MaxMailHeaderBytes = 64 * 1024;

// Fills the header fields of info from the bytes of a message file (at most MaxMailHeaderBytes of them).
void ParseMailHeader(std::string_view bytes, TMailInfo& info,
                     const base::CodePageConversion& codePages = base::CodePageConversion());

// A new TMailInfo for the file `fileName` (Windows-1250) of a folder on this machine: FileName (cut to 13
// characters) and IsRead always, the header fields when the file is a regular file that can be read. A link
// is never followed and a FIFO or device never opened.
std::unique_ptr<TMailInfo> ReadMailInfo(const std::filesystem::path& directory, const std::string& fileName,
                                        const base::CodePageConversion& codePages = base::CodePageConversion());

// The same for a file whose place on this machine is known; fileName is its name as the server shows it.
std::unique_ptr<TMailInfo> ReadMailFile(const std::filesystem::path& file, const std::string& fileName,
                                        const base::CodePageConversion& codePages = base::CodePageConversion());

// True when the name's extension (after the last '.'), upper-cased, is ".MSG".
bool IsReadMessageName(std::string_view fileName);

} // namespace kelmo::mailnotify
