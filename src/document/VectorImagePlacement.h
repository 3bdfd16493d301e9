// Where imported vector artwork lands: its units are scaled to font units by
// the settings' pixels per em about their origin. With the reset setting on,
// the first artwork sets them anew so that its height becomes the default
// master's cap height and its lower left corner the origin; the reset is
// then switched off. The settings are written back.
#pragma once

#include "document/AppSettings.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

namespace vt {

// aBounds: the artwork's visual bounds. Answers the matrix to apply.
TCM VectorImagePlacement(TAppSettings &aSettings, double aUnitsPerEm, double aCapHeight, const TDoubleRect &aBounds);

} // namespace vt
