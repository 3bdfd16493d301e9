// The OpenType designer's share of automatic kerning: an engine on the
// default master with the wizard's settings, the kerning worker under the
// modal progress dialog ("Generating kerning") inside the font's update
// bracket, and for a new lookup its place in the feature set: "latn_kern",
// one subtable, replacing its namesake, under script 'latn', feature 'kern'
// after the lookups that feature already has.
#pragma once

#include <QString>

namespace vt {

class TDocumentUI;
class TFontContainer;
class TGPOSPairLookup;
class TOpenTypeFeatureSet;

struct TOpticalKerningOptions {
    int Factor = 24;
    bool ExcludeLowerUpper = false;
    bool ExcludeLowerLower = false;
    bool UseBaseGlyphMetrics = false;
    int TrimValue = 0;
    // Threads measuring pairs at most; 0: every idle processor.
    int ThreadCount = 0;
};

inline const QString kOpticalKerningLookupName = QStringLiteral("latn_kern");

// Measures aFont and writes into aSet (the font's own set or the designer's
// copy of it). aExisting: recompute that lookup instead of building one.
// Returns the lookup built or updated; nil when the run was cancelled or
// failed (a new lookup is then discarded).
TGPOSPairLookup *RunOpticalKerning(TFontContainer &aFont, TOpenTypeFeatureSet &aSet,
                                   const TOpticalKerningOptions &aOptions, TDocumentUI &aUI,
                                   TGPOSPairLookup *aExisting = nullptr);

} // namespace vt
