#pragma once
// Model text is single-byte Windows-1250; widgets show QString. This is the one crossing point, on the
// menu core's converter, so that every layer turns the same bytes into the same characters and back.

#include <QString>
#include <string>
#include <string_view>

namespace kelmo::gui {

// Every byte maps to one character; the bytes Windows-1250 leaves undefined survive the round trip.
QString fromCp1250(std::string_view bytes);
// Characters that Windows-1250 cannot hold become '?'.
std::string toCp1250(const QString& text);

} // namespace kelmo::gui
