/*
 * Writes the human-readable views of a loaded menu document. PrintInfo gives counts and where the
 * rights live. PrintDump walks every listed menu, then the button bar, then the user and group
 * rights, through PrintMenu, PrintItem and PrintCommand. Windows-1250 text passes through Utf8
 * before it reaches the stream. Flag bits, hot keys and code pages are named by helpers that the
 * JSON and lint code also call. Both printers dereference the document's File and its lock lists
 * without checks, so the document must be fully read first.
 */
#include "MenuDump.h"

#include <cstdio>

#include "base/Utf8Text.h"

using namespace kelmo::base;
using namespace kelmo::menu;

namespace mnutool {

namespace {

// Pairs one command flag bit with the keyword printed for it.
struct FlagName {
    std::uint16_t Flag;
    const char* Name;
};

// Table order is the order FlagKeywords returns keywords in. The last entry has no named constant
// and covers the top bit, 8000h.
constexpr FlagName FlagNames[] = {
    {cfSubMenu, "SUBMENU"},
    {cfWait, "WAIT"},
    {cfWaitIfError, "WAITIFERROR"},
    {cfNoLock, "NOLOCK"},
    {cfNoScrSav, "NOSCRSAV"},
    {cfNoClrScr, "NOCLRSCR"},
    {cfNoScr, "NOSCR"},
    {cfCmd, "CMD"},
    {cfLeave, "LEAVE"},
    {cfButton, "BUTTON"},
    {cfLocal, "LOCAL"},
    {cfPDir, "PDIR"},
    {cfNoAudit, "NOAUDIT"},
    {cfHasCodePage, "HASCODEPAGE"},
    {cfSpecial, "SPECIAL"},
    {0x8000, "RESERVED"},
};

// Masks to 16 bits and prints four uppercase hex digits with an h suffix, so 0x12345 prints as
// 2345h. The eight-byte buffer holds those five characters and the terminator.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", value & 0xFFFF);
    return text;
}

// Converts the Windows-1250 text to UTF-8 first, then wraps it in double quotes.
std::string Quoted(const std::string& cp1250) {
    return "\"" + Utf8(cp1250) + "\"";
}

// Sums the labels of every name in the list. For example, two users holding three labels and one
// label give 4.
std::size_t GrantCount(const TMenuLocks& locks) {
    std::size_t grants = 0;
    for (std::size_t i = 0; i < locks.Count(); ++i) {
        grants += locks.Locks(i).Count();
    }
    return grants;
}

void PrintCommand(std::ostream& out, const TDosMenuItem& item, const char* indent) {
    const TCommand& command = item.Command;
    out << indent << "command:   " << Quoted(command.Text()) << "\n";
    if (command.HasWorkDir()) {
        out << indent << "work dir:  " << Quoted(command.WorkDir()) << "\n";
    }
    out << indent << "flags:     " << Hex4(command.Flags);
    for (const auto& keyword : FlagKeywords(command.Flags)) {
        out << " " << keyword;
    }
    out << "\n";
    // The hot key line appears for every button item, even with key 0, and for any other item that
    // has a key. A key HotKeyName cannot name shows ? next to its code.
    if (command.Flags & cfButton || item.HotKey != 0) {
        const auto name = HotKeyName(item.HotKey);
        out << indent << "hot key:   " << (name.empty() ? "?" : std::string(name)) << " (" << Hex4(item.HotKey)
            << ")\n";
    }
    // Items on the default code page get no code page line.
    if (command.CodePage != cpDefault) {
        out << indent << "code page: " << CodePageLabel(command.CodePage) << "\n";
    }
}

void PrintItem(std::ostream& out, const TDosMenuItem& item, const std::string& head) {
    out << "  " << head;
    if (!item.Label.empty()) {
        out << "  [" << Utf8(item.Label) << "]";
    }
    out << "\n";
    PrintCommand(out, item, "      ");
}

void PrintMenu(std::ostream& out, const TDosMenu& menu, const std::string& what) {
    out << "\n" << what << " " << Utf8(menu.Id) << " " << Quoted(menu.Title) << "\n";
    // Start and exit items are printed only when they carry a command.
    if (!menu.StartItem->Command.Text().empty()) {
        PrintItem(out, *menu.StartItem, "START");
    }
    for (std::size_t i = 0; i < menu.Count(); ++i) {
        const TDosMenuItem& item = menu.Item(i);
        // A submenu item gets a single line naming the menu it opens (its command text) instead of
        // a command block.
        if (item.Command.Flags & cfSubMenu) {
            out << "  SUBMENU " << Quoted(item.Title) << " -> " << Utf8(item.Command.Text());
            if (!item.Label.empty()) {
                out << "  [" << Utf8(item.Label) << "]";
            }
            out << "\n";
        } else {
            PrintItem(out, item, "ITEM " + Quoted(item.Title));
        }
    }
    if (!menu.ExitItem->Command.Text().empty()) {
        PrintItem(out, *menu.ExitItem, "EXIT");
    }
}

void PrintLocks(std::ostream& out, const TMenuLocks& locks, const char* kind) {
    for (std::size_t i = 0; i < locks.Count(); ++i) {
        out << "  " << kind << " " << Utf8(locks.Names(i)) << ":";
        for (const auto& label : locks.Locks(i)) {
            out << " " << Utf8(label);
        }
        out << "\n";
    }
}

std::string RightsPlace(const MenuDocument& document) {
    if (!document.RightsPresent) {
        return "none";
    }
    // A binary file holds its rights inside itself. A text menu's rights come from the separate
    // file named in RightsFile.
    return document.Binary ? "in the menu file" : "in " + document.RightsFile;
}

} // namespace

