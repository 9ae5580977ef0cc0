#pragma once
// Failures of the shell and terminal configuration files. The text is the message shown to the user (UTF-8);
// a failure of a file names the file first ("<path>: <what is wrong>").

#include <stdexcept>
#include <string>

namespace kelmo::config {

inline constexpr const char* HeaderReadErrorText = "Błąd podczas odczytu nagłówka";
inline constexpr const char* DamagedShellConfigText = "Plik konfiguracji jest uszkodzony";

class EConfigError : public std::runtime_error {
public:
    explicit EConfigError(const std::string& text) : std::runtime_error(text) {}
};

// A file that could not be read at all: its path and the cause.
class EFileUnreadable : public EConfigError {
public:
    EFileUnreadable(const std::string& filePath, const std::string& why)
        : EConfigError("Nie można odczytać pliku " + filePath + ": " + why), path(filePath), cause(why) {}
    std::string path;
    std::string cause;
};

} // namespace kelmo::config
