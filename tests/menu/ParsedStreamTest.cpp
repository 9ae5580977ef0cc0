/*
 * Tests for the tokenizer ParsedStream and for MyParsedStream, which builds on it. Each test wraps
 * text in an owned string stream and then pulls tokens with NextToken or single characters with
 * NextChar, checking token kind, text, line number and keyword index. When Expect or ExpectKeyword
 * fails, the stream either throws ESyntaxError or passes a SyntaxErrorReport to an installed
 * handler. A handler that answers Ignore makes the call return false and lets reading go on.
 * MyParsedStream also records whether any error was ignored and can open a file by path.
 */
#include "menu/ParsedStream.h"
#include "menu/MenuCodePages.h"
#include "menu/MyParsedStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace kelmo::menu;

namespace {

// ParsedStream takes its input as a unique_ptr, so each test's stream is handed over to it.
std::unique_ptr<std::istream> TextStream(const std::string& text) {
    return std::make_unique<std::istringstream>(text);
}

// The keyword list feeds KeywordIndex and ExpectKeyword; by default no identifier is a keyword.
ParsedStream StreamOf(const std::string& text, std::vector<std::string> keywords = {}) {
    return ParsedStream(TextStream(text), std::move(keywords));
}

// Reads up to tkEndOfFile, which is not itself recorded.
std::vector<std::pair<int, std::string>> Tokens(const std::string& text) {
    auto stream = StreamOf(text);
    std::vector<std::pair<int, std::string>> tokens;
    while (stream.NextToken() != tkEndOfFile) {
        tokens.emplace_back(stream.TokenKind, stream.TokenText);
    }
    return tokens;
}

using TokenList = std::vector<std::pair<int, std::string>>;

} // namespace

