/*
 * Parses a text menu into a TMenuFile. Each block has an optional code page line, then a menu
 * keyword, id and title, then entries until an end keyword. TextMenuParser reads the tokens from
 * MyParsedStream by recursive descent. Syntax errors go to the handler set on the stream, and
 * parsing goes on wherever the handler returns. Menus are added to the file under their titles,
 * except the one whose id is ButtonBarTextId, which becomes the button bar; a default bar is made
 * when none was read. ReadCompletion's destructor runs on success or exception: it gives the file
 * empty rights lists, reports 100% and resets the code pages.
 */
#include "menu/TextMenuReader.h"

#include "base/Cp1250Text.h"
#include "menu/HotKeys.h"
#include "menu/MenuCodePages.h"
#include "menu/MenuOptions.h"
#include "menu/MyParsedStream.h"
#include "menu/TMenuFile.h"

namespace kelmo::menu {

namespace {

// The id that marks the button bar in the text; on reading it is replaced by ButtonBarId.
constexpr const char* ButtonBarTextId = "BTTNBAR_";

// Cuts by bytes: "ABCDEFGH" with length 4 gives "ABCD"; shorter text is returned as it is.
std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) {
        text.resize(length);
    }
    return text;
}

// The low 8 bits of a decimal number; digits after a "." are not part of it.
std::uint8_t LowByteOfNumber(const std::string& text) {
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Masking at each step keeps the value small: "300" goes 3, 30, then 300 & 0xFF = 44.
        // "12.7" stops at "." and gives 12.
        value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
    }
    return static_cast<std::uint8_t>(value);
}

