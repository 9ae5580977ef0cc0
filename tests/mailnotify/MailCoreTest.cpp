// The mailbox name and path, summary lines, the folder listing, the command line and the message writer.

#include "mailnotify/MailFolderScan.h"
#include "mailnotify/MailHeader.h"
#include "mailnotify/MailSummary.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/MessageFile.h"
#include "mailnotify/PostvakOptions.h"
#include "tests/support/TestFiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The case tables name only the fields a case sets; the others keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kelmo::mailnotify {
namespace {

namespace fs = std::filesystem;
using kelmo::test::TempDir;

// The name is the id in uppercase hexadecimal without leading zeros, so 0x0A0B0C0D gives "A0B0C0D"
// and 0x10 gives "10"; the folder path is a UNC path and the other form uses the SYS: volume.
TEST(MailboxPath, NamesTheMailboxByObjectId) {
    const std::pair<netware::NWObjectId, const char*> cases[] = {
        {0x0A0B0C0D, "A0B0C0D"}, {0x01000001, "1000001"}, {0xFFFFFFFF, "FFFFFFFF"}, {0x10, "10"}, {0xABC, "ABC"}};
    for (const auto& [id, name] : cases)
        EXPECT_EQ(MailboxName(id), name);
    EXPECT_EQ(MailFolderPath("SERVER", 0x0A0B0C0D, "RECEIVED"), "\\\\SERVER\\SYS\\MAIL\\A0B0C0D\\RECEIVED");
    EXPECT_EQ(MailFolderNetWarePath(0x0A0B0C0D, "SENT"), "SYS:MAIL\\A0B0C0D\\SENT");
}

// A line is the sent date, OD or DO, a name padded or cut to 20, " - " and the subject; DO and the
// addressee are chosen only when the uncut sender equals the user exactly.
TEST(MailSummary, FromOthersAndToOthers) {
    TMailInfo info;
    info.Sent = "2026-12-01 10:00:00";
    info.To = "ANOWAK";
    info.Subject = "Zebranie";
    struct Case {
        const char* what;
        std::string fromUncut;
        std::string user;
        std::string expected;
    };
    const std::string longName = "JKowalskiWielkopolski.Sales.Acme";
    const Case cases[] = {
        {"from someone else: OD, sender padded to 20", "JNOWAK", "ANOWAK",
         "2026-12-01 10:00:00 OD: JNOWAK               - Zebranie"},
        {"the user's own message: DO and the addressee", "ANOWAK", "ANOWAK",
         "2026-12-01 10:00:00 DO: ANOWAK               - Zebranie"},
        {"names are compared exactly", "anowak", "ANOWAK", "2026-12-01 10:00:00 OD: anowak               - Zebranie"},
        {"a long sender is cut to 20 in the line", longName, "ANOWAK",
         "2026-12-01 10:00:00 OD: JKowalskiWielkopolsk - Zebranie"},
        {"a long own name is compared whole", longName, longName,
         "2026-12-01 10:00:00 DO: ANOWAK               - Zebranie"},
        {"a sender sharing only the first 20 characters is someone else", longName, longName.substr(0, 20),
         "2026-12-01 10:00:00 OD: JKowalskiWielkopolsk - Zebranie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.FromUncut = c.fromUncut;
        // From is cut as the reader cuts it, so the cases show the comparison uses FromUncut and
        // not the cut name.
        info.From = c.fromUncut.substr(0, MailFieldLimit);
        EXPECT_EQ(SummaryLine(info, c.user), c.expected);
    }
}

// A minimal header with CRLF line ends; SENDED is the key the reader takes the sent date from.
void WriteMessage(const fs::path& file, const std::string& sent, const std::string& subject) {
    std::ofstream(file, std::ios::binary)
        << "FROM: JNOWAK\r\nSENDED: " << sent << "\r\nSUBJECT: " << subject << "\r\n\r\n";
}

std::vector<std::string> Names(const TMailList& list) {
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.Info->FileName);
    return names;
}

TEST(MailFolderScan, ListsUnreadMessagesNewestFirst) {
    const TempDir folder;
    const fs::path& dir = folder.Path();
    WriteMessage(dir / "00000001", "2026-12-01 08:00:00", "stara");
    WriteMessage(dir / "00000002", "2026-12-03 08:00:00", "nowa");
    WriteMessage(dir / "00000003.MSG", "2026-12-04 08:00:00", "przeczytana");
    WriteMessage(dir / "00000004", "2026-12-02 08:00:00", "same");
    WriteMessage(dir / "00000005", "2026-12-02 08:00:00", "same");
    WriteMessage(dir / "0001ABCD.TXT", "2026-12-05 08:00:00", "z rozszerzeniem");
    WriteMessage(dir / ".delivery-abc123", "2026-12-06 08:00:00", "w trakcie zapisu");
    fs::create_directory(dir / "SUBDIR");

    // Unread-only keeps names without an extension; hidden files and directories are skipped;
    // sorting is by sent date, newest first, and equal dates keep ascending name order, as
    // 00000004 before 00000005.
    const TMailList unread = ScanMailDirectory(dir, "ANOWAK", true, true);
    // Two messages with the same summary line both count.
    EXPECT_EQ(Names(unread), (std::vector<std::string>{"00000002", "00000004", "00000005", "00000001"}));
    EXPECT_EQ(unread[1].Summary, unread[2].Summary);
    EXPECT_EQ(unread[0].Summary, "2026-12-03 08:00:00 OD: JNOWAK               - nowa");
    for (const auto& entry : unread)
        EXPECT_FALSE(entry.Info->IsRead);

    // The full scan also lists names with an extension: the .MSG one is read, while the .TXT one
    // counts as unread.
    const TMailList all = ScanMailDirectory(dir, "ANOWAK", false, true);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"0001ABCD.TXT", "00000003.MSG", "00000002", "00000004", "00000005",
                                                    "00000001"}));
    EXPECT_TRUE(all[1].Info->IsRead);
    EXPECT_FALSE(all[0].Info->IsRead);

    // Messages of other folders count as read.
    for (const auto& entry : ScanMailDirectory(dir, "ANOWAK", false, false))
        EXPECT_TRUE(entry.Info->IsRead);

    // A missing folder yields an empty list rather than an error.
    EXPECT_TRUE(ScanMailDirectory(dir / "MISSING", "ANOWAK", true, true).empty());
}

