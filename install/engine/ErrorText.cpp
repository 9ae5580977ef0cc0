/*
 * Maps common errno values to Polish phrases; errors of any other category, and values not listed,
 * keep their own message.
 */
#include "install/engine/ErrorText.h"

#include <cerrno>

namespace kelmo::install {

std::string SystemErrorText(const std::error_code& error) {
    // Only the generic and system categories carry errno numbers, so other categories are never
    // compared with EACCES and the rest.
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return error.message();
    switch (error.value()) {
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EDQUOT:
        return "przekroczony przydział miejsca na dysku";
    case EROFS:
        return "system plików tylko do odczytu";
    case ENOENT:
        return "nie ma takiego pliku ani katalogu";
    case ENOTDIR:
        return "część ścieżki nie jest katalogiem";
    case EISDIR:
        return "w tym miejscu jest katalog";
    case EEXIST:
        return "plik już istnieje";
    case ENAMETOOLONG:
        return "za długa nazwa";
    case ELOOP:
        return "za dużo dowiązań symbolicznych";
    case EIO:
        return "błąd wejścia-wyjścia";
    default:
        return error.message();
    }
}

} // namespace kelmo::install
