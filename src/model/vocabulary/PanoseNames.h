// The PANOSE 2.0 classification's texts: the caption of each of the ten
// digits and the names of its values, both depending on the family kind
// (the first digit).
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

constexpr int PanoseDigitCount = 10;

// The caption of digit aDigit (1 to 10) for a family kind; a kind without
// a classification has "Undefined" for every digit but the first.
QString PanoseDigitLabel(int aFamilyKind, int aDigit);
// The names of the digit's values from 0: "Any", "No Fit", then the named
// values of the family kind.
QStringList PanoseDigitNames(int aFamilyKind, int aDigit);
// The entries of a digit's list: the value (decimal, or upper-case
// hexadecimal), " - " and the name; the position is the value.
QStringList PanoseDigitEntries(int aFamilyKind, int aDigit, bool aHexadecimal);

} // namespace vt
