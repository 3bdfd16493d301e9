// The font masters a varying value read from GPOS spreads over: one per
// tuple (start, peak and end of each region) of the store subtable its
// VariationIndex names, made when the font lacks it. Every varying value
// record and anchor of a font asks, while most name one of a few subtables,
// so the answer is kept per subtable (per pair of them for an anchor's two
// coordinates). It stays right while the store is unchanged and masters are
// only added: for the read of one table, whose reader installs it on the
// feature set (TOpenTypeFeatureSet::ReadingMasters).
#pragma once

#include <map>
#include <utility>
#include <vector>

namespace vt {

class TFontMaster;
class TFontMasters;
class TItemVariationStore;
class TVarTuple;

class TVariationIndexMasters {
public:
    static constexpr int kNoSubtable = -1;

    // A tuple of the store's region list and the master made for it.
    struct TTupleMaster {
        const TVarTuple *fTuple;
        TFontMaster *fMaster;
    };
    using TTupleMasters = std::vector<TTupleMaster>;

    // The tuples of subtable aOuter, then those of aSecondOuter not among
    // them (kNoSubtable for none), as TItemVariationStore::ApplicableTuples
    // lists them, each with aMasters.ForceMaster's master for it. Another
    // store or master list than before starts the memo afresh.
    const TTupleMasters &Masters(const TItemVariationStore &aStore, TFontMasters &aMasters, int aOuter,
                                 int aSecondOuter = kNoSubtable);

private:
    const TItemVariationStore *fStore = nullptr;
    const TFontMasters *fMasters = nullptr;
    std::map<std::pair<int, int>, TTupleMasters> fFound;
};

} // namespace vt