// A link in RECEIVED could show the header of any file the user may read, or block on a device: links are
// neither listed nor opened, and neither are FIFOs; hidden files (writers' temporaries) are skipped.
TEST(MailFolderScan, ListsNeitherLinksNorFifosNorHiddenFiles) {
    const TempDir folder;
    const fs::path dir = folder.Path() / "RECEIVED";
    fs::create_directories(dir);
    WriteMessage(folder.Path() / "outside", "2026-12-09 08:00:00", "spoza skrzynki");
    WriteMessage(dir / "00000001", "2026-12-01 08:00:00", "prawdziwa");
    // A link to a readable file outside the folder and, below, a dangling link both stay out of
    // the list.
    fs::create_symlink(folder.Path() / "outside", dir / "00000002");
    fs::create_symlink(folder.Path() / "missing", dir / "00000003");
    ASSERT_EQ(::mkfifo((dir / "00000004").c_str(), 0644), 0);
    WriteMessage(dir / ".delivery.a1B2c3.tmp", "2026-12-06 08:00:00", "w trakcie zapisu");
    for (const bool unreadOnly : {true, false})
        EXPECT_EQ(Names(ScanMailDirectory(dir, "ANOWAK", unreadOnly, true)), std::vector<std::string>{"00000001"});

    // Even named directly, a link or a FIFO yields only the file's name.
    for (const char* name : {"00000002", "00000004"}) {
        // Reading a link or a FIFO directly returns only the name, so opening a FIFO does not
        // block and a link's target is never shown.
        const auto info = ReadMailFile(dir / name, name);
        EXPECT_EQ(info->FileName, name);
        EXPECT_TRUE(info->Subject.empty() && info->Sent.empty()) << name;
    }
}

