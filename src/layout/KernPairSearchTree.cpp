/*
 * Files kerning pairs of two single-glyph classes under their first and then their second glyph,
 * and finds them again by binary search at both levels. BuildFromLookup replaces the whole
 * content, so FindPair answers for the subtable as it stood at that call. The nodes keep bare
 * pointers to the subtable's pairs, which must outlive them.
 */
#include "layout/KernPairSearchTree.h"

#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"

namespace vt {

namespace {

// The index of the node for aGlyph in a list ascending by glyph, -1 when absent.
template <class L>
int FindGlyph(const L &aList, int aGlyph)
{
    // An empty list starts with high at -1 and skips the loop. In 3, 7, 9 a search for 9 tries 7,
    // moves low to 2 and hits.
    int low = 0;
    int high = aList.Count() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int glyph = aList.Items(mid)->Glyph();
        if (glyph == aGlyph)
            return mid;
        if (glyph < aGlyph)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

} // namespace

void TKernPairSearchTree::BuildFromLookup(TGPOSPairLookupSub &aLookup)
{
    Clear();
    aLookup.SortItems();
    TSearchTreeLevel1Node *current = nullptr;
    for (const auto &pair : aLookup.Items()) {
        if (!pair->IsValid() || !pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass())
            continue;
        const int first = pair->ClassFirst()->GetPrimaryGlyphIndex();
        // Pairs (5,8), (5,9), (7,2) give node 5 holding 8 and 9, then node 7 holding 2.
        if (!current || current->Glyph() != first)
            current = fLevel1.Add(std::make_unique<TSearchTreeLevel1Node>(first));
        current->Level2().Add(std::make_unique<TSearchTreeLevel2Node>(pair->ClassSecond()->GetPrimaryGlyphIndex(),
                                                                      pair.get()));
    }
}

bool TKernPairSearchTree::FindPair(int aLeftGlyph, int aRightGlyph, TSearchTreeLevel2Node *&aNode) const
{
    aNode = nullptr;
    const int first = FindGlyph(fLevel1, aLeftGlyph);
    if (first < 0)
        return false;
    const TSearchTreeLevel2 &level2 = fLevel1.Items(first)->Level2();
    const int second = FindGlyph(level2, aRightGlyph);
    if (second < 0)
        return false;
    aNode = level2.Items(second);
    return true;
}

void TKernPairSearchTree::RemoveMarked()
{
    // Both loops run backwards, so a deletion does not shift the indices still to be visited.
    for (int i = fLevel1.Count() - 1; i >= 0; --i) {
        TSearchTreeLevel2 &level2 = fLevel1.Items(i)->Level2();
        for (int j = level2.Count() - 1; j >= 0; --j)
            if (level2.Items(j)->Marked())
                level2.Delete(j);
        if (level2.IsEmpty())
            fLevel1.Delete(i);
    }
}

} // namespace vt
