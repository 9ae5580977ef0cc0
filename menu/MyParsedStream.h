#pragma once
// The tokenizer of the text menu reader: the menu keywords, and a record of whether any syntax error was
// met (also one the user chose to ignore).

#include "menu/ParsedStream.h"

namespace kelmo::menu {

// Keyword indexes of the text menu, 1-based as KeywordIndex returns them.
enum : int {
    kwMenu = 1,
    kwSubMenu = 2,
    kwStart = 3,
    kwExit = 4,
    kwItem = 5,
    kwEnd = 6,
    kwWait = 7, // the option keywords run from here to kwNoAudit
    kwNoAudit = 18,
};

// "MENU", "SUBMENU", "START", "EXIT", "ITEM", "END", then the option keywords "WAIT" to "NOAUDIT".
const std::vector<std::string>& TextMenuKeywords();
// The command flag of an option keyword index (kwWait to kwNoAudit), else 0.
std::uint16_t OptionFlagOfKeyword(int index);

class MyParsedStream : public ParsedStream {
public:
    explicit MyParsedStream(const std::string& fileName);
    explicit MyParsedStream(std::unique_ptr<std::istream> source);

    void SyntaxError(int number) override;
    bool HadError() const { return hadError; }

private:
    bool hadError = false;
};

} // namespace kelmo::menu
