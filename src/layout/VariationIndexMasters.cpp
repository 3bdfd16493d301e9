/*
 * Finds the masters for the variation tuples that apply to one or two store subtables, and
 * remembers each list under its pair of subtable numbers.
 */
#include "layout/VariationIndexMasters.h"

#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"

namespace vt {

const TVariationIndexMasters::TTupleMasters &TVariationIndexMasters::Masters(const TItemVariationStore &aStore,
                                                                             TFontMasters &aMasters, int aOuter,
                                                                             int aSecondOuter)
{
    // One subtable gives the same list whichever side it is named on.
    if (aOuter == kNoSubtable)
        std::swap(aOuter, aSecondOuter);
    // The numbers mean something only within one store and one master list, so a change of either
    // drops all remembered lists, and references returned earlier go with them.
    if (&aStore != fStore || &aMasters != fMasters) {
        fFound.clear();
        fStore = &aStore;
        fMasters = &aMasters;
    }
    const std::pair<int, int> key(aOuter, aSecondOuter);
    if (const auto found = fFound.find(key); found != fFound.end())
        return found->second;
    TVarTupleRefs tuples;
    if (aOuter != kNoSubtable)
        aStore.ApplicableTuples(aOuter, tuples);
    if (aSecondOuter != kNoSubtable)
        aStore.ApplicableTuples(aSecondOuter, tuples);
    // Filled before it is kept, so a failure leaves no partial entry.
    TTupleMasters masters;
    masters.reserve(std::size_t(tuples.size()));
    for (const TVarTuple *tuple : tuples) {
        // ForceMaster() gets a copy, which keeps the store's tuple untouched; the result still
        // points to the original, so the store must outlive it.
        TVarTuple at = *tuple;
        masters.push_back({tuple, aMasters.ForceMaster(at, true)});
    }
    return fFound.emplace(key, std::move(masters)).first->second;
}

} // namespace vt
