// How the panels read the text of a "real" or "fixed" field. Text that is no
// number gives no value, so that leaving such a field commits nothing
// (rather than a zero the user never typed).
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QString>
#include <optional>

namespace vt {

// The trimmed text as a number in the user's locale.
std::optional<double> RealOfText(const QString &aText);
// "-INF" and "INF" (any case) give the range markers; any other text is read
// as a real and made a 16.16 fixed value.
std::optional<TFixedRec> FixedOfText(const QString &aText);

} // namespace vt
