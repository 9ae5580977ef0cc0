#pragma once
// Constants of the binary menu file shared by its reader and writer.

#include "menu/MenuOptions.h"

#include <string_view>

namespace kelmo::menu {

// The rights markers stand where a menu record's id stands. Only the 2.2 one is written.
inline constexpr std::string_view RightsMarker22{"VELDAR 2.2\x08\x1A", 12};
inline constexpr std::string_view RightsMarker21{"VELDAR 2.1\x07\x1A", 12};
inline constexpr std::string_view RightsMarker20{"VELDAR 2.0\x06\x1A", 12};
inline constexpr std::string_view RightsMarker10{"VELDAR 1.0\x05\x1A", 12};

// Reports 100 % and switches scrambling back on when a load or save ends, also by an exception.
class MenuFileCompletion {
public:
    explicit MenuFileCompletion(const TProgressProc& reportTo) : progress(reportTo) {}
    ~MenuFileCompletion();
    MenuFileCompletion(const MenuFileCompletion&) = delete;
    MenuFileCompletion& operator=(const MenuFileCompletion&) = delete;

private:
    const TProgressProc& progress;
};

} // namespace kelmo::menu
