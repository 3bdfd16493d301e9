// The font's variation axes from fvar with the avar value maps, shared by the
// subcommands that take locations or normalize them.
#pragma once

#include "RawSfnt.h"

#include "model/variations/VariationAxes.h"

namespace vt::tool {

// Raises VtError when fvar is missing or too short for its counts.
void LoadAxes(const TRawSfnt &aFont, TVariationAxes &aAxes);

} // namespace vt::tool
