/*
 * Turns a byte stream into tokens on demand: NextToken skips blanks and brace comments, picks a
 * reader by the first character, and leaves the kind in TokenKind and the text in TokenText. Every
 * reader goes through NextChar, which serves pushed-back characters first and keeps the line
 * number and line text that SyntaxError reports. Each reader reads one character too far and
 * pushes it back, so the next token starts on it. PeekToken and PushBackToken replay the last
 * token once without reading. SyntaxError either returns, when the handler answers Ignore, or
 * throws ESyntaxError.
 */
#include "menu/ParsedStream.h"

#include <sstream>

#include "base/FileBytes.h"
#include "base/Utf8Text.h"
#include "menu/MenuCodePages.h"
#include "menu/MenuFileLimits.h"

namespace kelmo::menu {

namespace {

// Only ASCII letters and the underscore count as letters. A byte above 127, such as a code page
// 1250 letter, falls through to ReadOther as an unknown token.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// Identifiers are stored in capitals, so KeywordIndex matches them whatever case the file uses,
// given capitalised keywords such as those of the text menu.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters that end a token of an unknown kind, besides blanks, digits and capitals.
bool EndsOtherToken(char c) {
    // Lower-case letters do not end such a token, but capitals do. So "#ab" is one token, while
    // "#AB" gives "#" followed by the identifier "AB".
    return c == EndOfFileChar || IsBlank(c) || IsDigit(c) || (c >= 'A' && c <= 'Z') ||
           std::string_view("()*+,-/:;<=>").find(c) != std::string_view::npos;
}

// The whole file, read at once: only a regular file of a size a text menu can have.
std::unique_ptr<std::istream> OpenForReading(const std::string& fileName) {
    // The stream holds the file's bytes in memory, so the file need not stay open while parsing.
    return std::make_unique<std::istringstream>(base::ReadFileBytes(fileName, MaxTextMenuBytes),
                                                std::ios::in | std::ios::binary);
}

// Counts the bytes from the current position to the end, then restores the position. A stream that
// cannot report its position, or a seek that fails, gives 0.
std::int64_t StreamSize(std::istream& input) {
    const auto start = input.tellg();
    if (start < 0) {
        return 0;
    }
    input.seekg(0, std::ios::end);
    const auto end = input.tellg();
    input.seekg(start);
    return end < start ? 0 : static_cast<std::int64_t>(end - start);
}

} // namespace

// Numbers 1 and 1006 share the end-of-file text. Any number without a case of its own, say 1008,
// gives the generic text with the number appended.
std::string SyntaxErrorMessageText(int number) {
    switch (number) {
    case 1:
    case 1006:
        return "Nieoczekiwany koniec pliku";
    case 1001:
        return "Oczekiwane menu";
    case 1002:
        return "Oczekiwany nagłówek menu";
    case 1003:
        return "Oczekiwany średnik";
    case 1004:
        return "Oczekiwany łańcuch tekstowy";
    case 1005:
        return "Oczekiwany identyfikator menu";
    case 1007:
        return "Nieznana opcja";
    case 1009:
        return "Oczekiwany średnik lub kreska pionowa";
    case 1010:
        return "Oczekiwany '='";
    default:
        return "Błąd składniowy - " + std::to_string(number);
    }
}

ParsedStream::ParsedStream(const std::string& fileName, std::vector<std::string> keywords)
    : ParsedStream(OpenForReading(fileName), std::move(keywords)) {}

ParsedStream::ParsedStream(std::unique_ptr<std::istream> in, std::vector<std::string> keywords)
    : input(std::move(in)), keywordTable(std::move(keywords)) {
    // Size is taken once here, so comparing Position with Size shows progress through the input.
    // Both count raw bytes, including CR and LF.
    size = StreamSize(*input);
}

ParsedStream::~ParsedStream() = default;

char ParsedStream::ReadByte() {
    // Reads through the stream buffer. The end of input becomes EndOfFileChar and leaves consumed
    // unchanged.
    const auto byte = input->rdbuf()->sbumpc();
    if (byte == std::char_traits<char>::eof()) {
        return EndOfFileChar;
    }
    ++consumed;
    return std::char_traits<char>::to_char_type(byte);
}

// A line end is counted when the first character of the next line is read, so that a token that ends a
// line is still reported with its own line number.
char ParsedStream::NextChar() {
    // Pushed-back characters skip line counting and lineText, because both were updated when the
    // character was first read.
    if (!pushedChars.empty()) {
        current = pushedChars.back();
        pushedChars.pop_back();
        return current;
    }
    if (pendingLineEnd) {
        pendingLineEnd = false;
        ++line;
        lineText.clear();
    }
    current = ReadByte();
    if (current == '\r') {
        // A CR LF pair is read as one line end. The LF is consumed here and NextChar returns the
        // CR, so callers test for either character.
        if (input->rdbuf()->sgetc() == '\n') {
            ReadByte();
        }
        pendingLineEnd = true;
    } else if (current == '\n') {
        pendingLineEnd = true;
    } else if (current != EndOfFileChar) {
        // lineText gathers the current line up to the last character read, which is the text an
        // error report shows.
        lineText += current;
    }
    return current;
}

// Only the last character read can be pushed here. When two characters must go back, ReadNumber
// pushes into pushedChars itself.
void ParsedStream::PushBackChar() {
    pushedChars.push_back(current);
}

// Characters past the limit are dropped while reading goes on, so a long token is cut short rather
// than split into two tokens.
void ParsedStream::Append(char c, std::size_t limit) {
    if (TokenText.size() < limit) {
        TokenText += c;
    }
}

// A "{" opens a comment that runs to the next "}", across lines and without nesting. A comment
// still open at the end of input returns EndOfFileChar.
char ParsedStream::SkipBlanksAndComments() {
    for (;;) {
        char c = NextChar();
        if (IsBlank(c)) {
            continue;
        }
        if (c != '{') {
            return c;
        }
        do {
            c = NextChar();
        } while (c != '}' && c != EndOfFileChar);
        if (c == EndOfFileChar) {
            return c;
        }
    }
}

int ParsedStream::NextToken() {
    // A pushed-back token comes back with TokenKind and TokenText as they were. Only the last
    // token can be replayed.
    if (tokenPushedBack) {
        tokenPushedBack = false;
        return TokenKind;
    }
    // Single-character operator tokens leave TokenText empty, so KeywordIndex gives 0 for them.
    TokenText.clear();
    const char c = SkipBlanksAndComments();
    if (IsLetter(c)) {
        ReadIdentifier(c);
        TokenKind = tkIdentifier;
    } else if (c == '\'') {
        TokenKind = tkString;
        ReadString();
    } else if (IsDigit(c)) {
        TokenKind = ReadNumber(c);
    } else if (c == EndOfFileChar) {
        TokenKind = tkEndOfFile;
    } else {
        TokenKind = -1;
        switch (c) {
        case '(':
            TokenKind = tkOpenParen;
            break;
        case ')':
            TokenKind = tkCloseParen;
            break;
        case '=':
            TokenKind = tkEqual;
            break;
        case '|':
            TokenKind = tkBar;
            break;
        case '+':
        case '-':
            TokenKind = tkAddOp;
            break;
        case '*':
        case '/':
            TokenKind = tkMulOp;
            break;
        case ';':
            TokenKind = tkSemicolon;
            break;
        case ',':
            TokenKind = tkComma;
            break;
        case '<':
        case '>': {
            TokenKind = tkRelOp;
            const char next = NextChar();
            // The second character is kept for "<=", ">=" and "<>". In any other case it is pushed
            // back.
            if (next != '=' && !(c == '<' && next == '>')) {
                PushBackChar();
            }
            break;
        }
        case ':':
            // ":=" is an assignment. For a lone ":" the following character goes back.
            TokenKind = NextChar() == '=' ? tkAssign : tkColon;
            if (TokenKind == tkColon) {
                PushBackChar();
            }
            break;
        case '.':
            // A period followed by a digit reads the digits into TokenText, e.g. ".5". Otherwise
            // the character goes back and the period stands alone.
            if (IsDigit(NextChar())) {
                TokenText = ".";
                PushBackChar();
                ReadDigits();
                TokenKind = tkInteger;
            } else {
                PushBackChar();
                TokenKind = tkPeriod;
            }
            break;
        default:
            // Any other character starts an unknown token that runs until EndsOtherToken. For
            // example, "#x1" gives "#x" and leaves "1" for the next token.
            ReadOther(c);
            TokenKind = tkOther;
            break;
        }
    }
    return TokenKind;
}

// Reads the next token and marks it for replay, so the following NextToken returns the same kind
// without reading.
int ParsedStream::PeekToken() {
    const int kind = NextToken();
    tokenPushedBack = true;
    return kind;
}

void ParsedStream::ReadIdentifier(char first) {
    Append(Upper(first), MaxIdentifierText);
    for (char c = NextChar(); IsLetter(c) || IsDigit(c); c = NextChar()) {
        Append(Upper(c), MaxIdentifierText);
    }
    PushBackChar();
}

// Characters beyond the token limit are read and dropped, so an overlong string cannot overrun anything.
void ParsedStream::ReadString() {
    for (;;) {
        const char c = NextChar();
        if (c == '\'') {
            // Two quotes in a row stand for one quote in the text, so 'it''s' gives it's. A single
            // quote ends the string, and the character after it goes back.
            if (NextChar() != '\'') {
                PushBackChar();
                return;
            }
        } else if (c == '\r' || c == '\n' || c == EndOfFileChar) {
            // A string must close on its own line. If SyntaxError returns because the handler
            // answered Ignore, the token keeps the text read so far.
            SyntaxError(1);
            return;
        }
        Append(c, MaxTokenText);
    }
}

void ParsedStream::ReadDigits() {
    for (char c = NextChar(); IsDigit(c); c = NextChar()) {
        Append(c, MaxTokenText);
    }
    PushBackChar();
}

int ParsedStream::ReadNumber(char first) {
    Append(first, MaxTokenText);
    ReadDigits();
    int kind = tkInteger;
    // A "." or "E" belongs to the number only when a digit follows it; otherwise both characters go back.
    char c = NextChar();
    // Example: "12.5E3" reads 12, then ".5", then "E3", and the kind is tkReal. "12.x" stops at
    // 12, with "." and "x" pushed back. No sign is accepted after E, so "1E+3" ends at 1.
    if (c == '.') {
        const char next = NextChar();
        PushBackChar();
        if (IsDigit(next)) {
            Append('.', MaxTokenText);
            ReadDigits();
            kind = tkReal;
            c = NextChar();
        } else {
            // The digit test has already pushed next. Pushing "." last makes it come out first,
            // followed by next. Setting current matches the state PushBackChar would leave.
            pushedChars.push_back('.');
            current = '.';
            return kind;
        }
    }
    if (c == 'E' || c == 'e') {
        const char next = NextChar();
        PushBackChar();
        if (IsDigit(next)) {
            Append('E', MaxTokenText);
            ReadDigits();
            return tkReal;
        }
        pushedChars.push_back(c);
        current = c;
        return kind;
    }
    PushBackChar();
    return kind;
}

void ParsedStream::ReadOther(char first) {
    Append(first, MaxTokenText);
    for (char c = NextChar(); !EndsOtherToken(c); c = NextChar()) {
        Append(c, MaxTokenText);
    }
    PushBackChar();
}

// A linear search with exact, case-sensitive comparison. The result is 1-based and 0 means no
// keyword. The token kind is not checked here, so callers test for tkIdentifier, as ExpectKeyword
// does.
int ParsedStream::KeywordIndex() const {
    if (TokenText.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < keywordTable.size(); ++i) {
        if (keywordTable[i] == TokenText) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The token is consumed even when its kind is wrong. If the handler answers Ignore, the caller
// gets false and parsing goes on past that token.
bool ParsedStream::Expect(int kind, int number) {
    if (NextToken() == kind) {
        return true;
    }
    SyntaxError(number);
    return false;
}

bool ParsedStream::ExpectKeyword(int index, int number) {
    if (NextToken() == tkIdentifier && KeywordIndex() == index) {
        return true;
    }
    SyntaxError(number);
    return false;
}

// Builds the report from the line as read so far, so its text ends at the last character read.
// With no handler the answer is Cancel and the throw happens; only an Ignore answer returns.
void ParsedStream::SyntaxError(int number) {
    SyntaxErrorReport report;
    report.Line = line;
    report.LineText = base::Cp1250ToUtf8(ToTarget(lineText));
    report.Number = number;
    report.ErrorText = SyntaxErrorMessageText(number);
    report.Message = "Linia " + std::to_string(line) + " " + report.LineText + "\r" + report.ErrorText;
    const auto answer = errorHandler ? errorHandler(report) : SyntaxErrorAnswer::Cancel;
    if (answer != SyntaxErrorAnswer::Ignore) {
        throw ESyntaxError(std::move(report));
    }
}

} // namespace kelmo::menu
