#include "Cp1250Codec.h"

#include "base/Utf8Text.h"

namespace kelmo::gui {

// The menu core's converter is the one table of the suite: the five bytes Windows-1250 leaves undefined
// become the C1 controls of the same value and come back as those bytes, so text that crosses a widget
// unchanged is byte-identical.
QString fromCp1250(std::string_view bytes) {
    // Every Windows-1250 byte is one UTF-16 unit: straight into the string, without a UTF-8 step (a large
    // menu converts tens of thousands of titles as its tree is built).
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    base::Cp1250ToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

std::string toCp1250(const QString& text) {
    return base::Utf8ToCp1250(text.toStdString());
}

} // namespace kelmo::gui