TEST(PostvakOptions, ParsesTheCommandLine) {
    struct Case {
        std::vector<std::string> params;
        PostvakOptions expected;
    };
    // /T takes positive whole seconds, trimmed of spaces, up to 2147483; text, zero, negatives,
    // fractions and 2147484 leave the default. The first /T wins; switches ignore case and
    // surrounding spaces; /S: gives an empty server; /W- sets NoSound and keeps an earlier sound
    // file; /n- is quiet; /c and /CHECK check once; /X and arguments without a slash change
    // nothing.
    const Case cases[] = {
        {{}, {}},
        {{"/t:30"}, {.CheckSeconds = 30}},
        {{"/T:abc"}, {}},
        {{"/T:0"}, {}},
        {{"/T:-5"}, {}},
        {{"/T:12.5"}, {}},
        {{"/T:2147483"}, {.CheckSeconds = 2147483}},
        {{"/T:2147484"}, {}},
        {{"/T: 45 "}, {.CheckSeconds = 45}},
        {{"/T:10", "/T:20"}, {.CheckSeconds = 10}},
        {{"/m:C:\\Poczta\\Melvaw.exe"}, {.MailProgram = "C:\\Poczta\\Melvaw.exe"}},
        {{"  /s:fs2  "}, {.Server = "fs2"}},
        {{"/S:"}, {.Server = ""}},
        {{"/W:Dzwonek.wav", "/W-"}, {.SoundFile = "Dzwonek.wav", .NoSound = true}},
        {{"/n-", "/c"}, {.Quiet = true, .CheckOnce = true}},
        {{"/CHECK"}, {.CheckOnce = true}},
        {{"/X", "S:FS1", "T:5"}, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& p : c.params)
            shown += "[" + p + "]";
        SCOPED_TRACE(shown);
        const PostvakOptions options = ParsePostvakOptions(c.params);
        // Compared field by field so a failure names the field that differs.
        EXPECT_EQ(options.MailProgram, c.expected.MailProgram);
        EXPECT_EQ(options.CheckSeconds, c.expected.CheckSeconds);
        EXPECT_EQ(options.Server, c.expected.Server);
        EXPECT_EQ(options.SoundFile, c.expected.SoundFile);
        EXPECT_EQ(options.NoSound, c.expected.NoSound);
        EXPECT_EQ(options.Quiet, c.expected.Quiet);
        EXPECT_EQ(options.CheckOnce, c.expected.CheckOnce);
    }
}

TEST(MessageFile, WritesWhatTheReaderReads) {
    TOutgoingMail mail;
    mail.From = "JKowalski.Sales.Acme";
    mail.To = "Admin.Acme";
    mail.Sent = "2026-12-01 10:00:00";
    mail.Received = "2026-12-01 10:00:01";
    mail.Subject = "Zam\xF3wienie \xB9\xE6\r\nTO: wszyscy"; // a line break must not add a header line
    mail.Notify = true;
    mail.Attachments = {"A.TXT", "B.XLS"};
    mail.Body = "FROM: not a header\r\n";
    // A CRLF in the subject becomes two spaces, so "TO: wszyscy" stays part of the subject rather
    // than becoming a header line.
    const std::string bytes = MessageFileText(mail);
    // The subject's bytes are stored in another byte form in the file, and the reader below turns
    // them back into the original bytes.
    EXPECT_NE(bytes.find("SUBJECT: Zam\xA2wienie \x86\x8D  TO: wszyscy\r\n"), std::string::npos);

    TMailInfo info;
    ParseMailHeader(bytes, info);
    // The body's "FROM:" line comes after the blank line ending the header, so the reader does not
    // take it as a header.
    EXPECT_EQ(info.FromUncut, mail.From);
    EXPECT_EQ(info.To, "Admin.Acme");
    EXPECT_EQ(info.Sent, mail.Sent);
    EXPECT_EQ(info.Received, mail.Received);
    EXPECT_EQ(info.Subject, "Zam\xF3wienie \xB9\xE6  TO: wszyscy");
    EXPECT_TRUE(info.Notify);
    EXPECT_EQ(info.Attachments, mail.Attachments);
}

TEST(MessageFile, DeliversUnderNewNamesWithoutReplacing) {
    const TempDir folder;
    const fs::path& dir = folder.Path();
    std::ofstream(dir / "0000001F.MSG") << "FROM: old\r\n";
    std::ofstream(dir / "NOTES") << "x";
    // The next name follows the highest number present, counting the ".MSG" one and ignoring
    // NOTES, so 1F gives 00000020; names are eight uppercase hex digits.
    EXPECT_EQ(DeliverMessage(dir, "FROM: A\r\n"), "00000020");
    EXPECT_EQ(DeliverMessage(dir, "FROM: B\r\n"), "00000021");
    std::ifstream first(dir / "00000020", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "FROM: A\r\n");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file was left behind";
        ++files;
    }
    // Two files were there and two were added, with nothing replaced and no hidden temporary left.
    EXPECT_EQ(files, 4u);
    // A missing folder is not created: delivery throws.
    EXPECT_THROW(DeliverMessage(dir / "MISSING", "x"), std::system_error);
}

TEST(MessageFile, DatesSortInTimeOrder) {
    const std::string earlier = MailDate(1700000000);
    const std::string later = MailDate(1700000000 + 3600 * 24 * 40);
    // Dates are 19 characters, so plain string comparison follows time order, as 40 days later
    // compares greater.
    EXPECT_EQ(earlier.size(), 19u);
    EXPECT_LT(earlier, later);
}

} // namespace
} // namespace kelmo::mailnotify