// Identifiers come back upper-cased, '+' and '-' share one kind, '*' and '/' share another, and
// all comparisons share a third. A dot followed by no digit ends an integer ("12.x"), and an 'e'
// with no digit after it starts an identifier ("7ex"). Two quotes inside a string make one quote,
// and braces hide text across lines or up to the end of the input.
TEST(ParsedStream, SplitsEveryTokenKind) {
    struct Case {
        std::string text;
        TokenList tokens;
    };
    const std::vector<Case> cases = {
        {"menu Main_1 _x", {{tkIdentifier, "MENU"}, {tkIdentifier, "MAIN_1"}, {tkIdentifier, "_X"}}},
        {"( ) = | + - * /", {{1, ""}, {2, ""}, {4, ""}, {5, ""}, {6, ""}, {6, ""}, {7, ""}, {7, ""}}},
        {"< <= <> > >=", {{8, ""}, {8, ""}, {8, ""}, {8, ""}, {8, ""}}},
        {":= : ; , .", {{10, ""}, {14, ""}, {13, ""}, {15, ""}, {16, ""}}},
        {"12 .5 3.25 4e7 5.5E2", {{11, "12"}, {11, ".5"}, {12, "3.25"}, {12, "4E7"}, {12, "5.5E2"}}},
        {"12.x", {{11, "12"}, {16, ""}, {tkIdentifier, "X"}}},
        {"7ex", {{11, "7"}, {tkIdentifier, "EX"}}},
        {"'it''s' ''", {{tkString, "it's"}, {tkString, ""}}},
        {"#abc;d", {{tkOther, "#abc"}, {13, ""}, {tkIdentifier, "D"}}},
        {"#ab9", {{tkOther, "#ab"}, {11, "9"}}},
        {"a{ comment\r\n over lines }b { open to the end", {{tkIdentifier, "A"}, {tkIdentifier, "B"}}},
        {"\tx\r\n\r\ny\n", {{tkIdentifier, "X"}, {tkIdentifier, "Y"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    }
}

// An identifier is cut to its first 15 characters and a string to MaxTokenText. In both cases the
// rest is skipped, so the next token is the following word and not a leftover piece.
TEST(ParsedStream, CutsLongIdentifiersAndStrings) {
    auto stream = StreamOf("abcdefghijklmnopqrstuvwxyz next '" + std::string(300, 'q') + "' after");
    EXPECT_EQ(stream.NextToken(), tkIdentifier);
    EXPECT_EQ(stream.TokenText, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(stream.NextToken(), tkIdentifier);
    EXPECT_EQ(stream.TokenText, "NEXT");
    EXPECT_EQ(stream.NextToken(), tkString);
    EXPECT_EQ(stream.TokenText, std::string(MaxTokenText, 'q'));
    EXPECT_EQ(stream.NextToken(), tkIdentifier);
    EXPECT_EQ(stream.TokenText, "AFTER");
}

// A 0x1A byte ends the input, so "b" is never read and the current character stays EndOfFileChar.
TEST(ParsedStream, EndOfFileByteEndsTheText) {
    auto stream = StreamOf("a\x1A"
                           "b");
    EXPECT_EQ(stream.NextToken(), tkIdentifier);
    EXPECT_EQ(stream.NextToken(), tkEndOfFile);
    EXPECT_EQ(stream.CurrentChar(), EndOfFileChar);
}

// PeekToken does not consume the token, and PushBackToken makes the next call return the same
// token again. Past the end, every call keeps returning tkEndOfFile, and characters behave the
// same way.
TEST(ParsedStream, PeekAndPushBack) {
    auto stream = StreamOf("x 'y'");
    EXPECT_EQ(stream.PeekToken(), tkIdentifier);
    EXPECT_EQ(stream.NextToken(), tkIdentifier);
    EXPECT_EQ(stream.TokenText, "X");
    EXPECT_EQ(stream.NextToken(), tkString);
    stream.PushBackToken();
    EXPECT_EQ(stream.NextToken(), tkString);
    EXPECT_EQ(stream.TokenText, "y");
    EXPECT_EQ(stream.NextToken(), tkEndOfFile);
    EXPECT_EQ(stream.NextToken(), tkEndOfFile);

    auto chars = StreamOf("ab");
    EXPECT_EQ(chars.NextChar(), 'a');
    chars.PushBackChar();
    EXPECT_EQ(chars.NextChar(), 'a');
    EXPECT_EQ(chars.NextChar(), 'b');
    EXPECT_EQ(chars.NextChar(), EndOfFileChar);
    EXPECT_EQ(chars.NextChar(), EndOfFileChar);
}

// Keyword indexes start at 1 in list order, and 0 means no match. Because identifiers are
// upper-cased, "end" matches "END", but a string token never counts as a keyword, even when its
// text matches one.
TEST(ParsedStream, KeywordIndexIsOneBasedAndExact) {
    auto stream = StreamOf("end Menu other 'MENU'", {"MENU", "END"});
    stream.NextToken();
    EXPECT_EQ(stream.KeywordIndex(), 2);
    stream.NextToken();
    EXPECT_EQ(stream.KeywordIndex(), 1);
    stream.NextToken();
    EXPECT_EQ(stream.KeywordIndex(), 0);
    EXPECT_THROW(stream.ExpectKeyword(1, 1001), ESyntaxError); // a string "MENU" is not the keyword
}

TEST(ParsedStream, ExpectReportsTheLineOfTheError) {
    // The second line is empty; the stray token stands in line 5.
    auto stream = StreamOf("a\r\n\r\nb\r\nc\r\n  d ; 'x'", {});
    std::vector<SyntaxErrorReport> reports;
    stream.SetSyntaxErrorHandler([&](const SyntaxErrorReport& r) {
        reports.push_back(r);
        return SyntaxErrorAnswer::Ignore;
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(stream.Expect(tkIdentifier, 1005));
    }
    EXPECT_FALSE(stream.Expect(tkString, 1004));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Line, 5);
    EXPECT_EQ(reports[0].Number, 1004);
    EXPECT_EQ(reports[0].LineText, "  d "); // as read so far, the blank that ended the token included
    EXPECT_EQ(reports[0].Message, "Linia 5   d \rOczekiwany łańcuch tekstowy");
    // With Ignore, the failed token is consumed, so reading resumes at the ';' after it.
    EXPECT_EQ(stream.NextToken(), tkSemicolon); // Ignore goes on after the offending token
}

// LF, CRLF and a lone CR each end one line, so CRLF is not counted twice.
TEST(ParsedStream, LineEndsCountInEveryConvention) {
    auto stream = StreamOf("a\nb\r\nc\rd");
    std::vector<int> lines;
    while (stream.NextToken() != tkEndOfFile) {
        lines.push_back(stream.LineNumber());
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4}));
}

// The line break after "bad" is already read when the error is raised, yet the report gives the
// token's own line, 1.
TEST(ParsedStream, ATokenThatEndsALineKeepsItsLine) {
    auto stream = StreamOf("first bad\r\nsecond");
    int reportedLine = 0;
    stream.SetSyntaxErrorHandler([&](const SyntaxErrorReport& r) {
        reportedLine = r.Line;
        return SyntaxErrorAnswer::Ignore;
    });
    stream.NextToken();
    stream.Expect(tkString, 1004);
    EXPECT_EQ(reportedLine, 1);
}

TEST(ParsedStream, UnterminatedStringIsError1) {
    for (const std::string text : {"'open\r\nrest'", "'open to the end"}) {
        auto stream = StreamOf(text);
        try {
            stream.NextToken();
            FAIL() << "no error for " << text;
        } catch (const ESyntaxError& e) {
            EXPECT_STREQ(e.what(), "Błąd składniowy");
            EXPECT_EQ(e.Report.Number, 1);
            EXPECT_EQ(e.Report.ErrorText, "Nieoczekiwany koniec pliku");
            EXPECT_EQ(e.Report.Line, 1);
        }
    }
}

// A number with no text of its own, 1008, falls back to the generic message followed by the
// number.
TEST(ParsedStream, ErrorTexts) {
    const std::vector<std::pair<int, std::string>> texts = {
        {1, "Nieoczekiwany koniec pliku"},
        {1001, "Oczekiwane menu"},
        {1002, "Oczekiwany nagłówek menu"},
        {1003, "Oczekiwany średnik"},
        {1004, "Oczekiwany łańcuch tekstowy"},
        {1005, "Oczekiwany identyfikator menu"},
        {1006, "Nieoczekiwany koniec pliku"},
        {1007, "Nieznana opcja"},
        {1009, "Oczekiwany średnik lub kreska pionowa"},
        {1010, "Oczekiwany '='"},
        {1008, "Błąd składniowy - 1008"},
    };
    for (const auto& [number, text] : texts) {
        EXPECT_EQ(SyntaxErrorMessageText(number), text);
    }
}

// The default code pages are set first so the line text can be converted to UTF-8.
TEST(ParsedStream, MessageQuotesTheLineInUtf8) {
    SetDefaultCodePages(); // Mazovia file: 86h is the letter ą
    auto stream = StreamOf("x\x86 ;");
    try {
        stream.Expect(tkString, 1004);
        FAIL();
    } catch (const ESyntaxError& e) {
        EXPECT_EQ(e.Report.LineText, "xą"); // the line as read so far, converted from the file's code page
    }
}

// HadError stays false after a successful ExpectKeyword and turns true once a failure is ignored.
TEST(MyParsedStream, RemembersIgnoredErrors) {
    MyParsedStream stream(TextStream("menu 'x'"));
    stream.SetSyntaxErrorHandler([](const SyntaxErrorReport&) { return SyntaxErrorAnswer::Ignore; });
    EXPECT_FALSE(stream.HadError());
    EXPECT_TRUE(stream.ExpectKeyword(kwMenu, 1001));
    EXPECT_FALSE(stream.HadError());
    EXPECT_FALSE(stream.Expect(tkIdentifier, 1005));
    EXPECT_TRUE(stream.HadError());
}

// Constructing from a path that cannot be opened throws std::system_error.
TEST(MyParsedStream, FileThatCannotBeOpened) {
    EXPECT_THROW(MyParsedStream("/nonexistent/dir/menu.txt"), std::system_error);
}
