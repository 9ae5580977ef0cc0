#pragma once
// Failures of the shell and terminal configuration files. The text is the message shown to the user (UTF-8).

#include <stdexcept>
#include <string>

namespace kelmo::config {

inline constexpr const char* HeaderReadErrorText = "Błąd podczas odczytu nagłówka";

class EConfigError : public std::runtime_error {
public:
    explicit EConfigError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace kelmo::config
