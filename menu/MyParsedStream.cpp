/*
 * Sets up the text menu parser: a fixed keyword list handed to ParsedStream, a map from option
 * keywords to command flags, and a syntax-error hook that records that an error occurred.
 */
#include "menu/MyParsedStream.h"

#include "menu/TCommand.h"

namespace kelmo::menu {

const std::vector<std::string>& TextMenuKeywords() {
    // Built once on first use; a keyword's position in this list is its index.
    static const std::vector<std::string> keywords = {
        "MENU",     "SUBMENU",  "START", "EXIT", "ITEM",  "END",    "WAIT",  "WAITIFERROR", "NOLOCK",
        "NOSCRSAV", "NOCLRSCR", "NOSCR", "CMD",  "LEAVE", "BUTTON", "LOCAL", "PDIR",        "NOAUDIT",
    };
    return keywords;
}

std::uint16_t OptionFlagOfKeyword(int index) {
    // Ordered like the keywords WAIT to NOAUDIT, so index - kwWait selects the flag.
    static constexpr std::uint16_t flags[] = {cfWait, cfWaitIfError, cfNoLock, cfNoScrSav, cfNoClrScr, cfNoScr,
                                              cfCmd,  cfLeave,       cfButton, cfLocal,    cfPDir,     cfNoAudit};
    // An index outside the option keywords gives no flag.
    if (index < kwWait || index > kwNoAudit) {
        return 0;
    }
    return flags[index - kwWait];
}

MyParsedStream::MyParsedStream(const std::string& fileName) : ParsedStream(fileName, TextMenuKeywords()) {}

MyParsedStream::MyParsedStream(std::unique_ptr<std::istream> source)
    : ParsedStream(std::move(source), TextMenuKeywords()) {}

void MyParsedStream::SyntaxError(int number) {
    // Set before delegating, so the error is recorded even if the base call leaves by an
    // exception.
    hadError = true;
    ParsedStream::SyntaxError(number);
}

} // namespace kelmo::menu
