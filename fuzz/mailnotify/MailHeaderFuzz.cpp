// Message files come from the mail program and from anyone who may write to a mail folder: the header
// reader must end on any bytes, keep its cuts, and hand out values that hold no line break.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mailnotify/MailHeader.h"
#include "mailnotify/MailSummary.h"

using namespace kelmo::mailnotify;

namespace {

bool OneLine(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMailInfo info;
    ParseMailHeader(std::string_view(reinterpret_cast<const char*>(data), size), info);
    if (info.From.size() > MailFieldLimit || info.Sent.size() > MailFieldLimit ||
        info.Received.size() > MailFieldLimit || info.From != info.FromUncut.substr(0, MailFieldLimit))
        __builtin_trap();
    if (info.FromUncut.size() > size || info.To.size() > size || info.Subject.size() > size)
        __builtin_trap();
    if (!OneLine(info.FromUncut) || !OneLine(info.To) || !OneLine(info.Subject) || !OneLine(info.Sent) ||
        !OneLine(info.Received))
        __builtin_trap();
    for (const auto& attachment : info.Attachments)
        if (!OneLine(attachment))
            __builtin_trap();
    // A sender named like the user is the user's own message, as far as the user name is kept.
    const bool own = info.FromUncut.size() <= UserNameLimit;
    const std::string summary = SummaryLine(info, info.FromUncut);
    if (summary.compare(info.Sent.size(), 5, own ? " DO: " : " OD: ") != 0)
        __builtin_trap();
    return 0;
}
