// Writes seed files for the menu file fuzzer: files this system writes, in each variant.

#include "fuzz/menu/SeederSupport.h"
#include "menu/TMenuFile.h"

#include <string>

using namespace kelmo::menu;
using namespace kelmo::menu::fuzz;

namespace {

// Builds a loose item whose command runs the given text with the given flags; the caller hands it
// to a menu's Add, which keeps it.
std::unique_ptr<TDosMenuItem> Item(const std::string& title, const std::string& text, std::uint16_t flags) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = title;
    item->Command.SetText(text);
    item->Command.Flags = flags;
    return item;
}

// Gives a main menu with a submenu item and a tool item that has a work folder, a code page and a
// hot key, a menu with id SUB holding a start command and one more item, and user and group rights
// on SUB.
std::unique_ptr<TMenuFile> RichFile() {
    auto file = std::make_unique<TMenuFile>();
    file->Menu(0).Add(Item("Podmenu", "SUB", cfSubMenu)).Label = "SUB";
    // The literal is split after the hex escape so that the escape does not also take the
    // following hex digit 'd'; the same holds for 'c' below.
    TDosMenuItem& tool = file->Menu(0).Add(Item("Narz\xEA"
                                                "dzie",
                                                "TOOL.EXE", cfWait | cfPDir | cfButton));
    tool.Command.SetWorkDir("F:\\NARZ");
    tool.Command.CodePage = cpLatin2;
    tool.HotKey = 0x3C00;
    auto sub = std::make_unique<TDosMenu>();
    sub->Id = "SUB";
    sub->Title = "Podmenu";
    sub->StartItem->Command.SetText("CLS");
    sub->Add(Item("Wyj\x9C"
                  "cie",
                  "EXIT", cfLeave));
    file->Add(std::move(sub));
    file->UserLocks->AddAccess("SUB", "JAN");
    file->GroupLocks->AddAccess("SUB", "STAFF");
    return file;
}

// An old file without header from a plain one: the header goes and every record offset moves back.
std::string WithoutHeader(std::string bytes) {
    // Records start right after the header: a length byte, that many bytes, then a four-byte
    // little-endian offset of the next record. Each offset loses the header size, so with a header
    // of H bytes an offset of H + 40 becomes 40. The walk goes on with the unmoved offset, because
    // the bytes still hold the header until the end.
    constexpr std::size_t header = TMenuFileHeader::ByteSize;
    std::size_t record = header;
    while (record < bytes.size()) {
        const std::size_t field = record + 1 + static_cast<unsigned char>(bytes[record]);
        // A record cut short by the end of the bytes stops the walk instead of reading past them.
        if (field + 4 > bytes.size())
            break;
        std::uint32_t next = 0;
        for (int i = 3; i >= 0; --i)
            next = (next << 8) | static_cast<unsigned char>(bytes[field + static_cast<std::size_t>(i)]);
        if (next == 0) // the rights section
            break;
        const std::uint32_t moved = next - header;
        for (std::size_t i = 0; i < 4; ++i)
            bytes[field + i] = static_cast<char>(moved >> (8 * i));
        record = next;
    }
    return bytes.substr(header);
}

// Saves into memory with or without the rights section, and strips the header only when asked.
void Write(const std::filesystem::path& folder, const std::string& name, TMenuFile& file, bool rights,
           bool headerless = false) {
    SaveOptions save;
    save.rightsInFile = rights;
    TEncStream stream = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    file.Save(stream, save);
    WriteSeed(folder / name, headerless ? WithoutHeader(stream.Bytes()) : stream.Bytes());
}

void WriteSeeds(const std::filesystem::path& folder) {
    // Fixed before the scrambled save below.
    SeedScrambleRandom(1);
    TMenuFile plain;
    Write(folder, "new-plain-rights.mnu", plain, true);
    Write(folder, "new-plain.mnu", plain, false);
    auto scrambled = RichFile();
    scrambled->Header = TMenuFileHeader::Make(hmScrambled);
    Write(folder, "rich-scrambled-rights.mnu", *scrambled, true);
    auto rich = RichFile();
    Write(folder, "rich-plain-rights.mnu", *rich, true);
    auto big = RichFile();
    // 199 more items on menu 1, written without rights.
    for (int i = 0; i < 199; ++i)
        big->Menu(1).Add(Item("P" + std::to_string(i), "X", 0));
    Write(folder, "full-menu.mnu", *big, false);
    auto headerless = RichFile();
    // The headerless seeds come from plain saves, which is the layout WithoutHeader walks.
    Write(folder, "headerless-rights.mnu", *headerless, true, true);
    Write(folder, "headerless.mnu", *headerless, false, true);
}

} // namespace

int main(int argc, char** argv) {
    return RunSeeder(argc, argv, WriteSeeds);
}
