/*
 * Reads a configuration file whole through base::ReadFileBytes with MaxConfigFileBytes as its
 * limit, turning a std::system_error into EFileUnreadable and adding the limit to the cause when
 * the file is too large.
 */
#include "config/FileBytes.h"

#include "base/FileBytes.h"
#include "config/ConfigError.h"

#include <system_error>

namespace kelmo::config {

std::string ReadFileBytes(const std::string& path) {
    try {
        return base::ReadFileBytes(path, MaxConfigFileBytes);
    } catch (const std::system_error& e) {
        std::string cause = e.code().message();
        if (e.code() == base::FileReadError::TooLarge)
            cause += " (więcej niż " + std::to_string(MaxConfigFileBytes) + " bajtów)";
        throw EFileUnreadable(path, cause);
    }
}

} // namespace kelmo::config
