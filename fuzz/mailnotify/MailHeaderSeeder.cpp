// Writes seed headers for the message header fuzzer: a full header in Mazovia, one ended by CR alone,
// one holding keys in odd places, and one whose header runs into a body.

#include "fuzz/menu/SeederSupport.h"
#include "mailnotify/MessageFile.h"

using namespace kelmo::mailnotify;
using kelmo::menu::fuzz::RunSeeder;
using kelmo::menu::fuzz::WriteSeed;

namespace {

void WriteSeeds(const std::filesystem::path& dir) {
    TOutgoingMail mail;
    mail.From = "JKowalski.Sales.Acme";
    mail.To = "Admin.Acme";
    mail.Sent = "2026-12-01 10:00:00";
    mail.Received = "2026-12-01 10:00:02";
    mail.Subject = "Zam\xF3wienie \xB9\xE6\xEA\xB3\xF1\x9C\xBF\x9F";
    mail.Notify = true;
    mail.Attachments = {"RAPORT.XLS", "ZDJECIE.JPG"};
    mail.Body = "Tre\x9C\xE6 wiadomo\x9C\x63i.\r\nFROM: not a header\r\n";
    WriteSeed(dir / "full", MessageFileText(mail));
    WriteSeed(dir / "cr-only", "FROM: A\rTO: B\rSENDED: 2026\rSUBJECT: x\r\rbody");
    WriteSeed(dir / "odd-keys", "  SUBJECT: Re: TO: all  \nX-FROM: y\nFLAGS:NOTIFY\nATTACHMENT:\nFROM:\n");
    WriteSeed(dir / "no-blank-line", "FROM: ABCDEFGHIJKLMNOPQRSTUVWXYZ\nSENDED: 01234567890123456789012345");
}

} // namespace

int main(int argc, char** argv) {
    return RunSeeder(argc, argv, WriteSeeds);
}
