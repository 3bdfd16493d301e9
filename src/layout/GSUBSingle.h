// Single substitution: each item replaces the glyphs of one input class by
// those of one output class (glyph k by glyph k when both classes are as
// long, else every glyph by the output's first). Written as one delta
// (format 1) when every flat pair has the same delta modulo 65536, else as
// a list of substitutes (format 2).
#pragma once

#include "layout/GSUBSimple.h"

#include <vector>

namespace vt {

class TLookupRunMemo;

class TGSUBSingleLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
    using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

    // The pairs of all items, the first for a glyph winning, by input glyph.
    void GetFlatList(TFlatItemList &aList) const;
    bool HasConstantDelta() const;
    bool IncludesGlyph(int aGlyph) const;
    // Adds one item of single-glyph classes.
    TGSUBSimpleItem *AddPair(int aInput, int aOutput);

    int GetFullItemCount() const override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // The first item whose input class holds the glyph gives its substitute,
    // so shaping agrees with the written font, where the first pair wins.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    bool MayStartWith(TLookupApplication &aSegment, int aGlyph) override;
    // The input glyph that each item turns into the named glyph.
    // The substitutes of accessible glyphs become reachable and take the
    // calculated type of their source.
    int MarkGlyphFlags() override;
    // Every input glyph's code points go to its substitute.
    void MoveCodepoints() override;

protected:
    // Runs of three or more items whose input and output glyphs both grow
    // by one become one class item each.
    void SaveHook() override;

private:
    // The items that can take the glyph, in order, kept across runs.
    const std::vector<int> &Covering(TLookupApplication &aSegment, int aGlyph);
    void MergeRun(int aFirst, int aLast);
    void LoadFormat1(TByteReader &aStream, qint64 aStart);
    void LoadFormat2(TByteReader &aStream, qint64 aStart);
};

class TGSUBSingleLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
    int LookupKind() const override { return 11; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBSingleLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
