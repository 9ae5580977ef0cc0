/*
 * Runs a fixed sequence of checks over a loaded menu document and collects one UTF-8 line per
 * problem into a shared findings vector. Most checks walk the listed menus, and some also walk the
 * button bar through AllMenus. Submenu targets are resolved with the file's FindMenu, and menu ids
 * are compared after UpperCase. LintMenu calls the checks in the order the header promises. Each
 * check only appends, so an empty result means no check found anything.
 */
#include "MenuLint.h"

#include <cstdio>
#include <functional>
#include <map>

#include "MenuDump.h"
#include "base/Cp1250Text.h"

using namespace kelmo::base;
using namespace kelmo::menu;

namespace mnutool {

namespace {

// Masks to 16 bits and prints four uppercase hex digits with an h suffix, e.g. 0x3B00 gives 3B00h.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", value & 0xFFFF);
    return text;
}

std::string Where(const TDosMenu& menu, const TDosMenuItem& item) {
    // The button bar is named as such rather than by its id.
    const std::string id = menu.Id == ButtonBarId ? std::string("button bar") : "menu " + Utf8(menu.Id);
    return id + ", item \"" + Utf8(item.Title) + "\"";
}

// Every menu of the list and the button bar.
std::vector<const TDosMenu*> AllMenus(const TMenuFile& file) {
    // The pointers refer into the file and stay valid only while it lives.
    std::vector<const TDosMenu*> menus;
    for (std::size_t i = 0; i < file.Count(); ++i) {
        menus.push_back(&file.Menu(i));
    }
    if (file.ButtonBar) {
        menus.push_back(file.ButtonBar.get());
    }
    return menus;
}

void CheckIds(const TMenuFile& file, std::vector<std::string>& findings) {
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < file.Count(); ++i) {
        const std::string& id = file.Menu(i).Id;
        if (!IsValidMenuId(id) || id.empty() || id == ButtonBarId) {
            findings.push_back("menu \"" + Utf8(id) + "\": the id is not valid");
        }
        // Counting by upper-cased id makes the check case-insensitive. Reporting only when a count
        // reaches 2 gives one finding per id: Main, MAIN and main give a single finding, at the
        // second.
        if (++seen[UpperCase(id)] == 2) {
            findings.push_back("menu " + Utf8(id) + ": more than one menu has this id");
        }
    }
}

void CheckSubMenus(const TMenuFile& file, std::vector<std::string>& findings) {
    for (const TDosMenu* menu : AllMenus(file)) {
        for (std::size_t i = 0; i < menu->Count(); ++i) {
            const TDosMenuItem& item = menu->Item(i);
            // Only items with the submenu flag are checked. Their command text is the id of the
            // menu to open.
            if ((item.Command.Flags & cfSubMenu) && !file.FindMenu(item.Command.Text())) {
                findings.push_back(Where(*menu, item) + ": opens menu " + Utf8(item.Command.Text()) +
                                   ", which is not in the file");
            }
        }
    }
}

// Depth-first search over the submenu references of the listed menus; every reference back to a menu on
// the current path closes a loop.
void CheckLoops(const TMenuFile& file, std::vector<std::string>& findings) {
    enum class State { Unseen, OnPath, Done };
    std::map<std::string, State> state;
    std::vector<std::string> path;
    // std::function lets the lambda call itself. The recursion is at most as deep as the number of
    // listed menus.
    std::function<void(const TDosMenu&)> visit = [&](const TDosMenu& menu) {
        const std::string key = UpperCase(menu.Id);
        state[key] = State::OnPath;
        path.push_back(menu.Id);
        for (std::size_t i = 0; i < menu.Count(); ++i) {
            const TDosMenuItem& item = menu.Item(i);
            if (!(item.Command.Flags & cfSubMenu)) {
                continue;
            }
            const TDosMenu* target = file.FindMenu(item.Command.Text());
            if (!target) {
                continue;
            }
            const std::string targetKey = UpperCase(target->Id);
            // A target still OnPath is an ancestor, so this reference closes a loop. Done targets
            // are skipped, so each menu's items are scanned once.
            if (state[targetKey] == State::OnPath) {
                std::string loop;
                bool inLoop = false;
                // The loop text starts where the target first appears on the path. With path MAIN,
                // A, B and B opening A, it reads A -> B -> A.
                for (const auto& id : path) {
                    inLoop = inLoop || UpperCase(id) == targetKey;
                    if (inLoop) {
                        loop += Utf8(id) + " -> ";
                    }
                }
                findings.push_back("menu " + Utf8(target->Id) + ": opens itself in a loop: " + loop + Utf8(target->Id));
            } else if (state[targetKey] == State::Unseen) {
                visit(*target);
            }
        }
        path.pop_back();
        state[key] = State::Done;
    };
    for (std::size_t i = 0; i < file.Count(); ++i) {
        if (state[UpperCase(file.Menu(i).Id)] == State::Unseen) {
            visit(file.Menu(i));
        }
    }
}

void CheckUnusedMenus(const TMenuFile& file, std::vector<std::string>& findings) {
    // Starts at 1 because entry 0 is the main menu, which no item needs to open.
    for (std::size_t i = 1; i < file.Count(); ++i) {
        const TDosMenu& menu = file.Menu(i);
        if (!file.IsMenuUsed(menu.Id)) {
            findings.push_back("menu " + Utf8(menu.Id) + ": no item opens it (a binary save drops it)");
        }
    }
}

void CheckHotKeys(const TMenuFile& file, std::vector<std::string>& findings) {
    for (const TDosMenu* menu : AllMenus(file)) {
        for (std::size_t i = 0; i < menu->Count(); ++i) {
            const TDosMenuItem& item = menu->Item(i);
            // Only button items need one of the hot keys. HotKeyIndex returns a negative index for
            // any other code.
            if ((item.Command.Flags & cfButton) && HotKeyIndex(item.HotKey) < 0) {
                findings.push_back(Where(*menu, item) + ": hot key " + Hex4(item.HotKey) +
                                   " is not one of the 30 keys");
            }
        }
    }
}

void CheckLabels(const MenuDocument& document, std::vector<std::string>& findings) {
    // Without a rights section or INI file nobody holds any label, so every label would otherwise
    // be reported.
    if (!document.RightsPresent) {
        return;
    }
    for (const auto& label : document.File->GetLabels()) {
        if (!document.File->IsLabelGranted(label)) {
            findings.push_back("label " + Utf8(label) + ": nobody holds it");
        }
    }
}

} // namespace

std::vector<std::string> LintMenu(const MenuDocument& document) {
    const TMenuFile& file = *document.File;
    std::vector<std::string> findings;
    CheckIds(file, findings);
    CheckSubMenus(file, findings);
    CheckLoops(file, findings);
    CheckUnusedMenus(file, findings);
    CheckHotKeys(file, findings);
    CheckLabels(document, findings);
    return findings;
}

} // namespace mnutool
