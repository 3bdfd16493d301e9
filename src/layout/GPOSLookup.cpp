/*
 * Writes the value part of positioning subtables and passes per-master edits on to the value
 * layers. WriteValueRecord puts out the default master's fields and then one word per device slot,
 * which WriteVariationIndex gets from the font's item variation store by way of the optimizer. The
 * per-master operations keep no state here: they walk whatever ValueLayers() answers, so a kind
 * that answers none is left as it is.
 */
#include "layout/GPOSLookup.h"

#include "layout/GPOSValue.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "layout/LayoutVariationMemo.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <algorithm>

namespace vt {

void TAbstractGPOSLookupSub::WriteValueRecord(TByteWriter &aStream, quint16 aFormat, TTableOptimizer &aOptimizer,
                                              const TGPOSValueLayers &aLayers) const
{
    const TGPOSValueLayerMasterPrimary *def = aLayers.DefaultMaster();
    if (!def)
        RaiseArgumentOutOfRange();
    WriteValueFields(aStream, aFormat, def->Value());
    // Bits 4 to 7 are the device slots. A format such as 0x0005 has none of them, so its record
    // ends after two plain fields.
    constexpr quint16 kDeviceBits = 0x00F0;
    if ((aFormat & kDeviceBits) == 0)
        return;
    // A value that no layer changes has no deltas, and the interpolator
    // would build no header: every device entry is empty.
    const bool varies = std::any_of(aLayers.begin(), aLayers.end(),
                                    [def](const auto &layer) { return !layer->Value().Matches(&def->Value()); });
    if (!varies) {
        // The slots still take their zero words, because the record's length follows from the
        // format alone and readers step by it.
        for (int entry = vfXPlaDevice; entry <= vfYAdvDevice; ++entry)
            if (aFormat & (1u << entry))
                aStream.WriteUInt16(0);
        return;
    }
    static const TVariationAxes kNoAxes;
    const TVariationAxes *axes = aLayers.VariationAxes();
    std::unique_ptr<TPreparedValueVariation> own;
    TPreparedValueVariation *prepared = nullptr;
    if (TLayoutVariationMemo *memo = aOptimizer.VariationMemo()) {
        prepared = &memo->Prepared(axes ? *axes : kNoAxes, aLayers);
    } else {
        // Without a memo the preparation must outlive the loop below, so own holds it; with one,
        // own stays empty.
        own = std::make_unique<TPreparedValueVariation>(axes ? *axes : kNoAxes, aLayers);
        prepared = own.get();
    }
    for (int entry = vfXPlaDevice; entry <= vfYAdvDevice; ++entry) {
        if (!(aFormat & (1u << entry)))
            continue;
        // The slot's position is taken before the optimizer sees it.
        aStream.WriteUInt16(WriteVariationIndex(aStream, entry, aOptimizer, *prepared));
    }
}

void TAbstractGPOSLookupSub::WriteValueFields(TByteWriter &aStream, quint16 aFormat, const TOTGPOSValue &aValue)
{
    // Ascending bits give the field order of a ValueRecord. The cast keeps the bits of negative
    // values: -20 is written as 0xFFEC.
    for (int entry = vfXPlacement; entry <= vfYAdvance; ++entry)
        if (aFormat & (1u << entry))
            aStream.WriteUInt16(quint16(aValue.ValueByFormat(entry)));
}

void TAbstractGPOSLookupSub::WriteEmptyValueRecord(TByteWriter &aStream, quint16 aFormat)
{
    for (int bit = 0; bit < 16; ++bit)
        if (aFormat & (1u << bit))
            aStream.WriteUInt16(0);
}

quint16 TAbstractGPOSLookupSub::WriteVariationIndex(TByteWriter &aStream, int aEntry, TTableOptimizer &aOptimizer,
                                                    TPreparedValueVariation &aPrepared) const
{
    TItemVariationStore *store = FeatureSet() && FeatureSet()->Font() ? FeatureSet()->Font()->ItemVariationStore()
                                                                       : nullptr;
    if (!store)
        return 0;
    const TItemVariationDataSubtable &item = aPrepared.Entry(aEntry, *store);
    if (item.RegionIndexes.Count() == 0)
        return 0;
    TVarValueRecord record;
    store->MergeVariation(item, record);
    // Position() is still the slot's own place, since the caller writes the returned word only
    // afterwards. Anything written in between would tie the offset to the wrong word.
    return quint16(aOptimizer.OptStoreVariationIndex(aStream, aStream.Position(), ofuint16, record));
}

void TAbstractGPOSLookupSub::ForceDefault(TFontMaster *aMaster)
{
    for (TGPOSValueLayers *layers : ValueLayers())
        layers->ForceDefault(aMaster);
}

void TAbstractGPOSLookupSub::ForceIntersections()
{
    for (TGPOSValueLayers *layers : ValueLayers())
        layers->ForceIntersections();
}

void TAbstractGPOSLookupSub::DeleteVarLayers()
{
    for (TGPOSValueLayers *layers : ValueLayers())
        layers->DeleteVarLayers();
}

void TAbstractGPOSLookupSub::DeleteMaster(TFontMaster *aMaster)
{
    for (TGPOSValueLayers *layers : ValueLayers())
        layers->DeleteMaster(aMaster);
    // The loop walks bare pointers to the layers, so items may go only after it; until then no
    // item has lost all it will lose.
    RemoveItemsWithEmptyLayers();
}

void TAbstractGPOSLookupSub::Reinterpolate(TFontMaster *aMaster)
{
    for (TGPOSValueLayers *layers : ValueLayers())
        layers->Reinterpolate(aMaster);
}

void TAbstractGPOSLookupSub::ClearValues()
{
    for (TGPOSValueLayers *layers : ValueLayers())
        layers->ClearValues();
}

} // namespace vt
