// The selections of a glyph layer, held as indexes: element indexes, contour
// indexes, (element, point) pairs and anchors by class, side and component.
// Each list keeps its items in the order they were selected unless sorted,
// tells its owner about every item added or removed, and has a raw stream form
// that undo actions write before they change an outline. The contour checks
// report their findings into these lists too.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QIODevice>
#include <QList>

#include <algorithm>
#include <functional>

namespace vt {

// The operations every selection list shares; Item compares with == and
// sorts with < by its key fields in order.
template <class Item>
class TSelectionList {
public:
    // Called once for every item added or removed.
    std::function<void()> OnItemChange;

    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.isEmpty(); }
    const QList<Item> &List() const { return fItems; }

    // Appends the item unless an equal one is listed.
    void AddSelection(const Item &aItem)
    {
        if (!fItems.contains(aItem))
            append(aItem);
    }
    void RemoveSelection(const Item &aItem)
    {
        const qsizetype i = fItems.indexOf(aItem);
        if (i >= 0)
            removeAt(i);
    }
    void ToggleSelection(const Item &aItem)
    {
        const qsizetype i = fItems.indexOf(aItem);
        if (i >= 0)
            removeAt(i);
        else
            append(aItem);
    }
    bool SelectionExists(const Item &aItem) const { return fItems.contains(aItem); }
    // The position of the first own item also listed in aOther, -1 when none.
    int FindFirst(const TSelectionList &aOther) const
    {
        for (int i = 0; i < Count(); ++i)
            if (aOther.SelectionExists(fItems.at(i)))
                return i;
        return -1;
    }
    void SortByIndex() { std::stable_sort(fItems.begin(), fItems.end()); }
    void Clear()
    {
        while (!fItems.isEmpty())
            removeAt(fItems.size() - 1);
    }

protected:
    void append(const Item &aItem)
    {
        fItems.append(aItem);
        notify();
    }
    void insertFirst(const Item &aItem)
    {
        fItems.prepend(aItem);
        notify();
    }
    void removeAt(qsizetype aIndex)
    {
        fItems.removeAt(aIndex);
        notify();
    }
    void notify() const
    {
        if (OnItemChange)
            OnItemChange();
    }
    QList<Item> fItems;
};

// Element indexes of an outline (also colour-layer indexes and the result sets
// of checks); a hit test puts the innermost hit first.
class TElementSelection : public TSelectionList<int> {
public:
    int Items(int aIndex) const { return fItems.at(aIndex); }
    bool Contains(int aElementIndex) const { return SelectionExists(aElementIndex); }
    // Removes an equal item, then puts the index first.
    void AddFirstSelection(int aElementIndex);
    void InsertFirst(int aElementIndex) { AddFirstSelection(aElementIndex); }
    // Every element that holds a listed point, each once.
    void FromPoints(const class TPointSelection &aPointSelection);
    void Assign(const TElementSelection &aSource);

    // Int32 count, count x Int32 index.
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);
};

// Contour indexes; the mode is the manipulation mode of element selection.
class TContourSelection : public TSelectionList<int> {
public:
    int Items(int aIndex) const { return fItems.at(aIndex); }
    bool Contains(int aContourIndex) const { return SelectionExists(aContourIndex); }
    bool ContourSelectionExists(int aContourIndex) const { return SelectionExists(aContourIndex); }
    // Inserts at position 0 only when the index is not listed; a listed one
    // keeps its place.
    void AddFirstSelection(int aContourIndex);
    TContourSelectionMode Mode() const { return fContourSelectionMode; }
    void SetMode(TContourSelectionMode aMode) { fContourSelectionMode = aMode; }
    void Assign(const TContourSelection &aSource);

    // Byte mode, Int32 count, count x Int32 index.
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);

private:
    TContourSelectionMode fContourSelectionMode = csmResize;
};

struct TPointSelectionItem {
    int ElementIndex = 0; // the path element, or the contour index a caller chooses
    int PointIndex = 0;   // the point in that element's contour

    bool operator==(const TPointSelectionItem &) const = default;
    auto operator<=>(const TPointSelectionItem &) const = default;
};

class TPointSelection : public TSelectionList<TPointSelectionItem> {
public:
    const TPointSelectionItem &Items(int aIndex) const { return fItems.at(aIndex); }
    using TSelectionList::AddSelection;
    using TSelectionList::RemoveSelection;
    using TSelectionList::SelectionExists;
    using TSelectionList::ToggleSelection;
    void AddSelection(int aElementIndex, int aPointIndex) { AddSelection({aElementIndex, aPointIndex}); }
    void RemoveSelection(int aElementIndex, int aPointIndex) { RemoveSelection({aElementIndex, aPointIndex}); }
    void ToggleSelection(int aElementIndex, int aPointIndex) { ToggleSelection({aElementIndex, aPointIndex}); }
    bool PointSelectionExists(int aElementIndex, int aPointIndex) const
    {
        return SelectionExists({aElementIndex, aPointIndex});
    }
    // Removes an equal item, then puts the pair first.
    void AddFirstSelection(int aElementIndex, int aPointIndex);
    // A point was inserted at aPointIndex of that element: later points of it
    // move up by one.
    void PointInserted(int aElementIndex, int aPointIndex);
    // Sorted, then only the lowest point of every element stays.
    void RestrictOnePerElement();
    TPointSelectionMode Mode() const { return fPointSelectionMode; }
    void SetMode(TPointSelectionMode aMode) { fPointSelectionMode = aMode; }
    void Assign(const TPointSelection &aSource);

    // Byte mode, Int32 count, count x (Int32 element, Int32 point).
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);

private:
    TPointSelectionMode fPointSelectionMode = psmMove;
};

struct TAnchorSelectionItem {
    int AnchorClassIndex = 0;
    bool Mark = false; // the mark side of the class
    int ComponentIndex = 0;

    bool operator==(const TAnchorSelectionItem &) const = default;
    auto operator<=>(const TAnchorSelectionItem &) const = default;
};

class TAnchorSelection : public TSelectionList<TAnchorSelectionItem> {
public:
    const TAnchorSelectionItem &Items(int aIndex) const { return fItems.at(aIndex); }
    using TSelectionList::AddSelection;
    void AddSelection(int aAnchorClassIndex, bool aMark, int aComponentIndex)
    {
        AddSelection({aAnchorClassIndex, aMark, aComponentIndex});
    }
    bool AnchorSelectionExists(int aAnchorClassIndex, bool aMark, int aComponentIndex) const
    {
        return SelectionExists({aAnchorClassIndex, aMark, aComponentIndex});
    }
    // Same items regardless of order; sorts both lists.
    bool EqualAnchorSelection(TAnchorSelection &aAnchorSelection);
    void Assign(const TAnchorSelection &aSource);

    // Int32 count, count x (Int32 class, Boolean mark, Int32 component).
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);
};

} // namespace vt
