// The bases of the positioning lookup kinds and their subtables. A
// positioning subtable writes its values as OpenType ValueRecords: the
// default master's fields, then for every device slot of the format the
// offset of a VariationIndex table that carries the value's variation
// through the font's item variation store (NULL where nothing varies).
#pragma once

#include "layout/FeatureSetLookup.h"

namespace vt {

class TGPOSValueInterpolator;
class TGPOSValueLayers;
class TOTGPOSValue;

class TAbstractGPOSLookupSub : public TAbstractFeatureSetLookupSub {
public:
    using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

    // aFormat is the whole subtable's format, so an item may write fields
    // and device slots that are zero for it.
    void WriteValueRecord(TByteWriter &aStream, quint16 aFormat, TTableOptimizer &aOptimizer,
                          const TGPOSValueLayers &aLayers) const;
    static void WriteValueFields(TByteWriter &aStream, quint16 aFormat, const TOTGPOSValue &aValue);
    // All values 0 and all device offsets NULL.
    static void WriteEmptyValueRecord(TByteWriter &aStream, quint16 aFormat);
    // The word for device slot aEntry (4 to 7): 0 when the field does not
    // vary, else the offset the optimizer answers for the VariationIndex.
    quint16 WriteVariationIndex(TByteWriter &aStream, int aEntry, TTableOptimizer &aOptimizer,
                                const TGPOSValueInterpolator &aInterpolator) const;
};

class TAbstractGPOSLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
};

} // namespace vt
