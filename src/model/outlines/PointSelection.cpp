/*
 * Keeps the selection lists free of duplicates by searching the whole list before an entry goes
 * in, so filling one takes time quadratic in its length.
 */
#include "model/outlines/PointSelection.h"

#include <algorithm>

namespace vt {

void TPointSelection::AddSelection(int aElementIndex, int aPointIndex)
{
    // The const view keeps the loop from detaching a shared QList, which would copy it.
    for (const TPointSelectionItem &i : std::as_const(fItems))
        if (i.ElementIndex == aElementIndex && i.PointIndex == aPointIndex)
            return;
    fItems.append(TPointSelectionItem{aElementIndex, aPointIndex});
}

void TPointSelection::SortByIndex()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const TPointSelectionItem &a, const TPointSelectionItem &b) {
        if (a.ElementIndex != b.ElementIndex)
            return a.ElementIndex < b.ElementIndex;
        return a.PointIndex < b.PointIndex;
    });
}

void TContourSelection::AddSelection(int aContourIndex)
{
    if (!fItems.contains(aContourIndex))
        fItems.append(aContourIndex);
}

} // namespace vt

namespace vt {

void TElementSelection::AddSelection(int aElementIndex)
{
    if (!fItems.contains(aElementIndex))
        fItems.append(aElementIndex);
}

void TElementSelection::InsertFirst(int aElementIndex)
{
    // Removing before prepending keeps the index unique: putting 7 first in 3, 5, 7 gives 7, 3, 5.
    fItems.removeAll(aElementIndex);
    fItems.prepend(aElementIndex);
}

} // namespace vt
