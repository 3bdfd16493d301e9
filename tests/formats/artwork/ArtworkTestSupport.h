// Shared by the artwork reader tests: contours as short text, so that a table
// row states its expected points in one line.
#pragma once

#include "model/outlines/OutlineContours.h"

#include <QString>

namespace vt::test {

// "x,y" for an on-curve point, "(x,y)" for a control point, at most three
// decimals; points separated by blanks, contours by " | ".
QString ContoursText(const TOutlineContours &aContours);

} // namespace vt::test
