#pragma once
// A small tokenizer for hand-written text files: identifiers, quoted strings, numbers, operators and
// "{ ... }" comments, with line counting for error messages. Syntax errors are reported through a handler
// that decides whether parsing goes on (Ignore) or fails (Cancel).

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "menu/MenuError.h"

namespace kelmo::menu {

// Token kinds; 9 is not used.
enum : int {
    tkIdentifier = 0,
    tkOpenParen = 1,
    tkCloseParen = 2,
    tkString = 3,
    tkEqual = 4,
    tkBar = 5,
    tkAddOp = 6,
    tkMulOp = 7,
    tkRelOp = 8,
    tkAssign = 10,
    tkInteger = 11,
    tkReal = 12,
    tkSemicolon = 13,
    tkColon = 14,
    tkComma = 15,
    tkPeriod = 16,
    tkEndOfFile = 17,
    tkOther = 18,
};

inline constexpr char EndOfFileChar = '\x1A';
inline constexpr std::size_t MaxTokenText = 128;
inline constexpr std::size_t MaxIdentifierText = 15;

inline constexpr const char* SyntaxErrorText = "Błąd składniowy";

// The text of a syntax error number ("Błąd składniowy - <number>" for numbers without a text of their own).
std::string SyntaxErrorMessageText(int number);

enum class SyntaxErrorAnswer { Cancel, Ignore };

struct SyntaxErrorReport {
    int Line = 0;
    std::string LineText; // the line read so far, UTF-8
    int Number = 0;
    std::string ErrorText; // UTF-8
    std::string Message;   // "Linia %d %s\r%s", UTF-8, as shown to the user
};

using SyntaxErrorHandler = std::function<SyntaxErrorAnswer(const SyntaxErrorReport&)>;

// A parse that the user (or the non-interactive default) cancelled. what() is "Błąd składniowy".
class ESyntaxError : public EMenuError {
public:
    explicit ESyntaxError(SyntaxErrorReport report) : EMenuError(SyntaxErrorText), Report(std::move(report)) {}
    SyntaxErrorReport Report;
};

class ParsedStream {
public:
    // Reads the whole file first; a file that cannot be read raises std::system_error, as do anything but a
    // regular file and a file larger than a text menu can be (MaxTextMenuBytes).
    ParsedStream(const std::string& fileName, std::vector<std::string> keywords);
    // Reads from an already opened stream (text held in memory, for instance).
    ParsedStream(std::unique_ptr<std::istream> input, std::vector<std::string> keywords);
    virtual ~ParsedStream();
    ParsedStream(const ParsedStream&) = delete;
    ParsedStream& operator=(const ParsedStream&) = delete;

    // Without a handler every syntax error cancels the parse.
    void SetSyntaxErrorHandler(SyntaxErrorHandler handler) { errorHandler = std::move(handler); }

    char NextChar();
    // Makes the next NextChar return the current character again.
    void PushBackChar();
    char CurrentChar() const { return current; }
    int NextToken();
    int PeekToken();
    void PushBackToken() { tokenPushedBack = true; }
    int KeywordIndex() const;
    bool Expect(int kind, int number);
    bool ExpectKeyword(int index, int number);
    virtual void SyntaxError(int number);

    int LineNumber() const { return line; }
    const std::string& LineText() const { return lineText; }
    std::int64_t Position() const { return consumed; }
    std::int64_t Size() const { return size; }

    std::string TokenText;
    int TokenKind = tkEndOfFile;

private:
    char SkipBlanksAndComments();
    void ReadIdentifier(char first);
    void ReadString();
    int ReadNumber(char first);
    void ReadDigits();
    void ReadOther(char first);
    void Append(char c, std::size_t limit);
    char ReadByte();

    std::unique_ptr<std::istream> input;
    std::vector<std::string> keywordTable;
    SyntaxErrorHandler errorHandler;
    std::vector<char> pushedChars; // most recent last
    char current = EndOfFileChar;
    bool pendingLineEnd = false;
    bool tokenPushedBack = false;
    int line = 1;
    std::string lineText;
    std::int64_t consumed = 0;
    std::int64_t size = 0;
};

} // namespace kelmo::menu