// The first run of characters without "@": "@F10@ Koniec" gives "F10", a title without "@" itself.
std::string KeyNameOfTitle(const std::string& title) {
    const auto start = title.find_first_not_of('@');
    // A title made only of "@" has no name, and the item's hot key is left unchanged.
    if (start == std::string::npos) {
        return {};
    }
    const auto end = title.find('@', start);
    return title.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void TakeHotKeyFromTitle(TDosMenuItem& item) {
    const std::string name = KeyNameOfTitle(item.Title);
    if (name.empty()) {
        return;
    }
    const int index = HotKeyIndexOfName(name);
    // A name HotKeyIndexOfName does not know takes the code of entry 0 of HotKeys.
    item.HotKey = HotKeys[index >= 0 ? static_cast<std::size_t>(index) : 0].Code;
}

// The completion steps that run whether the read succeeds or fails.
class ReadCompletion {
public:
    ReadCompletion(TMenuFile& f, const TProgressProc& p) : file(f), progress(p) {}
    // Any read, even one ended by an exception, leaves the file with new empty user and group
    // lists.
    ~ReadCompletion() {
        file.UserLocks = std::make_unique<TMenuLocks>();
        file.GroupLocks = std::make_unique<TMenuLocks>();
        ReportProgress(progress, 100);
        SetDefaultCodePages();
    }
    ReadCompletion(const ReadCompletion&) = delete;
    ReadCompletion& operator=(const ReadCompletion&) = delete;

private:
    TMenuFile& file;
    const TProgressProc& progress;
};

class TextMenuParser {
public:
    TextMenuParser(TMenuFile& f, MyParsedStream& s, const TProgressProc& p) : file(f), stream(s), progress(p) {}

    bool Parse() {
        do {
            ReportProgress(progress, Percent(stream.Position(), stream.Size()));
            CodePageLine();
            Menu();
        } while (stream.CurrentChar() != EndOfFileChar && stream.PeekToken() != tkEndOfFile);
        if (!file.ButtonBar) {
            file.CreateDefaultButtonBar();
        }
        // True only when parsing stopped at the end of the input.
        return stream.CurrentChar() == EndOfFileChar || stream.PeekToken() == tkEndOfFile;
    }

private:
    std::string ConvertedToken() const { return ToTarget(stream.TokenText); }

    static bool IsNumber(int kind) { return kind == tkInteger || kind == tkReal; }
    static bool StartsIdentifier(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

    // Labels and menu ids may begin with a digit (the editor admits them, and the writer puts them out as
    // they are), which the tokenizer reads as a number and an identifier: after a number token, an
    // identifier that follows it with nothing in between is joined to it.
    std::string NameFromNumberToken() {
        std::string name = stream.TokenText;
        // The parts are joined only when the character right after the number can begin an
        // identifier. "1abc" gives "1abc", upper-cased by the callers to "1ABC"; with "1 abc",
        // "abc" is left for the next read.
        if (StartsIdentifier(stream.CurrentChar()) && stream.NextToken() == tkIdentifier) {
            name += stream.TokenText;
        }
        return name;
    }

    // A menu id: an identifier, or a name that begins with a digit.
    std::string ExpectName(int number) {
        const int kind = stream.NextToken();
        if (IsNumber(kind)) {
            // Names beginning with a digit come back upper-cased; identifiers keep their case.
            return base::UpperCase(NameFromNumberToken());
        }
        if (kind != tkIdentifier) {
            stream.SyntaxError(number);
        }
        return stream.TokenText;
    }

    void CodePageLine() {
        // Peeking consumes nothing, so a block without a "CP" identifier goes straight to Menu.
        if (stream.PeekToken() != tkIdentifier || stream.TokenText != "CP") {
            return;
        }
        stream.Expect(tkIdentifier, 1005);
        stream.Expect(tkEqual, 1010);
        stream.Expect(tkIdentifier, 1005);
        const std::string name = stream.TokenText;
        stream.Expect(tkSemicolon, 1003);
        const int id = CodePageFromTextName(name);
        // A code page name CodePageFromTextName does not know is skipped without an error.
        if (id >= 0) {
            SetCodePages(id, cpWindows1250);
        }
    }

    void Menu() {
        stream.ExpectKeyword(kwMenu, 1001);
        auto menu = std::make_unique<TDosMenu>();
        menu->Id = Cut(ExpectName(1005), MaxLabelLength);
        stream.Expect(tkString, 1002);
        menu->Title = ConvertedToken();
        stream.Expect(tkSemicolon, 1003);
        Entries(*menu);
        // A later button bar menu replaces an earlier one.
        if (menu->Id == ButtonBarTextId) {
            menu->Id = ButtonBarId;
            file.ButtonBar = std::move(menu);
        } else {
            // The title is copied before the menu is moved into the call, as the order in which
            // the arguments are evaluated is not fixed.
            std::string name = menu->Title;
            file.Add(std::move(name), std::move(menu));
        }
    }

    void Entries(TDosMenu& menu) {
        for (;;) {
            // End of input inside a menu reports an error and ends the menu.
            if (stream.NextToken() == tkEndOfFile) {
                stream.SyntaxError(1006);
                return;
            }
            switch (stream.KeywordIndex()) {
            case kwSubMenu:
                SubMenuEntry(menu);
                break;
            case kwStart:
                SpecialEntry(*menu.StartItem);
                break;
            case kwExit:
                SpecialEntry(*menu.ExitItem);
                break;
            case kwItem:
                ItemEntry(menu);
                break;
            case kwEnd:
                stream.Expect(tkSemicolon, 1003);
                return;
            default:
                // An unknown keyword reports an error, and the loop reads on from the next token.
                stream.SyntaxError(1004);
                break;
            }
            // Stops when the last token read is the end of input or one of kind tkOther.
            if (stream.TokenKind == tkEndOfFile || stream.TokenKind == tkOther) {
                return;
            }
        }
    }

    std::string OptionalLabel() {
        const int kind = stream.PeekToken();
        if (kind != tkIdentifier && !IsNumber(kind)) {
            return {};
        }
        stream.NextToken();
        // Returns an empty label without consuming anything when no identifier or number follows.
        return Cut(kind == tkIdentifier ? stream.TokenText : base::UpperCase(NameFromNumberToken()), MaxLabelLength);
    }

    void SubMenuEntry(TDosMenu& menu) {
        auto item = std::make_unique<TDosMenuItem>();
        // A submenu entry's command text is the target menu's id; the entry takes no command
        // options.
        item->Command.Flags = cfSubMenu;
        item->Label = OptionalLabel();
        stream.Expect(tkString, 1002);
        item->Title = ConvertedToken();
        item->Command.SetText(ExpectName(1005));
        std::string name = item->Title;
        menu.Add(std::move(name), std::move(item));
        stream.Expect(tkSemicolon, 1003);
    }

    void SpecialEntry(TDosMenuItem& item) {
        item.Label = OptionalLabel();
        Command(item);
        // Added after Command, which resets Flags, so cfSpecial keeps whatever options the line
        // had.
        item.Command.Flags |= cfSpecial;
    }

    void ItemEntry(TDosMenu& menu) {
        auto item = std::make_unique<TDosMenuItem>();
        item->Label = OptionalLabel();
        stream.Expect(tkString, 1002);
        item->Title = ConvertedToken();
        Command(*item);
        std::string name = item->Title;
        menu.Add(std::move(name), std::move(item));
    }

    void Command(TDosMenuItem& item) {
        TCommand& command = item.Command;
        stream.Expect(tkString, 1004);
        command.SetText(ConvertedToken());
        // Work directory, flags and code page are reset first, so Start and Exit items keep
        // nothing from their previous values.
        command.SetWorkDir(std::nullopt);
        command.Flags = 0;
        command.CodePage = cpDefault;
        // An optional second string sets the work directory and marks it with cfPDir.
        if (stream.PeekToken() == tkString) {
            stream.Expect(tkString, 1004);
            command.SetWorkDir(ConvertedToken());
            command.Flags |= cfPDir;
        }
        if (stream.PeekToken() == tkInteger) {
            stream.Expect(tkInteger, 1004);
            command.CodePage = LowByteOfNumber(stream.TokenText);
        }
        Options(item);
    }

    void Options(TDosMenuItem& item) {
        for (;;) {
            const int kind = stream.NextToken();
            if (kind == tkSemicolon || kind == tkEndOfFile) {
                return;
            }
            if (kind != tkIdentifier) {
                stream.SyntaxError(1009);
                // A token that is not an identifier reports an error and is skipped.
                continue;
            }
            Option(item);
            const int next = stream.NextToken();
            if (next == tkSemicolon) {
                return;
            }
            // Options are separated by tkBar; anything else reports an error and reading goes on.
            if (next != tkBar) {
                stream.SyntaxError(1009);
                if (next == tkEndOfFile) {
                    return;
                }
            }
        }
    }

    void Option(TDosMenuItem& item) {
        const std::uint16_t flag = OptionFlagOfKeyword(stream.KeywordIndex());
        // OptionFlagOfKeyword gives 0 for a keyword that is no option.
        if (flag == 0) {
            stream.SyntaxError(1007);
            return;
        }
        item.Command.Flags |= flag;
        // A button option also takes the item's hot key from its title.
        if (flag == cfButton) {
            TakeHotKeyFromTitle(item);
        }
    }

    TMenuFile& file;
    MyParsedStream& stream;
    const TProgressProc& progress;
};

bool Read(TMenuFile& file, MyParsedStream& stream, const SyntaxErrorHandler& handler, const TProgressProc& progress) {
    stream.SetSyntaxErrorHandler(handler);
    return TextMenuParser(file, stream, progress).Parse();
}

} // namespace

bool ReadTextMenu(TMenuFile& file, const std::string& fileName, const SyntaxErrorHandler& handler,
                  const TProgressProc& progress) {
    file.Header = TMenuFileHeader::Make(hmPlain);
    ReportProgress(progress, 0, "Wczytywanie menu...");
    // Declared before the stream, so the stream is destroyed first and the completion steps run
    // after it.
    ReadCompletion completion(file, progress);
    MyParsedStream stream(fileName);
    return Read(file, stream, handler, progress);
}

bool ReadTextMenu(TMenuFile& file, std::unique_ptr<std::istream> input, const SyntaxErrorHandler& handler,
                  const TProgressProc& progress) {
    file.Header = TMenuFileHeader::Make(hmPlain);
    ReportProgress(progress, 0, "Wczytywanie menu...");
    ReadCompletion completion(file, progress);
    MyParsedStream stream(std::move(input));
    return Read(file, stream, handler, progress);
}

std::unique_ptr<TMenuFile> LoadTextMenu(const std::string& fileName, const SyntaxErrorHandler& handler,
                                        const TProgressProc& progress) {
    auto file = TMenuFile::CreateEmpty();
    // The result of ReadTextMenu is not checked; the file comes back however parsing ended, and
    // exceptions go on to the caller.
    ReadTextMenu(*file, fileName, handler, progress);
    return file;
}

} // namespace kelmo::menu
