#pragma once
// The questions a menu file's reader asks while it reads (through the prompt seam).

#include "menu/MenuOptions.h"
#include "menu/ParsedStream.h"

#include <QString>
#include <string>

namespace kelmo::editor {

// A UTF-8 message whose lines break at "\r" (or "\r\n"), as the system words its messages.
QString MessageText(const std::string& utf8);
// A syntax error of a text menu: Cancel stops the read, Ignore goes on.
menu::SyntaxErrorAnswer AskSyntaxError(const menu::SyntaxErrorReport& report);
// A menu id the shell cannot use: Yes, No or Ignore.
menu::InvalidIdAnswer AskInvalidId(const std::string& id);

} // namespace kelmo::editor
