/*
 * Keeps a set of glyph indexes in an integer list that is sorted only when a look-up needs it.
 * Selection queries and changes go through find, which sorts first and yields the position where
 * SetSelected inserts or deletes. Assigning or loading marks the list unsorted again.
 */
#include "document/SelectedGlyphList.h"

#include <algorithm>

namespace vt {

void TSelectedGlyphList::Clear()
{
    fIntegerList.Clear();
    fSorted = true;
}

bool TSelectedGlyphList::find(int aGlyphIndex, int &aPosition)
{
    if (!fSorted) {
        fIntegerList.Sort();
        fSorted = true;
    }
    const QList<int> &values = fIntegerList.Values();
    // With 3, 7, 9 listed, looking up 8 gives position 2 and false; inserting there keeps the
    // order.
    const auto it = std::lower_bound(values.begin(), values.end(), aGlyphIndex);
    aPosition = int(it - values.begin());
    return it != values.end() && *it == aGlyphIndex;
}

bool TSelectedGlyphList::Selected(int aGlyphIndex)
{
    int position = 0;
    return find(aGlyphIndex, position);
}

void TSelectedGlyphList::SetSelected(int aGlyphIndex, bool aValue)
{
    int position = 0;
    const bool found = find(aGlyphIndex, position);
    if (!aValue && found)
        fIntegerList.Delete(position);
    else if (aValue && !found)
        fIntegerList.Insert(position, aGlyphIndex);
}

void TSelectedGlyphList::SelectSingleGlyph(int aGlyphIndex)
{
    Clear();
    SetSelected(aGlyphIndex, true);
}

void TSelectedGlyphList::Exclude(const TSelectedGlyphList &aOther)
{
    for (int glyph : aOther.Values())
        SetSelected(glyph, false);
}

void TSelectedGlyphList::DeleteLast(int aCount)
{
    // Removes from the end in list order, which after Assign or loading need not be the highest
    // indexes.
    for (int i = 0; i < aCount && Count() > 0; ++i)
        fIntegerList.Delete(Count() - 1);
}

void TSelectedGlyphList::Assign(const TSelectedGlyphList &aOther)
{
    fIntegerList.Assign(aOther.fIntegerList);
    fSorted = false;
}

void TSelectedGlyphList::LoadFromStream(QIODevice &aStream)
{
    fIntegerList.LoadFromStream(aStream);
    fSorted = false;
}

} // namespace vt
