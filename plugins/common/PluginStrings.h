#pragma once
// Helpers of the plug-in side of the directory contract: strings handed out into caller buffers.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kelmo::plugins {

// Copies text into the caller's buffer, cut to fit and NUL-terminated when the buffer has room for anything;
// answers the length the whole text needs (without the NUL), as the contract asks.
inline std::size_t CopyOut(std::string_view text, char* buffer, std::size_t size) {
    if (buffer && size > 0) {
        const std::size_t copied = text.size() < size ? text.size() : size - 1;
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return text.size();
}

// Runs an operation at the contract's boundary, where no C++ exception may pass: a failure answers fallback.
template <typename Result, typename Operation> Result Guarded(Result fallback, Operation operation) noexcept {
    try {
        return operation();
    } catch (...) {
        return fallback;
    }
}

inline std::string_view View(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

} // namespace kelmo::plugins
