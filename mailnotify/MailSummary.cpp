#include "mailnotify/MailSummary.h"

namespace kelmo::mailnotify {

namespace {

std::string Column(const std::string& text) {
    std::string column = text.substr(0, MailFieldLimit);
    column.resize(MailFieldLimit, ' ');
    return column;
}

} // namespace

std::string SummaryLine(const TMailInfo& info, const std::string& userName) {
    const bool ownMessage = info.FromUncut == userName.substr(0, UserNameLimit);
    if (ownMessage)
        return info.Sent + " DO: " + Column(info.To) + " - " + info.Subject;
    return info.Sent + " OD: " + Column(info.From) + " - " + info.Subject;
}

} // namespace kelmo::mailnotify
