#pragma once
// Styles of font families as the font dialog lists them. A family lists its styles in no fixed order (for
// Nimbus Mono PS "Italic" comes first), and a dialog given no style, or one the family lacks, picks the first:
// these find the style that keeps the look the operator had.

#include <QFont>
#include <QString>

namespace kelmo::terminal {

// The style of the font's family with the font's weight and slant (upright, italic or oblique); empty when the
// family has none such.
QString StyleNameOf(const QFont& font);

// The style of `family` nearest to `like`: the same slant (italic and oblique count alike) and the closest
// weight, an exact slant preferred. Empty when the family lists no style.
QString StyleLike(const QString& family, const QFont& like);

// A font as the font dialog lists it: in points, with its style named, so that the dialog opens on it.
QFont DialogFont(const QFont& shown);

} // namespace kelmo::terminal
