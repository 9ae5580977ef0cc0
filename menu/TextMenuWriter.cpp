/*
 * Turns a menu file into the text menu that ReadTextMenu reads. TextMenuText rejects a code page
 * without a text name, then holds a TextCodePages for the whole build so that every string passed
 * through ToTarget is converted to that code page. TextMenuBuilder appends CRLF-ended lines to one
 * string: a header, the code page line, then one MENU block per menu (START item, items, EXIT
 * item, END) and the button bar last under a fixed id. WriteTextMenu builds the whole text in
 * memory before it hands it to WriteFileAtomically.
 */
#include "menu/TextMenuWriter.h"

#include <stdexcept>

#include "base/AtomicFile.h"
#include "menu/MenuCodePages.h"
#include "menu/TMenuFile.h"

namespace kelmo::menu {

namespace {

constexpr const char* LineEnd = "\r\n";
// Equals the width Prefix produces for a label of up to 14 characters (3 + 7 + 1 + 14), so
// continuation lines put the command under the title. For example, Prefix("ITEM", "A") is 25
// characters long.
constexpr std::size_t PrefixWidth = 25;
// The button bar is written as an ordinary MENU block under this id, because it has no id of its
// own.
constexpr const char* ButtonBarTextId = "BTTNBAR_";

struct OptionKeyword {
    std::uint16_t Flag;
    const char* Keyword;
};

// In bit order; cfSubMenu and cfPDir are carried by the entry keyword and the working directory line.
constexpr OptionKeyword OptionKeywords[] = {
    {cfWait, "WAIT"},         {cfWaitIfError, "WAITIFERROR"},
    {cfNoLock, "NOLOCK"},     {cfNoScrSav, "NOSCRSAV"},
    {cfNoClrScr, "NOCLRSCR"}, {cfNoScr, "NOSCR"},
    {cfCmd, "CMD"},           {cfLeave, "LEAVE"},
    {cfButton, "BUTTON"},     {cfLocal, "LOCAL"},
    {cfNoAudit, "NOAUDIT"},
};

// Sets the conversion from the program's code page to the text's one and back to the normal state on
// every exit path.
class TextCodePages {
public:
    explicit TextCodePages(int codePage) { SetCodePages(cpWindows1250, codePage); }
    ~TextCodePages() { SetDefaultCodePages(); }
    TextCodePages(const TextCodePages&) = delete;
    TextCodePages& operator=(const TextCodePages&) = delete;
};

// Converts first and then doubles each apostrophe, so that a quoted string can hold one: it's
// becomes it''s. Submenu command text goes through this without quotes.
std::string Converted(const std::string& text) {
    std::string out;
    for (const char c : ToTarget(text)) {
        out += c;
        if (c == '\'') {
            out += c;
        }
    }
    return out;
}

std::string Quoted(const std::string& text) {
    return "'" + Converted(text) + "'";
}

std::string Prefix(const char* keyword, const std::string& label) {
    std::string prefix = "   ";
    prefix += keyword;
    // Pads the keyword field to column 10. SUBMENU, at 7 characters, fills it exactly; a longer
    // keyword would be cut.
    prefix.resize(3 + 7, ' ');
    prefix += ' ';
    // Labels are right-aligned in a 14-column field. A longer label is kept whole and shifts the
    // rest of the line to the right.
    if (label.size() < 14) {
        prefix.append(14 - label.size(), ' ');
    }
    return prefix + label;
}

class TextMenuBuilder {
public:
    std::string Build(const TMenuFile& file, int codePage) {
        Line("{ Text menu - Generated from Tavolo }");
        Line("{ File version: 2.2                        }");
        Line("");
        Line("CP = " + std::string(CodePageTextName(codePage)) + ";");
        Line("");
        for (std::size_t i = 0; i < file.Count(); ++i) {
            MenuBlock(file.Menu(i), file.Menu(i).Id);
        }
        if (file.ButtonBar) {
            Line("");
            Line("{ Przyciski }");
            MenuBlock(*file.ButtonBar, ButtonBarTextId);
        }
        // The builder is a temporary, so its text can be moved out.
        return std::move(text);
    }

private:
    void Line(const std::string& line) { text += line + LineEnd; }

    void MenuBlock(const TDosMenu& menu, const std::string& id) {
        Line("");
        Line("MENU  " + id + " " + Quoted(menu.Title) + ";");
        SpecialItem(*menu.StartItem, "START");
        for (std::size_t i = 0; i < menu.Count(); ++i) {
            Item(menu.Item(i));
        }
        SpecialItem(*menu.ExitItem, "EXIT");
        Line("END; {" + id + "}");
    }

    void SpecialItem(const TDosMenuItem& item, const char* keyword) {
        // A START or EXIT item with an empty title or command is not written at all.
        if (item.Title.empty() || item.Command.Text().empty()) {
            return;
        }
        // No line end here: CommandTail finishes the statement with ";".
        text += Prefix(keyword, item.Label) + " " + Quoted(item.Command.Text());
        CommandTail(item.Command);
    }

    void Item(const TDosMenuItem& item) {
        if (item.Command.Flags & cfSubMenu) {
            // A submenu is a single statement. Its command text is written unquoted, and no
            // working directory, code page or options follow.
            Line(Prefix("SUBMENU", item.Label) + " " + Quoted(item.Title) + " " + Converted(item.Command.Text()) + ";");
            return;
        }
        Line(Prefix("ITEM", item.Label) + " " + Quoted(item.Title));
        // The command goes on a second line, indented by PrefixWidth.
        text += std::string(PrefixWidth, ' ') + " " + Quoted(item.Command.Text());
        CommandTail(item.Command);
    }

    void CommandTail(const TCommand& command) {
        if (command.Flags & cfPDir) {
            // The working directory gets its own indented line; cfPDir itself is not written as a
            // keyword.
            text += LineEnd + std::string(PrefixWidth, ' ') + " " + Quoted(command.WorkDir());
        }
        if (command.CodePage != cpDefault) {
            text += " " + std::to_string(command.CodePage);
        }
        bool first = true;
        // Set flags are joined in table order: WAIT with NOLOCK gives " WAIT | NOLOCK".
        for (const auto& option : OptionKeywords) {
            if (command.Flags & option.Flag) {
                text += first ? " " : " | ";
                text += option.Keyword;
                first = false;
            }
        }
        Line(";");
    }

    std::string text;
};

} // namespace

std::string TextMenuText(const TMenuFile& file, int codePage) {
    // The code page is checked before any conversion state is changed.
    if (CodePageTextName(codePage).empty()) {
        throw std::invalid_argument("code page " + std::to_string(codePage));
    }
    // Conversion stays in force until Build returns. The destructor restores the default code
    // pages also when Build throws.
    TextCodePages conversion(codePage);
    return TextMenuBuilder().Build(file, codePage);
}

void WriteTextMenu(const TMenuFile& file, const std::string& fileName, int codePage) {
    // A failure while building the text throws before the file is touched.
    base::WriteFileAtomically(fileName, TextMenuText(file, codePage));
}

} // namespace kelmo::menu
