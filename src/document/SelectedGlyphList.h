// TSelectedGlyphList: the selected glyph indexes of a document, a sorted list
// of distinct indexes. Sorting is lazy: loading a stream and Assign keep the
// order they are given, and the first look-up sorts.
//
// Stream form: a little-endian 32-bit count, then the 32-bit indexes in list
// order.
#pragma once

#include "model/vocabulary/FontDataTypes.lists.h"

#include <QIODevice>

namespace vt {

class TSelectedGlyphList {
public:
    void Clear();
    int Count() const { return fIntegerList.Count(); }
    // The index at a position (ascending once sorted); outside 0..Count()-1
    // raises EArgumentOutOfRangeException.
    int Items(int aPosition) const { return fIntegerList.Items(aPosition); }
    int operator[](int aPosition) const { return Items(aPosition); }
    bool Selected(int aGlyphIndex);
    void SetSelected(int aGlyphIndex, bool aValue);
    void SelectSingleGlyph(int aGlyphIndex);
    void Exclude(const TSelectedGlyphList &aOther);
    // A count beyond Count() empties the list.
    void DeleteLast(int aCount);
    void Assign(const TSelectedGlyphList &aOther);
    const QList<int> &Values() const { return fIntegerList.Values(); }

    void SaveToStream(QIODevice &aStream) const { fIntegerList.SaveToStream(aStream); }
    // Replaces the content; the order read is kept until the next look-up.
    void LoadFromStream(QIODevice &aStream);

private:
    // Sorts when needed; answers whether the index is listed and where it is
    // or would go.
    bool find(int aGlyphIndex, int &aPosition);

    TIntegerList fIntegerList;
    bool fSorted = true;
};

} // namespace vt
