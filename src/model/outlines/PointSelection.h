// The point and contour selections of a glyph layer's outline. The contour
// checks report their findings into a point selection given by the caller.
#pragma once

#include <QList>

namespace vt {

struct TPointSelectionItem {
    int ElementIndex = 0; // the path element, or the contour index a caller chooses
    int PointIndex = 0;   // the point in that element's contour
};

class TPointSelection {
public:
    // Appends the pair unless it is in the list already.
    void AddSelection(int aElementIndex, int aPointIndex);
    // Ascending by element index, then by point index.
    void SortByIndex();

    int Count() const { return int(fItems.size()); }
    const TPointSelectionItem &Items(int aIndex) const { return fItems.at(aIndex); }
    void Clear() { fItems.clear(); }

private:
    QList<TPointSelectionItem> fItems;
};

class TContourSelection {
public:
    // Adds the contour index unless it is selected already.
    void AddSelection(int aContourIndex);

    int Count() const { return int(fItems.size()); }
    int Items(int aIndex) const { return fItems.at(aIndex); }
    bool Contains(int aContourIndex) const { return fItems.contains(aContourIndex); }
    void Clear() { fItems.clear(); }

private:
    QList<int> fItems;
};

// Element indexes of an outline; a hit test puts the innermost hit first.
class TElementSelection {
public:
    // Appends the index unless it is selected already.
    void AddSelection(int aElementIndex);
    // Puts the index first (moving it there when it is listed already).
    void InsertFirst(int aElementIndex);

    int Count() const { return int(fItems.size()); }
    int Items(int aIndex) const { return fItems.at(aIndex); }
    bool Contains(int aElementIndex) const { return fItems.contains(aElementIndex); }
    bool IsEmpty() const { return fItems.isEmpty(); }
    void Clear() { fItems.clear(); }

private:
    QList<int> fItems;
};

} // namespace vt
