#include "config/FileBytes.h"

#include "base/FileBytes.h"
#include "config/ConfigError.h"

#include <system_error>

namespace kelmo::config {

std::string ReadFileBytes(const std::string& path) {
    try {
        return base::ReadFileBytes(path, MaxConfigFileBytes);
    } catch (const std::system_error& e) {
        throw EConfigError("Nie można odczytać pliku " + path + ": " + e.code().message());
    }
}

} // namespace kelmo::config
