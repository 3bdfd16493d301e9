// TKerningConverter: moves kerning between the legacy kern table and the
// layout model. KernToGPOS turns the table's pairs into one GPOS pair lookup
// "KerningFromKernTable" (attached to no feature: the caller decides where it
// applies); GPOSToKern fills the table from the plain pair kerning of every
// feature's pair lookups, glyph by glyph, encoded glyphs only. It lives with
// the sfnt tables because it needs both the kern table and the layout model.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeatureSet;
class TTableKern;

// The name of the lookup KernToGPOS makes.
inline const QString kKerningFromKernTable = QStringLiteral("KerningFromKernTable");

class TKerningConverter : public TObjectEx {
public:
    VT_LOG_TAG("KerningConverter")

    // Answers the lookup it added. The set's font needs a default master.
    TAbstractFeatureSetLookup *KernToGPOS(TOpenTypeFeatureSet &aFeatureSet, const TTableKern &aKern);
    // What KernToGPOS followed by the deletion of its lookup leaves behind:
    // the single-glyph classes of the pairs' glyphs, made in the same order,
    // and the reference counters renewed.
    void ForceKernClasses(TOpenTypeFeatureSet &aFeatureSet, const TTableKern &aKern);
    void GPOSToKern(TOpenTypeFeatureSet &aFeatureSet, TTableKern &aKern);
};

} // namespace vt
