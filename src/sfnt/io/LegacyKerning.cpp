/*
 * Settles which pair kerning a font keeps. A feature array over the set is filtered down to pair
 * lookups under 'kern'; if something is left, the lookup converted from the kern table is deleted,
 * else it is hooked to a feature of its own.
 */
#include "sfnt/io/LegacyKerning.h"

#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureArray.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "sfnt/KerningConverter.h"

namespace vt {

namespace {

constexpr int kGPOSPairAdjustment = 2;
constexpr quint32 kKernTag = TagSignature('k', 'e', 'r', 'n');
constexpr quint32 kLatinTag = TagSignature('l', 'a', 't', 'n');

} // namespace

bool HasGPOSKerning(TOpenTypeFeatureSet &aFeatureSet)
{
    TOpenTypeFeatureArray gposKerning(&aFeatureSet);
    gposKerning.Update();
    gposKerning.RemoveGSUB();
    gposKerning.RemoveAllGPOSLookupsExcept(kGPOSPairAdjustment);
    gposKerning.RemoveAllFeaturesExcept(kKernTag);
    return gposKerning.Count() > 0;
}

void PreferGPOSKerning(TOpenTypeFeatureSet &aFeatureSet)
{
    TAbstractFeatureSetLookup *fromKernTable = aFeatureSet.Lookups().FindByName(kKerningFromKernTable);
    if (!fromKernTable)
        return;
    // This test must come before AddFeature: once hooked to a 'kern' feature, the converted lookup
    // would itself count as GPOS kerning.
    if (HasGPOSKerning(aFeatureSet)) {
        aFeatureSet.DeleteLookup(fromKernTable);
        return;
    }
    TOpenTypeFeature *feature = aFeatureSet.AddFeature(kKernTag);
    feature->SetName(kKerningFromKernTable);
    feature->Lookups().Add(fromKernTable);
    TOpenTypeFeatureLanguage *language = aFeatureSet.Scripts().ForceByEnum(kLatinTag)->ForceLanguage(0);
    language->Features().Add(feature);
}

} // namespace vt
