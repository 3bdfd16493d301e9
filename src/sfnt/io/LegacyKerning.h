// The legacy kern table beside GPOS kerning: the kerning converter turns the
// kern pairs into a GPOS pair lookup named "KerningFromKernTable"; pair
// kerning the font already has in GPOS 'kern' features wins over it.
#pragma once

#include <QString>

namespace vt {

class TOpenTypeFeatureSet;

// Whether GPOS pair lookups sit under a 'kern' feature.
bool HasGPOSKerning(TOpenTypeFeatureSet &aFeatureSet);

// Without GPOS pair lookups under a 'kern' feature, the lookup
// "KerningFromKernTable" gets a 'kern' feature of that name under the default
// language of 'latn' (both made when missing); otherwise the lookup goes.
// Nothing happens when the set has no such lookup.
void PreferGPOSKerning(TOpenTypeFeatureSet &aFeatureSet);

} // namespace vt
