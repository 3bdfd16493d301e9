// Ligature substitution: each item replaces a sequence of glyphs, one from
// each input class, by one glyph of its first output class. A class item
// stands for every combination of its input glyphs (the first position
// varying slowest); when the output class has one glyph per combination,
// combination k takes glyph k, else every combination takes the first.
// Written as format 1, one LigatureSet per first glyph, longest first.
#pragma once

#include "layout/GSUBSimple.h"

#include <vector>

namespace vt {

class TLookupRunMemo;

// One combination of an item's input glyphs and its ligature glyph.
class TFlatListItemLigature : public TObjectEx {
public:
    TFlatListItemLigature(int aIndex, QList<int> aComponents, int aLigature)
        : Left(aComponents.value(0, -1)), Index(aIndex), Components(std::move(aComponents)), Ligature(aLigature)
    {
    }
    int Left;
    int Index;
    QList<int> Components;
    int Ligature;
};

class TFlatItemListLigature : public TOwningList<TFlatListItemLigature> {
public:
    // By first glyph; equal first glyphs keep the items' order.
    void SortByGlyphId();
};

class TGSUBLigatureLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
    using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

    void BuildFlatList(TFlatItemListLigature &aList) const;

    int GetFullItemCount() const override;
    // The longest input sequence.
    int GetMaxContext() const override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // The first item whose inputs match the glyphs the lookup flags keep
    // from the index on; glyphs of different earlier ligatures stay apart.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    bool MayStartWith(TLookupApplication &aSegment, int aGlyph) override;
    // An item of several combinations becomes one item per combination,
    // in order, at its place.
    void SplitItem(int aIndex) override;
    void PrepareForFontSave() override;
    // The components of every item whose ligature glyph is the named glyph.
    // The ligature glyph of components all in use becomes reachable; it
    // takes the type its components give it.
    int MarkGlyphFlags() override;

    // Calls aRule(components, ligature) for every combination of one glyph
    // per input class of aItem, the first position varying slowest, with
    // the ligature glyph the lookup gives that combination (none when the
    // item's output is empty).
    static void ForEachGlyphRule(const TGSUBSimpleItem &aItem,
                                 const std::function<void(const QList<int> &aComponents, int aLigature)> &aRule);

private:
    const std::vector<int> &Candidates(TLookupApplication &aSegment, int aFirst);
    void ReadLigatureSet(TByteReader &aStream, qint64 aPosition, int aFirstGlyph);
    // The ligature glyph of combination aCombination of aCombinations, or -1
    // when the item's output is empty; aMismatch tells that the output class
    // has neither one glyph nor one per combination.
    static int LigatureGlyph(const TGSUBSimpleItem &aItem, int aCombination, int aCombinations, bool &aMismatch);
};

class TGSUBLigatureLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
    int LookupKind() const override { return 14; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBLigatureLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
