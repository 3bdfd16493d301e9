// The variation axes of a font's fvar table, with its avar value maps, read
// into the axis model for the subcommands that need them.
#pragma once

#include "RawSfnt.h"

namespace vt {
class TVariationAxes;
}

namespace vt::tool {

// Raises VtError for fvar axis records too short to hold an axis.
void LoadAxes(const TRawSfnt &aFont, TVariationAxes &aAxes);

} // namespace vt::tool
