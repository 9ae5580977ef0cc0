#pragma once
// Failures of the menu formats. The text is the message shown to the user (UTF-8).

#include <stdexcept>
#include <string>

namespace kelmo::menu {

inline constexpr const char* BadMenuFileText = "Błędny plik menu";
inline constexpr const char* BadRightsFileText = "Błędny plik praw";
inline constexpr const char* IncompatibleVersionText = "Niekompatybilna wersja pliku menu !";
inline constexpr const char* BadMenuIdText = "Błędny identyfikator menu";

class EMenuError : public std::runtime_error {
public:
    explicit EMenuError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace kelmo::menu
