// Alternate substitution: each item offers the glyphs of its output classes,
// in order, as alternates for every glyph of its input class; the caller
// picks one by index, or at random for the 'rand' feature. Only format 1
// exists; every input glyph gets its own AlternateSet, stored through the
// table optimizer.
#pragma once

#include "layout/GSUBMultiple.h"

namespace vt {

// Entries have the shape of the multiple substitution's.
using TFlatListItemAlternate = TFlatListItemMultiple;
using TFlatItemListAlternate = TFlatItemListMultiple;

class TGSUBAlternateLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
    using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

    // One entry per glyph of every item's first input class, by glyph.
    void GetFlatList(TFlatItemListAlternate &aList) const;

    int GetFullItemCount() const override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // aAlternateIndex -1 picks at random from the run's generator; an index
    // outside an item's alternates passes the item over. Items are searched
    // first to last, like the written font keeps the first.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    // Every alternate of an item whose input glyph is in use becomes
    // reachable.
    int MarkGlyphFlags() override;
};

class TGSUBAlternateLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
    int LookupKind() const override { return 13; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBAlternateLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
