#pragma once
// The one-line summary of a message, as the notifier lists it: the date, who sent it (or, for the user's
// own messages, whom it went to) and the subject.

#include "mailnotify/TMailInfo.h"

#include <string>

namespace kelmo::mailnotify {

inline constexpr std::size_t UserNameLimit = 48;

// Sent, " OD: ", From padded to 20 characters, " - ", Subject; when the whole "FROM:" value equals the
// user name (taken to 48 characters): Sent, " DO: ", To cut or padded to 20, " - ", Subject.
std::string SummaryLine(const TMailInfo& info, const std::string& userName);

} // namespace kelmo::mailnotify
