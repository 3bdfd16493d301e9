// Multiple substitution: each item replaces one input glyph by the sequence
// of its output classes (none: the glyph is deleted). Only format 1 exists;
// it is written with one Sequence per input glyph, stored through the table
// optimizer, which shares equal ones.
#pragma once

#include "layout/GSUBSimple.h"

#include <functional>
#include <vector>

namespace vt {

class TLookupRunMemo;

// One input glyph of an item and the item it comes from (not owned): one
// Sequence or AlternateSet of the written subtable.
class TFlatListItemMultiple : public TObjectEx {
public:
    TFlatListItemMultiple(int aLeft, const TGSUBSimpleItem *aItem) : Left(aLeft), Item(aItem) {}
    int Left;
    const TGSUBSimpleItem *Item;
};

class TFlatItemListMultiple : public TOwningList<TFlatListItemMultiple> {
public:
    // By input glyph; the first entry for a glyph stays, later ones go, so
    // the coverage names each glyph once and the first item wins.
    void SortByGlyphId();
};

// The Coverage of the entries' glyphs, its offset, the entry count and one
// offset per entry, the one the optimizer answers when aStore stores the
// entry's item for the field at the given position: the layout shared by
// MultipleSubst and AlternateSubst.
void WriteFlatEntries(TAbstractGSUBSimpleLookupSub &aSub, TByteWriter &aStream, TTableOptimizer &aOptimizer,
                      const TFlatItemListMultiple &aEntries,
                      const std::function<quint32(qint64, const TGSUBSimpleItem &)> &aStore);

class TGSUBMultipleLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
    using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

    // One entry per input glyph up to the length of the first output class
    // (the whole input class when there is no output), by glyph.
    void GetFlatList(TFlatItemListMultiple &aList) const;

    int GetFullItemCount() const override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // The first item whose input class holds the glyph replaces it, so
    // shaping agrees with the written font, where the first item stays.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    bool MayStartWith(TLookupApplication &aSegment, int aGlyph) override;
    // The first glyph of every output class of an item whose input glyphs
    // are all in use becomes reachable.
    int MarkGlyphFlags() override;
    // Only an item whose multi-glyph output classes all pair up with its
    // multi-glyph input class is split, glyph by glyph in position:
    // [a b] -> x [y z] gives a -> x y and b -> x z, [a b] -> [c d] [e f]
    // gives a -> c e and b -> d f.
    void SplitItem(int aIndex) override;

private:
    // The items whose input holds the glyph, in order, kept across runs.
    const std::vector<int> &Covering(TLookupApplication &aSegment, int aGlyph);
};

class TGSUBMultipleLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
    int LookupKind() const override { return 12; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBMultipleLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
