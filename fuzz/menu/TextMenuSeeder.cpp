// Writes seed text menus for the text menu fuzzer: a model with every feature in each code page, and a few
// hand-written texts with comments, small letters and errors. The first byte of a seed picks the fuzzer's
// answer to syntax errors and the code page it writes.

#include <string>
#include <vector>

#include "fuzz/menu/SeederSupport.h"
#include "menu/TMenuFile.h"
#include "menu/TextMenuWriter.h"

using namespace kelmo::menu;
using namespace kelmo::menu::fuzz;

namespace {

// The main menu's start command has its own flags. An item leads to menu BIURO, and another
// carries a work folder, a Latin-2 code page and five flags. Menu BIURO's one item carries five
// further flags, so together the model sets many distinct flags.
std::unique_ptr<TMenuFile> SampleModel() {
    auto file = std::make_unique<TMenuFile>();
    TDosMenu& main = file->Menu(0);
    main.StartItem->Command.SetText("CAPTURE Q=DRUK");
    main.StartItem->Command.Flags = cfSpecial | cfNoClrScr;
    auto sub = std::make_unique<TDosMenuItem>();
    sub->Title = "Biuro";
    sub->Label = "BIURO";
    sub->Command.SetText("BIURO");
    sub->Command.Flags = cfSubMenu;
    main.Add(std::move(sub));
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = "Ksi\xEAgowo\x9C\xE6 'FK'";
    item->Label = "FK";
    item->Command.SetText("FK.EXE /S");
    item->Command.SetWorkDir("F:\\APPS\\FK");
    item->Command.Flags = cfPDir | cfWait | cfLeave | cfCmd | cfNoAudit;
    item->Command.CodePage = cpLatin2;
    main.Add(std::move(item));
    auto office = std::make_unique<TDosMenu>();
    office->Id = "BIURO";
    office->Title = "Programy biurowe";
    auto edit = std::make_unique<TDosMenuItem>();
    edit->Title = "Edytor";
    edit->Command.SetText("WP.EXE");
    edit->Command.Flags = cfWaitIfError | cfNoLock | cfNoScrSav | cfNoScr | cfLocal;
    office->Add(std::move(edit));
    file->Add(std::move(office));
    return file;
}

// The control byte comes first; the fuzzer reads bit 0 as "ignore syntax errors" and 1 + (byte >>
// 1) % 4 as the code page it writes.
void WriteControlledSeed(const std::filesystem::path& dir, const std::string& name, char control,
                         const std::string& text) {
    WriteSeed(dir / name, control + text);
}

void WriteSeeds(const std::filesystem::path& dir) {
    const auto model = SampleModel();
    for (int codePage = 1; codePage <= 4; ++codePage) {
        // Bit 0 is clear, so errors cancel; (codePage - 1) << 1 makes the fuzzer's formula give
        // the page back, e.g. page 3 gives 4, and 1 + (4 >> 1) % 4 = 3.
        const char control = static_cast<char>((codePage - 1) << 1);
        WriteControlledSeed(dir, "model-cp" + std::to_string(codePage), control, TextMenuText(*model, codePage));
    }
    // Lower-case keywords with a comment and CRLF line ends, then upper case with an unclosed
    // quote, then a run of operators and numbers that form no statement.
    const std::vector<std::string> texts = {
        "cp = latin2;\r\nmenu main 'T'; { comment }\r\n  submenu lab 'S' other;\r\n  item 'I' 'c' wait | ;\r\nend;\r\n"
        "menu other 'O'; end;\r\nmenu bttnbar_ 'B'; item '@Alt+F3@ X' 'x' button; end;",
        "MENU MAIN 'M';\n ITEM 'a' 'b' 3 FAST | WAIT;\n ITEM 'c' 'open\nEND;",
        "MENU MAIN 'x' ITEM := <> >= 1.5E3 .7 # ( ) , : * / + -",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Control 1 sets bit 0, so the fuzzer ignores the errors in these texts and goes on
        // parsing, writing code page 1.
        WriteControlledSeed(dir, "text-" + std::to_string(i), '\x01', texts[i]);
    }
}

} // namespace

int main(int argc, char** argv) {
    return RunSeeder(argc, argv, WriteSeeds);
}
