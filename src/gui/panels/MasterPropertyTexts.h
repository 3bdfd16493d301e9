// The texts of the Masters page that are worked out rather than stored: the
// rise/run fraction beside an angle box and the columns of the gasp list.
#pragma once

#include "model/vocabulary/CombinedProperties.h"

#include <QString>
#include <optional>

namespace vt {

// The angle a rise/run text ("1/5", blanks allowed around the numbers)
// stands for: -arctan(1/5) in degrees; none for other text.
std::optional<double> RiseRunAngle(const QString &aText);
// The fraction "p / q" closest to the slope of an angle, both terms within
// the units per em (kept within 1000 to 32767); empty for no angle, a
// disabled box, an upright angle or one steeper than 60 degrees.
QString RiseRunLabel(std::optional<double> aAngle, bool aEnabled, int aUnitsPerEm);
// The label while the user types: the angle of a rise/run text, else the
// fraction of the box's value.
QString TypingRiseRunLabel(const QString &aText, std::optional<double> aValue, bool aEnabled, int aUnitsPerEm);

// The gasp list's columns: the range's upper limit for the selected
// masters ("Interpolated" for computed masters), and the standard and
// ClearType behaviours named by its flags.
QString GaspLimitText(bool aInterpolated, const TCombinedInteger &aLimit);
QString GaspStandardText(quint16 aBehavior);
QString GaspClearTypeText(quint16 aBehavior);

} // namespace vt
