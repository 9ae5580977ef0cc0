#pragma once
// Model text is single-byte Windows-1250; widgets show QString. This is the one crossing point.

#include <QString>
#include <string>
#include <string_view>

namespace kelmo::gui {

QString fromCp1250(std::string_view bytes);
// Characters that Windows-1250 cannot hold become '?'.
std::string toCp1250(const QString& text);

} // namespace kelmo::gui
