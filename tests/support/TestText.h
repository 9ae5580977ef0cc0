#pragma once
// Text literals for tests: the sources are UTF-8, the models hold Windows-1250.

#include "base/Utf8Text.h"

#include <string>
#include <string_view>

namespace kelmo::test {

// A UTF-8 literal as the models' Windows-1250.
inline std::string W(std::string_view utf8) {
    return base::Utf8ToCp1250(utf8);
}

} // namespace kelmo::test
