#pragma once
// The large menu the benchmarks measure: 100 menus of 200 items (or as many as asked; menu 0 opens every other
// menu, so that all of them are stored), 50 labels, five labels for each user and one for each of 20 groups.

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

inline std::unique_ptr<menu::TMenuFile> LargeFile(bool scrambled, int users = UserCount,
                                                  int itemsPerMenu = ItemsPerMenu) {
    using namespace kelmo::menu;
    auto file = std::make_unique<TMenuFile>();
    file->Header = TMenuFileHeader::Make(scrambled ? hmScrambled : hmPlain);
    file->Menu(0).Clear();
    for (int m = 1; m < MenuCount; ++m) {
        auto menu = std::make_unique<TDosMenu>();
        menu->Id = "M" + std::to_string(m);
        menu->Title = "Menu dzia\xB3u numer " + std::to_string(m);
        file->Add(std::move(menu));
    }
    for (int m = 0; m < MenuCount; ++m) {
        TDosMenu& menu = file->Menu(static_cast<std::size_t>(m));
        for (int i = 0; i < itemsPerMenu; ++i) {
            auto item = std::make_unique<TDosMenuItem>();
            item->Label = LabelName(i % LabelCount);
            const bool submenu = m == 0 && i + 1 < MenuCount;
            item->Title = (submenu ? "Podmenu " : "Program ksi\xEAgowy ") + std::to_string(i);
            item->Command.SetText(submenu ? "M" + std::to_string(i + 1)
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
