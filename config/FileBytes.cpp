#include "config/FileBytes.h"

#include "config/ConfigError.h"

#include <fstream>
#include <iterator>

namespace kelmo::config {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw EConfigError("Nie można otworzyć pliku " + path);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw EConfigError("Błąd odczytu pliku " + path);
    return bytes;
}

} // namespace kelmo::config