std::vector<std::string> FlagKeywords(std::uint16_t flags) {
    std::vector<std::string> keywords;
    for (const auto& flag : FlagNames) {
        if (flags & flag.Flag) {
            keywords.emplace_back(flag.Name);
        }
    }
    return keywords;
}

std::string CodePageLabel(std::uint8_t codePage) {
    if (codePage == cpDefault) {
        return "default";
    }
    const auto name = CodePageTextName(codePage);
    // std::to_string receives the byte promoted to int, so a page without a name prints as decimal
    // digits, such as 7.
    return name.empty() ? std::to_string(codePage) : std::string(name);
}

std::string Utf8(const std::string& cp1250) {
    return Cp1250ToUtf8(cp1250);
}

void PrintInfo(std::ostream& out, const MenuDocument& document) {
    const TMenuFile& file = *document.File;
    out << "File:    " << document.FileName << "\n";
    out << "Format:  " << VariantName(document) << "\n";
    // Only binary files have a header. The version reads none when the file has no header, but the
    // mode is printed either way.
    if (document.Binary) {
        out << "Header:  " << (file.HasHeader ? "version " + std::to_string(file.Header.Version) : "none") << ", mode "
            << int{file.Header.Mode} << "\n";
    }
    out << "Menus:   " << file.Count() << "\n";
    out << "Items:   " << file.ItemCount() << "\n";
    // Buttons is 0 when the file has no button bar.
    out << "Buttons: " << (file.ButtonBar ? file.ButtonBar->Count() : 0) << "\n";
    out << "Rights:  " << RightsPlace(document) << "\n";
    out << "Users:   " << file.UserLocks->Count() << "\n";
    out << "Groups:  " << file.GroupLocks->Count() << "\n";
    out << "Grants:  " << GrantCount(*file.UserLocks) + GrantCount(*file.GroupLocks) << "\n";
}

void PrintDump(std::ostream& out, const MenuDocument& document) {
    const TMenuFile& file = *document.File;
    out << "File " << document.FileName << ", " << VariantName(document);
    if (document.Binary) {
        out << ", header " << (file.HasHeader ? "version " + std::to_string(file.Header.Version) : "none") << " mode "
            << int{file.Header.Mode};
    }
    out << "\n";
    // Menus come out in list order, then the button bar, then user and group rights.
    for (std::size_t i = 0; i < file.Count(); ++i) {
        PrintMenu(out, file.Menu(i), "MENU");
    }
    if (file.ButtonBar) {
        PrintMenu(out, *file.ButtonBar, "BUTTON BAR");
    }
    out << "\nRIGHTS (" << RightsPlace(document) << ")\n";
    PrintLocks(out, *file.UserLocks, "user");
    PrintLocks(out, *file.GroupLocks, "group");
}

} // namespace mnutool
