#pragma once
// The large menu the benchmarks measure: 100 menus of 200 items (menu 0 opens every other menu, so that all
// of them are stored), 50 labels, five labels for each user and one for each of 20 groups: 1.6 MB scrambled.
// Larger menus of the same kind have more menus: the first 199 items of menu m open menus 199m + 1 to
// 199m + 199, so that every menu is stored and the tree stays a few levels deep (660 menus make 10 MB). Menus
// of fewer items per menu keep the same shape (100 menus of 150 items: the 15,000-item menu of the editor's
// history benchmark).

#include "menu/TMenuFile.h"

#include <memory>
#include <string>

namespace kelmo::bench {

inline constexpr int MenuCount = 100;
inline constexpr int ItemsPerMenu = 200;
inline constexpr int UserCount = 1000;
inline constexpr int GroupCount = 20;
inline constexpr int LabelCount = 50;
inline constexpr int LabelsPerUser = 5;

inline std::string LabelName(int i) {
    return "ETYKIETA_" + std::to_string(i);
}

// Item i of menu m (of itemsPerMenu items) opens this menu when it exists.
inline constexpr int SubmenuOf(int m, int i, int itemsPerMenu = ItemsPerMenu) {
    return i + 1 < itemsPerMenu ? m * (itemsPerMenu - 1) + i + 1 : 0;
}

inline std::unique_ptr<menu::TMenuFile> LargeFile(bool scrambled, int users = UserCount, int menus = MenuCount,
                                                  int itemsPerMenu = ItemsPerMenu) {
    using namespace kelmo::menu;
    auto file = std::make_unique<TMenuFile>();
    file->Header = TMenuFileHeader::Make(scrambled ? hmScrambled : hmPlain);
    file->Menu(0).Clear();
    for (int m = 1; m < menus; ++m) {
        auto menu = std::make_unique<TDosMenu>();
        menu->Id = "M" + std::to_string(m);
        menu->Title = "Menu dzia\xB3u numer " + std::to_string(m);
        file->Add(std::move(menu));
    }
    for (int m = 0; m < menus; ++m) {
        TDosMenu& menu = file->Menu(static_cast<std::size_t>(m));
        for (int i = 0; i < itemsPerMenu; ++i) {
            auto item = std::make_unique<TDosMenuItem>();
            item->Label = LabelName(i % LabelCount);
            const int opened = SubmenuOf(m, i, itemsPerMenu);
            const bool submenu = opened > 0 && opened < menus;
            item->Title = (submenu ? "Podmenu " : "Program ksi\xEAgowy ") + std::to_string(i);
            item->Command.SetText(submenu ? "M" + std::to_string(opened)
                                          : "F:\\APPS\\PROG" + std::to_string(i) + ".EXE /PARAM");
            item->Command.Flags = submenu ? cfSubMenu : static_cast<std::uint16_t>(cfWait | cfPDir);
            if (!submenu)
                item->Command.SetWorkDir("F:\\DANE\\" + std::to_string(m));
            menu.Add(std::move(item));
        }
    }
    for (int u = 0; u < users; ++u)
        for (int l = 0; l < LabelsPerUser; ++l)
            file->UserLocks->AddAccess(LabelName((u + l * 7) % LabelCount), "UZYTKOWNIK_" + std::to_string(u));
    for (int g = 0; g < GroupCount; ++g)
        file->GroupLocks->AddAccess(LabelName(g), "GRUPA_" + std::to_string(g));
    return file;
}

} // namespace kelmo::bench
