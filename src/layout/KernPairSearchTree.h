// The glyph pairs of one pair subtable as a two-level tree (first glyph,
// then second glyph, both ascending), so that a grid of candidate pairs
// finds each pair by two binary searches instead of a scan of the subtable.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/OwningList.h"

namespace vt {

class TGPOSPair;
class TGPOSPairLookupSub;

class TSearchTreeLevel2Node : public TObjectEx {
public:
    TSearchTreeLevel2Node(int aGlyph, TGPOSPair *aPair) : fGlyph(aGlyph), fPair(aPair) {}
    int Glyph() const { return fGlyph; }
    bool Marked() const { return fMarked; }
    TGPOSPair *Pair() const { return fPair; }
    void Mark() { fMarked = true; }

private:
    int fGlyph;
    bool fMarked = false;
    TGPOSPair *fPair;
};

using TSearchTreeLevel2 = TOwningList<TSearchTreeLevel2Node>;

class TSearchTreeLevel1Node : public TObjectEx {
public:
    explicit TSearchTreeLevel1Node(int aGlyph) : fGlyph(aGlyph) {}
    int Glyph() const { return fGlyph; }
    TSearchTreeLevel2 &Level2() { return fLevel2; }
    const TSearchTreeLevel2 &Level2() const { return fLevel2; }

private:
    TSearchTreeLevel2 fLevel2;
    int fGlyph;
};

using TSearchTreeLevel1 = TOwningList<TSearchTreeLevel1Node>;

class TKernPairSearchTree : public TObjectEx {
public:
    void Clear() { fLevel1.Clear(); }
    // Sorts the subtable's pairs, then takes every pair of two single-glyph
    // classes; a level-1 node starts where the first glyph changes, so the
    // tree relies on that sort.
    void BuildFromLookup(TGPOSPairLookupSub &aLookup);
    bool FindPair(int aLeftGlyph, int aRightGlyph, TSearchTreeLevel2Node *&aNode) const;
    // Drops the marked level-2 nodes, then the level-1 nodes left empty.
    void RemoveMarked();
    const TSearchTreeLevel1 &Level1() const { return fLevel1; }

private:
    TSearchTreeLevel1 fLevel1;
};

} // namespace vt
