// Reading message headers: the Mazovia letters, which key takes a line, the 20-character cuts, the flags,
// attachments, where the header ends, line breaks, the size bound and files that cannot be read.

#include "mailnotify/MailHeader.h"
#include "tests/support/TestFiles.h"

#include <fstream>
#include <gtest/gtest.h>

// The case tables name only the fields a case sets; the others keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kelmo::mailnotify {
namespace {

// Table-driven tests feed raw header bytes to ParseMailHeader and compare the header fields of the
// resulting TMailInfo with an expected one. Each HeaderCase pairs a label for SCOPED_TRACE with
// the bytes and an expected TMailInfo built with designated initializers, so any field a case
// leaves out is expected to stay at its default. Further tests cover conversion with an explicit
// code page, the MaxMailHeaderBytes bound, ReadMailInfo on files written to a temporary folder,
// and IsReadMessageName's rule for the .MSG suffix.
struct HeaderCase {
    const char* what;
    std::string bytes;
    TMailInfo expected;
};

// FileName and IsRead are left out of the comparison, so a result from ReadMailInfo can be
// compared with a default TMailInfo while those two still carry values.
void ExpectSameHeader(const TMailInfo& actual, const TMailInfo& expected) {
    EXPECT_EQ(actual.From, expected.From);
    EXPECT_EQ(actual.FromUncut, expected.FromUncut);
    EXPECT_EQ(actual.To, expected.To);
    EXPECT_EQ(actual.Sent, expected.Sent);
    EXPECT_EQ(actual.Received, expected.Received);
    EXPECT_EQ(actual.Subject, expected.Subject);
    EXPECT_EQ(actual.Notify, expected.Notify);
    EXPECT_EQ(actual.Attachments, expected.Attachments);
}

// Five letters longer than the 20-character cut, so a cut field and an uncut field differ in a way
// the tests can see.
const std::string TwentyFive = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// In the cut case, FROM carries 25 letters, so From expects the first 20 (ABCDEFGHIJKLMNOPQRST)
// while FromUncut keeps all 25. In the blank-line case, From expects A because the second FROM
// line comes after the end of the header.
const HeaderCase HeaderCases[] = {
    {"every key in file order",
     "FROM: JKOWALSKI\r\nTO: ANOWAK\r\nSENDED: 2026-12-01 10:00:00\r\nRECEIVED: 2026-12-01 10:00:05\r\n"
     "SUBJECT: Zebranie\r\nFLAGS: NOTIFY\r\nATTACHMENT: A.TXT\r\n\r\nbody",
     {.From = "JKOWALSKI",
      .FromUncut = "JKOWALSKI",
      .To = "ANOWAK",
      .Sent = "2026-12-01 10:00:00",
      .Received = "2026-12-01 10:00:05",
      .Subject = "Zebranie",
      .Notify = true,
      .Attachments = {"A.TXT"}}},
    {"Mazovia letters become Windows-1250",
     "FROM: \x9C\x61pi\xA4ski\r\nSUBJECT: Zam\xA2wienie \x86\x8D\x91\x92\xA4\x9E\xA7\xA6\r\n",
     {.From = "\xA3\x61pi\xF1ski",
      .FromUncut = "\xA3\x61pi\xF1ski",
      .Subject = "Zam\xF3wienie \xB9\xE6\xEA\xB3\xF1\x9C\xBF\x9F"}},
    {"a subject holding TO: stays a subject", "SUBJECT: Re: TO: all\r\n", {.Subject = "Re: TO: all"}},
    {"keys count only at the start of the trimmed line",
     "X-FROM: nobody\r\n   FROM:   Jan Nowak   \r\nCC TO: all\r\n",
     {.From = "Jan Nowak", .FromUncut = "Jan Nowak"}},
    {"FROM, SENDED and RECEIVED are cut to 20, TO and SUBJECT are not",
     "FROM: " + TwentyFive + "\nTO: " + TwentyFive + "\nSENDED: " + TwentyFive + "\nRECEIVED: " + TwentyFive +
         "\nSUBJECT: " + TwentyFive + "\n",
     {.From = TwentyFive.substr(0, 20),
      .FromUncut = TwentyFive,
      .To = TwentyFive,
      .Sent = TwentyFive.substr(0, 20),
      .Received = TwentyFive.substr(0, 20),
      .Subject = TwentyFive}},
    {"NOTIFY right after the colon", "FLAGS:NOTIFY\r\n", {.Notify = true}},
    {"NOTIFY among other flags", "FLAGS: URGENT NOTIFY\r\n", {.Notify = true}},
    {"FLAGS without NOTIFY", "FLAGS: URGENT\r\n", {}},
    {"attachments in file order",
     "ATTACHMENT: RAPORT.XLS\r\nSUBJECT: x\r\nATTACHMENT:  ZDJECIE.JPG \r\n",
     {.Subject = "x", .Attachments = {"RAPORT.XLS", "ZDJECIE.JPG"}}},
    {"the header ends at a blank line; the body is not read",
     "FROM: A\r\n   \t \r\nFROM: B\r\nSUBJECT: body\r\n",
     {.From = "A", .FromUncut = "A"}},
    {"lines ended by CR alone or LF alone",
     "FROM: A\rTO: B\nSUBJECT: C",
     {.From = "A", .FromUncut = "A", .To = "B", .Subject = "C"}},
    {"CR LF is one line break; an LF after it is an empty line",
     "FROM: A\r\n\nTO: B\r\n",
     {.From = "A", .FromUncut = "A"}},
    {"an empty file", "", {}},
};

// A fresh TMailInfo for each case keeps values from one case out of the next, and SCOPED_TRACE
// tags any failure with the case's label.
TEST(MailHeader, ReadsHeaderLines) {
    for (const HeaderCase& c : HeaderCases) {
        SCOPED_TRACE(c.what);
        TMailInfo info;
        ParseMailHeader(c.bytes, info);
        ExpectSameHeader(info, c.expected);
    }
}

// Two different source bytes give the same Windows-1250 byte: without the third argument the
// Mazovia table is used, and with the Latin-2 to Windows-1250 conversion a different input byte
// maps to the same letter.
TEST(MailHeader, ConvertsFromTheCodePageItIsGiven) {
    TMailInfo mazovia;
    ParseMailHeader("SUBJECT: Zam\xA2wienie \x86\r\n", mazovia);
    EXPECT_EQ(mazovia.Subject, "Zam\xF3wienie \xB9");
    TMailInfo latin2;
    ParseMailHeader("SUBJECT: Zam\xA2wienie \xA5\r\n", latin2,
                    kelmo::base::CodePageConversion(kelmo::base::cpLatin2, kelmo::base::cpWindows1250));
    EXPECT_EQ(latin2.Subject, "Zam\xF3wienie \xB9");
}

// The loop stops once the text reaches MaxMailHeaderBytes, so the FROM line starts at or past the
// bound. An empty From shows that bytes beyond the bound are not read, and the padding Subject
// shows that the earlier lines were.
TEST(MailHeader, ReadsNoFurtherThanTheBound) {
    std::string bytes;
    while (bytes.size() < MaxMailHeaderBytes)
        bytes += "SUBJECT: padding line of the header\r\n";
    bytes += "FROM: LATE\r\n";
    TMailInfo info;
    ParseMailHeader(bytes, info);
    EXPECT_EQ(info.From, "");
    EXPECT_EQ(info.Subject, "padding line of the header");
}

TEST(MailHeader, ReadMailInfoFromFiles) {
    const kelmo::test::TempDir folder;
    // The file is written in binary so the CR LF pairs and the byte above ASCII reach the reader
    // exactly as written.
    std::ofstream(folder.Path() / "0001ABCD", std::ios::binary) << "FROM: JNOWAK\r\nSUBJECT: Zam\xA2wienie\r\n\r\n";
    std::ofstream(folder.Path() / "0001abce.msg", std::ios::binary) << "FROM: MW\r\n";

    // A name without an extension counts as unread, and the subject byte is converted the same way
    // as in ParseMailHeader.
    const auto unread = ReadMailInfo(folder.Path(), "0001ABCD");
    EXPECT_EQ(unread->FileName, "0001ABCD");
    EXPECT_FALSE(unread->IsRead);
    EXPECT_EQ(unread->From, "JNOWAK");
    EXPECT_EQ(unread->Subject, "Zam\xF3wienie");

    // The lower-case .msg suffix still marks the message as read.
    const auto read = ReadMailInfo(folder.Path(), "0001abce.msg");
    EXPECT_TRUE(read->IsRead);
    EXPECT_EQ(read->From, "MW");

    // A file that cannot be opened keeps only its name (cut to 13) and whether it was read.
    const auto missing = ReadMailInfo(folder.Path(), "A-VERY-LONG-MESSAGE-NAME.MSG");
    EXPECT_EQ(missing->FileName, "A-VERY-LONG-M");
    EXPECT_TRUE(missing->IsRead);
    ExpectSameHeader(*missing, TMailInfo{});
}

TEST(MailHeader, ReadMessageNames) {
    // Only a final .MSG in any letter case after a dot counts as read: x.MSGS and x.MS fail, and
    // MSG alone fails because no dot comes before it.
    const std::pair<const char*, bool> cases[] = {{"0001ABCD", false}, {"0001ABCD.MSG", true}, {"x.msg", true},
                                                  {"x.MSGS", false},   {"MSG", false},         {"a.b.Msg", true},
                                                  {"x.MS", false}};
    for (const auto& [name, read] : cases)
        EXPECT_EQ(IsReadMessageName(name), read) << name;
}

} // namespace
} // namespace kelmo::mailnotify
