/*
 * Both functions pass through base::EscapeControls with hexadecimal escapes; PrintableFromCp1250
 * first converts Windows-1250 to UTF-8.
 */
#include "tools/telark-cli/CliText.h"

#include "base/PrintableText.h"
#include "base/Utf8Text.h"

namespace kelmo::terminal {

std::string EscapeControls(std::string_view utf8, TLineBreaks lineBreaks) {
    base::ControlEscaping rules;
    rules.form = base::EscapeForm::Hex;
    // Kept turns on all three line-break rules together; Escaped turns them all off.
    rules.keepLineFeeds = rules.keepTabs = rules.foldCrLf = lineBreaks == TLineBreaks::Kept;
    return base::EscapeControls(utf8, rules);
}

std::string PrintableFromCp1250(std::string_view cp1250, TLineBreaks lineBreaks) {
    return EscapeControls(base::Cp1250ToUtf8(cp1250), lineBreaks);
}

} // namespace kelmo::terminal
