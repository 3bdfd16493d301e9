// The arrow the simple substitution page draws between input and output: a
// polygon in font units above the baseline, its size following the units
// per em and the screen's pixels per inch.
#pragma once

#include <QPolygonF>

namespace vt::otdesigner {

// Based at font x aBase; right-pointing left to right, else left-pointing.
QPolygonF SubstitutionArrow(double aBase, int aUnitsPerEm, int aDotsPerInch, bool aRightPointing);

} // namespace vt::otdesigner
